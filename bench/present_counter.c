// Counts the program's presented frames for bench/measure-real, loaded with LD_PRELOAD. Every
// SDL_RenderPresent presents as SDL would, then adds one to a 64-bit counter in the file named
// by VROK_PRESENT_COUNTER and writes the monotonic clock's nanoseconds beside it (shared
// memory: no system call per frame). Two readings give the rate over the presents between
// them, whenever the reader gets to read.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static uint64_t* counter; // [0] presents, [1] when the last one returned (ns)
static void (*realPresent)(void*);

__attribute__((constructor)) static void OpenCounter(void) {
    const char* path = getenv("VROK_PRESENT_COUNTER");
    if (path == NULL)
        return;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (ftruncate(fd, 2 * sizeof(uint64_t)) == 0) {
        void* map = mmap(NULL, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED)
            counter = map;
    }
    close(fd);
}

void SDL_RenderPresent(void* renderer) {
    if (realPresent == NULL)
        realPresent = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    realPresent(renderer);
    if (counter != NULL) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The time first: a reader that sees the new count sees its time too.
        __atomic_store_n(&counter[1], (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec,
                         __ATOMIC_RELAXED);
        __atomic_add_fetch(&counter[0], 1, __ATOMIC_RELEASE);
    }
}
