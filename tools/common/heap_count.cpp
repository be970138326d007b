// The heap counter of heap_count.h; writes only its own counters.
//
// The malloc family is counted through the link's wraps. operator new is
// global, so the GL driver's C++ allocations (llvmpipe compiling a shader
// variant, say) would land here too: only calls made from code inside this
// executable are counted; the driver lives in shared libraries outside it.
#include "tools/common/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>
#if defined(_WIN32)
#include <malloc.h>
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

bool calledFromHere(const void* returnAddress)
{
    const char* address = static_cast<const char*>(returnAddress);
    return address >= &executableStart && address < &etext;
}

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
