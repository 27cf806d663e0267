// Whole-program benchmarks: the module loaded and started on a device with a firmware image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/cpu.h"

namespace mavo::bench {

// Loads libmavo.so and the image <name>.hex (from MAVO_FIRMWARE_DIR in the environment, else
// tests/firmware beside the module), then starts the device at the crystal frequency.
// Answers the executor, or null with the reason on standard error.
std::unique_ptr<host::Cpu> StartFirmware(const std::string& name, const std::string& parameterLine,
                                         uint32_t xtalHz = 12000000);

}  // namespace mavo::bench
