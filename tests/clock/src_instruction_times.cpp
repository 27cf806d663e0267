#include "core/instruction_times.cpp"
