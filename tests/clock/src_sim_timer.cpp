#include "core/sim_timer.cpp"
