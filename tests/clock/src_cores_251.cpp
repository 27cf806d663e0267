#include "core/cores_251.cpp"
