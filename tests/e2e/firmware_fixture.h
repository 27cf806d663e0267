// Runs test firmware built with sdcc (MAVO_FIRMWARE_DIR/<name>.hex), either on a bare host
// or with the module started for a device. The firmware reports through the block of
// tests/firmware/report.h and ends in a jump to itself.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "host/cpu.h"
#include "host/hex_file.h"
#include "host/host.h"
#include "host/runner.h"

namespace mavo::test {

class FirmwareFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kStatus = 0xFF00, kChecks = 0xFF01, kFailures = 0xFF02,
                              kFailedIds = 0xFF10, kData = 0xFE00;
    static constexpr uint8_t kDone = 0x5A;

    host::Host& host() { return host::Host::Get(); }
    HostServices& services() { return host().Services(); }

    static std::string FirmwarePath(const std::string& name) {
        return std::string(MAVO_FIRMWARE_DIR) + "/" + name + ".hex";
    }
    static bool FirmwareBuilt(const std::string& name) { return std::ifstream(FirmwarePath(name)).good(); }

    // Loads the firmware into a bare host (no module). False when it is missing or bad.
    bool LoadBare(const std::string& name) {
        cpu_ = std::make_unique<host::Cpu>(host());
        std::string error;
        if (!host::LoadHexFile(FirmwarePath(name), host(), &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        cpu_->SetPc(0);
        return true;
    }
    // Loads the module, the firmware and starts the device (the start resets the CPU).
    bool LoadWithModule(const std::string& name, const std::string& parameters, uint32_t xtal) {
        std::string error;
        if (!host().Load(MAVO_LIBRARY_PATH, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (host().Attach() != 1) {
            ADD_FAILURE() << "attach refused";
            return false;
        }
        cpu_ = std::make_unique<host::Cpu>(host());
        if (!host::LoadHexFile(FirmwarePath(name), host(), &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        host().SetXtal(xtal);
        if (host().Start(parameters) != 1) {
            ADD_FAILURE() << "start refused: " << parameters;
            return false;
        }
        cpu_->RefreshMemory();
        return true;
    }
    host::Runner& runner() {
        if (!runner_) runner_ = std::make_unique<host::Runner>(host(), *cpu_);
        return *runner_;
    }
    host::RunResult Run(uint64_t cycleLimit) { return runner().Run(cycleLimit); }

    uint8_t X(uint32_t address) { return host().PeekMemory(Space::Xdata | address); }
    std::string XString(uint32_t address, size_t max) {
        std::string s;
        for (size_t i = 0; i < max; ++i) {
            const char c = static_cast<char>(X(address + static_cast<uint32_t>(i)));
            if (!c) break;
            s += c;
        }
        return s;
    }
    // The report block after a finished run.
    void ExpectAllChecksPassed(uint8_t expectedChecks) {
        EXPECT_EQ(X(kStatus), kDone);
        EXPECT_EQ(X(kChecks), expectedChecks);
        std::string failed;
        for (uint32_t i = 0; i < X(kFailures) && i < 16; ++i) {
            failed += ' ';
            failed += std::to_string(X(kFailedIds + i));
        }
        EXPECT_EQ(X(kFailures), 0) << "failed checks:" << failed;
    }

    void TearDown() override {
        runner_.reset();
        cpu_.reset();
    }

    std::unique_ptr<host::Cpu> cpu_;
    std::unique_ptr<host::Runner> runner_;
};

}  // namespace mavo::test
