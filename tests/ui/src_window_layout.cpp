// The window helpers are linked into the module; the tests compile them in directly.
#include "core/window_layout.cpp"
