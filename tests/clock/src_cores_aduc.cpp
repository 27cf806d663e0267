#include "core/cores_aduc.cpp"
