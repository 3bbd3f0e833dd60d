// Leak-check suppressions for the binaries of this folder. The GL tests keep one window and
// context for the whole process (closing the last GL window unloads the driver, after which
// the leak checker cannot name where an allocation came from). What is left over at exit and
// suppressed here lies only inside system libraries: Mesa's GL driver (shader caches, the
// software rasteriser's threads) and the D-Bus connection SDL's video opens. A leak with any
// frame of ours and none in these libraries is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n";
}
