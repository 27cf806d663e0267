// Loading add-on libraries: a thin layer over dlopen/dlsym/dlclose.
#pragma once

#include <string>

// Linked into the module library, which exports nothing of it.
#pragma GCC visibility push(hidden)

namespace mavo::dynlib {

using Library = void*;  // null: not loaded

// Loads the library at `path` with every symbol bound now and kept local to it. Null on
// failure, with the loader's reason in *error when error is given.
Library Load(const std::string& path, std::string* error = nullptr);
// The address of an exported symbol, or null.
void* Find(Library library, const char* name);
void Free(Library library);

// Opens the already loaded library that holds `address` once more, with its exported symbols
// in the global scope, so that libraries loaded afterwards bind their undefined symbols to
// it. Returns the extra handle (to be released with Free), or null on failure.
Library ShareExports(const void* address);

}  // namespace mavo::dynlib

#pragma GCC visibility pop
