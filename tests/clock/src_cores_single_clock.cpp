#include "core/cores_single_clock.cpp"
