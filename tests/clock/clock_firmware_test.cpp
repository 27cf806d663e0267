// Firmware built with sdcc switching the clock of a per-unit X2 core as running code does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/cpu.h"
#include "host/hex_file.h"
#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

class ClockFirmware : public test::ModuleFixture {
protected:
    void Run(const char* name, const char* line) {
        cpu_ = std::make_unique<host::Cpu>(host());
        std::string error;
        const std::string path = std::string(MAVO_FIRMWARE_DIR) + "/" + name + ".hex";
        ASSERT_TRUE(host::LoadHexFile(path, host(), &error)) << error;
        ASSERT_TRUE(Start(line));
        for (int steps = 0; steps < 100000 && !AtJumpToSelf(); ++steps) cpu_->Step();
        ASSERT_TRUE(AtJumpToSelf());
    }
    void TearDown() override {
        cpu_.reset();
        ModuleFixture::TearDown();
    }
    uint8_t CodeByte(uint16_t address) { return PeekMemory(Space::Code | address); }
    bool AtJumpToSelf() {
        return CodeByte(cpu_->Pc()) == 0x80 && CodeByte(uint16_t(cpu_->Pc() + 1)) == 0xFE;
    }

    std::unique_ptr<host::Cpu> cpu_;
};

TEST_F(ClockFirmware, PerUnitX2AndMovxPulseLengthOnThe51RD2) {
    Run("clock_x2", "-P51RD2");
    const int unitAt12Clocks = PeekSfr(0x90), unitAtX2 = PeekSfr(0xA0);
    // The delay takes over 100 cycles; with its CKCON bit set Timer 0 counts half of them.
    EXPECT_GT(unitAtX2, 100);
    EXPECT_NEAR(unitAtX2, 2 * unitAt12Clocks, 1);
    // M0 stretches each of the eight MOVX reads from 2 to 6 cycles.
    EXPECT_EQ(PeekSfr(0xB0) - PeekSfr(0x80), 8 * (6 - 2));
    EXPECT_EQ(uint32_t(VtrRaw("CLOCK")), 2000000u);  // still in X2 at the end
}

}  // namespace
}  // namespace mavo
