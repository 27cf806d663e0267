#include "core/addon_module.cpp"
