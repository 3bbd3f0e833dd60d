// Leak-check suppressions for this folder's window tests (and, through lsan-mesa.supp, for the
// game binary they start). Mesa's GL driver keeps allocations for the life of the process
// (shader caches, the software rasteriser's threads) and frees them in ways LeakSanitizer
// cannot follow; SDL's video keeps a D-Bus connection while the display is open. Only leaks
// whose stack lies inside those system libraries are suppressed, so a leak of ours is still
// reported. Keep the list in step with lsan-mesa.supp.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n";
}
