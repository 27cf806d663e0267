// Firmware built with sdcc running on the executor: Timer 0 as running code uses it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cpu.h"
#include "host/hex_file.h"
#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

class TimerFirmware : public test::ModuleFixture {
protected:
    void Load(const char* name, const char* line) {
        cpu_ = std::make_unique<host::Cpu>(host());
        std::string error;
        const std::string path = std::string(MAVO_FIRMWARE_DIR) + "/" + name + ".hex";
        ASSERT_TRUE(host::LoadHexFile(path, host(), &error)) << error;
        ASSERT_TRUE(Start(line));
    }
    void TearDown() override {
        cpu_.reset();
        ModuleFixture::TearDown();
    }
    uint8_t CodeByte(uint16_t address) { return PeekMemory(Space::Code | address); }
    bool AtJumpToSelf() { return CodeByte(cpu_->Pc()) == 0x80 && CodeByte(uint16_t(cpu_->Pc() + 1)) == 0xFE; }

    std::unique_ptr<host::Cpu> cpu_;
};

// The service routine reloads by adding to the stopped count, so the overflows come exactly
// 1000 cycles apart from the SETB TR0 of main on; each interrupt is taken a few cycles after
// its overflow, and the 5000th ends the count.
TEST_F(TimerFirmware, Timer0InterruptEvery1000CyclesCountedTo5000) {
    Load("timer0_count", "-P52");
    constexpr int kInterrupts = 5000;
    constexpr uint64_t kPeriod = 1000;
    uint64_t started = 0;  // cycle of the SETB TR0 in main
    std::vector<uint64_t> entries;
    const uint64_t limit = 6000000;
    while (Cycles() < limit && !(started && PeekSfr(0x88) == 0 && AtJumpToSelf())) {
        const uint16_t pc = cpu_->Pc();
        if (!started && CodeByte(pc) == 0xD2 && CodeByte(uint16_t(pc + 1)) == 0x8C) started = Cycles();
        cpu_->Step();
        if (cpu_->Pc() == 0x000B) entries.push_back(Cycles());
    }
    ASSERT_NE(started, 0u);
    ASSERT_EQ(entries.size(), size_t(kInterrupts));
    for (int k = 0; k < kInterrupts; ++k) {
        const uint64_t overflow = started + kPeriod * uint64_t(k + 1);
        ASSERT_GE(entries[size_t(k)], overflow) << "interrupt " << k + 1;
        ASSERT_LE(entries[size_t(k)], overflow + 12) << "interrupt " << k + 1;
    }
    // P2:P1 = the count main saw; the run ends shortly after the last overflow.
    EXPECT_EQ(PeekSfr(0x90), kInterrupts & 0xFF);
    EXPECT_EQ(PeekSfr(0xA0), kInterrupts >> 8);
    EXPECT_GE(Cycles(), started + kPeriod * kInterrupts);
    EXPECT_LE(Cycles(), started + kPeriod * kInterrupts + 200);
}

}  // namespace
}  // namespace mavo
