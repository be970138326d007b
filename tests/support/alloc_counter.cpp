#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
}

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
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_realloc(block, size);
}
}

// The global operator new replaces the one of every shared library too, and
// the GL driver compiles its shaders in C++. Only calls from the test binary
// itself (our code and what it instantiates) are counted.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

bool calledFromThisBinary(const void* caller)
{
    auto at = reinterpret_cast<uintptr_t>(caller);
    return at >= reinterpret_cast<uintptr_t>(&__executable_start) && at < reinterpret_cast<uintptr_t>(&etext);
}

void* allocateOrNull(size_t size, const void* caller) noexcept
{
    if (calledFromThisBinary(caller)) allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(size ? size : 1);
}

void* allocate(size_t size, const void* caller)
{
    if (void* block = allocateOrNull(size, caller)) return block;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size)
{
    return allocate(size, __builtin_return_address(0));
}

void* operator new[](size_t size)
{
    return allocate(size, __builtin_return_address(0));
}

// The non-throwing forms too, so that every block our delete frees came
// from our new (the GL driver's LLVM mixes them; the sanitizer checks).
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, __builtin_return_address(0));
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, __builtin_return_address(0));
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}
