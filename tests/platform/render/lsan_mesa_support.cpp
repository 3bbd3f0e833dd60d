// Leak-check suppressions for the binaries of this folder. Mesa's GL driver keeps allocations
// for the life of the process (shader caches, the software rasteriser's threads) and frees
// them in ways LeakSanitizer cannot follow; only leaks whose stack lies inside the driver
// libraries are suppressed, so a leak of ours in a GL test is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n";
}
