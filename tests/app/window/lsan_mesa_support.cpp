// Leak-check suppressions for this folder's window tests (the game binary they start reads the
// same file, see windowed_binary_window_test.cpp). Mesa's GL driver keeps allocations for the
// life of the process (shader caches, the software rasteriser's threads) and frees them in ways
// LeakSanitizer cannot follow; SDL's video keeps a D-Bus connection while the display is open.
// Only leaks whose stack lies inside those system libraries are suppressed, so a leak of ours
// is still reported. The list is tests/lsan-drivers.supp.
#include "LsanSuppressions.h"

extern "C" const char* __lsan_default_suppressions() { return REDLINE_LSAN_SUPPRESSIONS_TEXT; }
