// Add-on tests: the module started with add-on libraries.
//
// A probe is a copy of the test add-on (tests/addon/probe) under a name of its own in a
// scratch directory, so each copy is a library of its own. The test opens it first and keeps
// it open, sets a hook that answers the events (and calls the Vrex services from inside the
// entry, as an add-on does), and reads back the events the library received, also after the
// module has freed it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "include/mavo_addon.h"
#include "tests/support/module_fixture.h"

namespace mavo::test {

// The Vrex services of the loaded module, looked up by name.
struct VrexServices {
#define VREX_SERVICE(name) decltype(&::name) name = nullptr;
#include "tests/addon/vrex_services.inc"
#undef VREX_SERVICE
};

class AddonFixture : public ModuleFixture {
protected:
    using Hook = std::function<int(int event, void* argument)>;
    static constexpr int MaxProbes = 4;

    struct Probe {
        std::string path;
        void* handle = nullptr;
        int* events = nullptr;
        int* count = nullptr;
        void** arguments = nullptr;
        std::vector<int> Events() const { return std::vector<int>(events, events + std::min(*count, 256)); }
        int CountOf(int event) const {
            int n = 0;
            for (int e : Events()) n += e == event;
            return n;
        }
    };

    void SetUp() override {
        ModuleFixture::SetUp();
        char pattern[] = "/tmp/mavo-addon-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        host().SetBasePath(dir_ + "/project.uvproj");
        ResolveServices();
    }

    // Looks the services up in the loaded module (again after a reload).
    void ResolveServices() {
        void* module = dlopen(MAVO_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr) << "the module library is not loaded";
#define VREX_SERVICE(name)                                                              \
    vrex.name = reinterpret_cast<decltype(&::name)>(dlsym(module, #name));               \
    ASSERT_NE(vrex.name, nullptr) << #name " is not exported";
#include "tests/addon/vrex_services.inc"
#undef VREX_SERVICE
        dlclose(module);
    }

    void TearDown() override {
        ModuleFixture::TearDown();
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    // A probe copied to <scratch>/<name>; `hook` answers its events (null: accept all).
    Probe& AddProbe(const std::string& name, Hook hook = nullptr) {
        EXPECT_LT(probeCount_, MaxProbes);
        const int i = probeCount_++;
        Probe& p = probes_[i];
        p.path = dir_ + "/" + name;
        std::filesystem::copy_file(MAVO_PROBE_ADDON, p.path);
        p.handle = dlopen(p.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(p.handle, nullptr) << dlerror();
        p.events = static_cast<int*>(dlsym(p.handle, "ProbeEvents"));
        p.count = static_cast<int*>(dlsym(p.handle, "ProbeEventCount"));
        p.arguments = static_cast<void**>(dlsym(p.handle, "ProbeArguments"));
        Hooks()[i] = std::move(hook);
        if (Hooks()[i]) *static_cast<void**>(dlsym(p.handle, "ProbeHook")) = reinterpret_cast<void*>(Trampolines()[i]);
        return p;
    }

    const std::string& ScratchDir() const { return dir_; }

    VrexServices vrex;

private:
    static std::function<int(int, void*)>* Hooks() {
        static std::function<int(int, void*)> hooks[MaxProbes];
        return hooks;
    }
    template <int I>
    static int Trampoline(int event, void* argument) {
        return Hooks()[I](event, argument);
    }
    using TrampolineFn = int (*)(int, void*);
    static const TrampolineFn* Trampolines() {
        static const TrampolineFn table[MaxProbes] = {Trampoline<0>, Trampoline<1>, Trampoline<2>, Trampoline<3>};
        return table;
    }

    std::string dir_;
    Probe probes_[MaxProbes];
    int probeCount_ = 0;
};

}  // namespace mavo::test
