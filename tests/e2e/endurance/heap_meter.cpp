// Preloaded into the program by the endurance run (LD_PRELOAD), this counts
// the bytes the heap has live: every allocation and release of the process,
// the GL driver's included, by the C library's own size of each block. After
// every 4th presented frame it appends "FRAMES BYTES" to the file named by
// SKAVO_HEAP_LOG, taken when the next frame's glClear returns. That moment
// matters: a software rasteriser keeps the last frame's command blocks (64
// KiB each, as many as that frame needed) until the next frame's clear
// releases them, so a count taken at the swap moved in 64 KiB steps with
// what the last frame showed. After the clear, a clean program at rest
// stays within a few bytes from one sample to the next, and a leak of 100
// bytes a frame is a straight line of slope 100.
//
// The allocation functions forward to the C library's own entry points, so
// nothing here needs the dynamic linker while an allocation is under way.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<long long> liveBytes{0};

void* counted(void* block)
{
    if (block) liveBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void uncount(void* block)
{
    if (block) liveBytes -= static_cast<long long>(malloc_usable_size(block));
}

struct Meter {
    int file = -1;
    unsigned long frames = 0;
    void (*swap)(void*) = nullptr;
    void (*clear)(unsigned) = nullptr;
    bool due = false;
};
Meter meter;

void writeSample()
{
    if (meter.file < 0) {
        const char* path = std::getenv("SKAVO_HEAP_LOG");
        if (!path) return;
        meter.file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (meter.file < 0) return;
    }
    char line[64];
    int length = std::snprintf(line, sizeof line, "%lu %lld\n", meter.frames, liveBytes.load());
    // A sample that cannot be written is lost: the endurance run judges the
    // samples it finds, and an allocation hook has nobody to tell.
    if (length > 0) {
        ssize_t written = write(meter.file, line, static_cast<size_t>(length));
        static_cast<void>(written);
    }
}

}  // namespace

extern "C" {

void* malloc(size_t size) { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* valloc(size_t size) { return counted(__libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size)); }

int posix_memalign(void** result, size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    if (!block) return 12;  // ENOMEM
    *result = counted(block);
    return 0;
}

void* realloc(void* block, size_t size)
{
    size_t before = block ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved) {
        liveBytes += static_cast<long long>(malloc_usable_size(moved)) - static_cast<long long>(before);
    } else if (size == 0) {
        liveBytes -= static_cast<long long>(before);
    }
    return moved;
}

void free(void* block)
{
    uncount(block);
    __libc_free(block);
}

void SDL_GL_SwapWindow(void* window)
{
    if (!meter.swap) meter.swap = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (meter.swap) meter.swap(window);
    if (++meter.frames % 4 == 0) meter.due = true;
}

void glClear(unsigned mask)
{
    if (!meter.clear) meter.clear = reinterpret_cast<void (*)(unsigned)>(dlsym(RTLD_NEXT, "glClear"));
    if (meter.clear) meter.clear(mask);
    if (meter.due) {
        meter.due = false;
        writeSample();
    }
}

}
