// The frame rules are plain functions: compiled into the test binary and checked directly.
#include "serial/frame_timing.cpp"
