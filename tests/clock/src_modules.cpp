#include "core/modules.cpp"
