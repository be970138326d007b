// The heap counter sees the allocations this program's code asks for: its
// own operator new and malloc, and the C++ library's work on its behalf (a
// std::string made long, or grown by an append), which on Linux runs inside
// a shared library. Each case must count at least once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tools/common/heap_count.h"

namespace {

// Keeps the compiler from leaving an unused block out.
template <typename T>
void use(const T& value)
{
    asm volatile("" : : "r"(&value) : "memory");
}

void longString()
{
    std::string text(200, 'x');
    use(text);
}

void appended()
{
    std::string text = "ab";
    use(text);
    text.append(300, 'y');
    use(text);
}

void newInt()
{
    std::unique_ptr<int> value(new int(3));
    use(value);
}

void mallocBlock()
{
    void* volatile block = std::malloc(100);
    std::free(block);
}

TEST(HeapCount, CountsWhatTheProgramAsksFor)
{
    const struct {
        const char* name;
        void (*allocate)();
    } cases[] = {
        {"std::string(200, 'x')", longString},
        {"an append of 300 characters", appended},
        {"new int", newInt},
        {"malloc", mallocBlock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = heapAllocationCount();
        c.allocate();
        EXPECT_GE(heapAllocationCount() - before, 1u);
    }
}

}  // namespace
