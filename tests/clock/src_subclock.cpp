#include "core/subclock.cpp"
