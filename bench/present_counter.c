// Counts the program's presented frames for bench/measure-real, loaded with LD_PRELOAD. Every
// SDL_RenderPresent adds one to a 64-bit counter in the file named by VROK_PRESENT_COUNTER
// (shared memory: no system call per frame), then presents as SDL would.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static uint64_t* counter;
static void (*realPresent)(void*);

__attribute__((constructor)) static void OpenCounter(void) {
    const char* path = getenv("VROK_PRESENT_COUNTER");
    if (path == NULL)
        return;
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void* map = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED)
            counter = map;
    }
    close(fd);
}

void SDL_RenderPresent(void* renderer) {
    if (realPresent == NULL)
        realPresent = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (counter != NULL)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    realPresent(renderer);
}
