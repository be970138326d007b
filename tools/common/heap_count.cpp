// The heap counter of heap_count.h; writes only its own counters.
//
// The malloc family is counted through the link's wraps. operator new is
// global, so the GL driver's C++ allocations (llvmpipe compiling a shader
// variant, say) would land here too: only calls made from code inside this
// executable are counted, the driver lives in shared libraries outside it.
// The standard library's own compiled code (std::string's growth, on Linux
// a shared library) allocates for whoever called it: there the stack is
// walked past it, and the call counts when that caller is ours.
#include "tools/common/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
#else
#include <link.h>
#include <unwind.h>
#endif

// Bounds of this executable's code, from the linker (a PE image starts at
// its image base).
#if defined(_WIN32)
extern "C" char __ImageBase;
#define executableStart __ImageBase
#else
extern "C" char __executable_start;
#define executableStart __executable_start
#endif
extern "C" char etext;

namespace {

std::atomic<uint64_t> allocations{0};

bool inExecutable(const char* address)
{
    return address >= &executableStart && address < &etext;
}

#if defined(_WIN32)
// The C++ library is linked into the program itself there.
bool calledFromHere(const void* returnAddress)
{
    return inExecutable(static_cast<const char*>(returnAddress));
}
#else
// Where the C++ library's code was loaded, found once (nothing here may
// allocate).
struct CodeRange {
    const char* begin;
    const char* end;
};
std::atomic<bool> libraryFound{false};
CodeRange library;

int findLibrary(dl_phdr_info* info, size_t, void*)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libstdc++")) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        library.begin = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
        library.end = library.begin + segment.p_memsz;
        return 1;
    }
    return 0;
}

bool inLibrary(const char* address)
{
    if (!libraryFound.load(std::memory_order_acquire)) {
        dl_iterate_phdr(findLibrary, nullptr);
        libraryFound.store(true, std::memory_order_release);
    }
    return address >= library.begin && address < library.end;
}

// The walk up the stack: this file's own frames, then the C++ library's,
// then the first frame beyond them decides.
struct Walk {
    bool pastOwnFrames;
    bool ours;
};

_Unwind_Reason_Code stepUp(_Unwind_Context* context, void* state)
{
    Walk& walk = *static_cast<Walk*>(state);
    const char* address = reinterpret_cast<const char*>(_Unwind_GetIP(context)) - 1;
    if (!walk.pastOwnFrames) {
        if (inExecutable(address)) return _URC_NO_REASON;
        walk.pastOwnFrames = true;
    }
    if (inLibrary(address)) return _URC_NO_REASON;
    walk.ours = inExecutable(address);
    return _URC_NORMAL_STOP;
}

bool calledFromHere(const void* returnAddress)
{
    const char* address = static_cast<const char*>(returnAddress);
    if (inExecutable(address)) return true;
    if (!inLibrary(address)) return false;
    Walk walk = {false, false};
    _Unwind_Backtrace(stepUp, &walk);
    return walk.ours;
}
#endif

void count()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

uint64_t heapAllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size)
{
    count();
    return __real_malloc(size);
}

void* __wrap_calloc(size_t n, size_t size)
{
    count();
    return __real_calloc(n, size);
}

void* __wrap_realloc(void* block, size_t size)
{
    count();
    return __real_realloc(block, size);
}
}

// Every form of operator new and delete is replaced, so that whatever form
// a library uses, its blocks go back the way they came (a sanitizer's own
// forms would otherwise meet ours).
namespace {

void* allocate(size_t size, const void* caller)
{
    if (calledFromHere(caller)) count();
    return __real_malloc(size ? size : 1);
}

void* allocateAligned(size_t size, std::align_val_t alignment, const void* caller)
{
    if (calledFromHere(caller)) count();
    size_t align = static_cast<size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
#if defined(_WIN32)
    return _aligned_malloc(size ? size : 1, align);
#else
    void* block = nullptr;
    return posix_memalign(&block, align, size ? size : 1) == 0 ? block : nullptr;
#endif
}

// Windows' aligned blocks have a free of their own.
void freeAligned(void* block)
{
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

void* orThrow(void* block)
{
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(size_t size) { return orThrow(allocate(size, __builtin_return_address(0))); }
void* operator new[](size_t size) { return orThrow(allocate(size, __builtin_return_address(0))); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size, __builtin_return_address(0)); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size, __builtin_return_address(0)); }
void* operator new(size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a, __builtin_return_address(0))); }
void* operator new[](size_t size, std::align_val_t a) { return orThrow(allocateAligned(size, a, __builtin_return_address(0))); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, a, __builtin_return_address(0));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, a, __builtin_return_address(0));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { freeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { freeAligned(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { freeAligned(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { freeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(block); }
