#include "core/cores_common.cpp"
