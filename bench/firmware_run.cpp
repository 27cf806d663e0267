#include "bench/firmware_run.h"

#include <cstdio>
#include <cstdlib>

#include "host/hex_file.h"
#include "host/host.h"

namespace mavo::bench {

std::unique_ptr<host::Cpu> StartFirmware(const std::string& name, const std::string& parameterLine, uint32_t xtalHz) {
    host::Host& h = host::Host::Get();
    std::string error;
    if (!h.Load(MAVO_LIBRARY_PATH, &error) || h.Attach() != 1) {
        std::fprintf(stderr, "cannot load the module: %s\n", error.c_str());
        return nullptr;
    }
    auto cpu = std::make_unique<host::Cpu>(h);
    std::string dir;
    if (const char* env = std::getenv("MAVO_FIRMWARE_DIR")) {
        dir = env;
    } else {
        const std::string library = MAVO_LIBRARY_PATH;
        dir = library.substr(0, library.rfind('/')) + "/tests/firmware";
    }
    if (!host::LoadHexFile(dir + "/" + name + ".hex", h, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    h.SetXtal(xtalHz);
    if (h.Start(parameterLine) != 1) {
        std::fprintf(stderr, "the module did not start with %s\n", parameterLine.c_str());
        return nullptr;
    }
    cpu->RefreshMemory();
    return cpu;
}

}  // namespace mavo::bench
