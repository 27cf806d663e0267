#include "core/clock.cpp"
