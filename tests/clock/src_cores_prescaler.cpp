#include "core/cores_prescaler.cpp"
