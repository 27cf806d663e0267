#include "core/cores_upsd.cpp"
