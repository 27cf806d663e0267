#include "core/window_table.cpp"
