// Counts heap allocations of the project's own code, the way the tests do
// (the link wraps malloc, calloc and realloc of our objects), with one
// difference: operator new is global, so the GL driver's C++ allocations
// (llvmpipe compiling a shader variant, say) would land here too. Only calls
// made from code inside this executable are counted; the driver lives in
// shared libraries outside it.
#include "tools/bench/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Bounds of this executable's code, from the linker.
extern "C" char __executable_start;
extern "C" char etext;

namespace {

std::atomic<uint64_t> allocations{0};

bool calledFromHere(const void* returnAddress)
{
    const char* address = static_cast<const char*>(returnAddress);
    return address >= &__executable_start && address < &etext;
}

void count()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

uint64_t ownHeapAllocations()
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

namespace {

void* allocate(size_t size, const void* caller)
{
    if (calledFromHere(caller)) count();
    if (void* block = __real_malloc(size ? size : 1)) return block;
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
