#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

namespace mavo::dynlib {

namespace {

std::string LoaderError() {
    const char* why = dlerror();
    return why ? why : "unknown error";
}

}  // namespace

Library Load(const std::string& path, std::string* error) {
    dlerror();
    Library library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) *error = LoaderError();
    return library;
}

void* Find(Library library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library, name);
}

void Free(Library library) {
    if (library) dlclose(library);
}

Library ShareExports(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
}

}  // namespace mavo::dynlib
