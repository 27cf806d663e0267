#include "core/cores_standard.cpp"
