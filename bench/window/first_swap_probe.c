// Preloaded into the real game by start_from_exec: notes when the C runtime starts the program
// (shared libraries loaded, relocated and initialised), when main() is entered (the program's
// own static initialisers done) and when the first frame has been swapped to the window, then
// prints the three times against the launch time in PONDREL_PROBE_T0_NS and ends the process.
// It hooks SDL_GL_SwapWindow, so it measures a dynamically linked game only.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*MainFn)(int, char**, char**);
typedef int (*StartMainFn)(MainFn, int, char**, void (*)(void), void (*)(void), void (*)(void),
                           void*);
typedef void (*SwapFn)(void*);

static long long startMainNs;
static long long mainNs;
static MainFn realMain;

// POSIX's way to turn dlsym's object pointer into a function pointer.
static void* nextSymbol(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

static long long nowNs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static double msFromLaunch(long long ns) {
    const char* t0 = getenv("PONDREL_PROBE_T0_NS");
    return t0 ? (double)(ns - atoll(t0)) / 1e6 : 0.0;
}

static int probedMain(int argc, char** argv, char** envp) {
    mainNs = nowNs();
    return realMain(argc, argv, envp);
}

int __libc_start_main(MainFn main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void* stackEnd) {
    startMainNs = nowNs();
    StartMainFn real;
    *(void**)&real = nextSymbol("__libc_start_main");
    realMain = main;
    return real(probedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real;
    if (!real) *(void**)&real = nextSymbol("SDL_GL_SwapWindow");
    real(window);
    long long swapNs = nowNs();
    printf("exec to libc start %.2f ms, to main %.2f ms, to first swap %.2f ms\n",
           msFromLaunch(startMainNs), msFromLaunch(mainNs), msFromLaunch(swapNs));
    fflush(stdout);
    _exit(0);
}
