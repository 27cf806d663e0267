// Timer/Counter 3 of the 400.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

constexpr uint32_t TL3 = 0xFB, TH3 = 0xFC, T3CM = 0xFD;
// The low two bits of T3CM hold the mode, so TR3 | 0x02 = 0x42 runs the timer in mode 2.
constexpr uint8_t TF3 = 0x80, TR3 = 0x40, Gate = 0x08;

class Timer3Test : public test::ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        ASSERT_TRUE(Start("-P400"));
    }
    bool Flag() { return (PeekSfr(T3CM) & TF3) != 0; }
    // Joins two separate byte reads, which belong together because no cycles are advanced between
    // them.
    uint16_t Count() { return uint16_t(ReadSfr(TH3) << 8 | ReadSfr(TL3)); }
};

TEST_F(Timer3Test, Mode2WithThFDRunsFDFEFFAndSetsTheFlagAtEachReload) {
    WriteSfr(TH3, 0xFD);
    WriteSfr(TL3, 0xFD);
    WriteSfr(T3CM, TR3 | 0x02);
    // The low byte starts at 0xFD, counts to 0xFE and 0xFF, then overflows and reloads 0xFD from
    // TH3, a period of 256 - 0xFD = 3 cycles.
    const uint8_t expected[] = {0xFE, 0xFF, 0xFD, 0xFE, 0xFF, 0xFD, 0xFE};
    for (int i = 0; i < 7; ++i) {
        WriteSfr(T3CM, TR3 | 0x02);  // clears TF3
        Advance(1);
        EXPECT_EQ(ReadSfr(TL3), expected[i]) << "count " << i + 1;
        // Counts 3 and 6 are the reloads. The flag must be clear on the others because the write
        // at the top of the loop drops it again.
        EXPECT_EQ(Flag(), expected[i] == 0xFD) << "count " << i + 1;
    }
}

TEST_F(Timer3Test, Mode1OverflowAndReadsKeepTheCount) {
    WriteSfr(T3CM, TR3 | 0x01);
    Advance(1000);
    EXPECT_EQ(Count(), 1000);
    EXPECT_EQ(Count(), 1000);
    // 1000 + 64535 = 65535, so the count stands at 0xFFFF, one cycle short of the overflow.
    Advance(65536 - 1000 - 1);
    EXPECT_FALSE(Flag());
    Advance(1);
    EXPECT_TRUE(Flag());
    EXPECT_EQ(Count(), 0);
}

TEST_F(Timer3Test, Mode3HoldsTheCount) {
    WriteSfr(TL3, 0x40);
    WriteSfr(T3CM, TR3 | 0x03);
    Advance(5000);
    EXPECT_EQ(Count(), 0x0040);
    EXPECT_FALSE(Flag());
}

TEST_F(Timer3Test, GateByP15HoldsAndRestartsFromTheRisingEdge) {
    WriteSfr(T3CM, TR3 | Gate | 0x01);
    Advance(100);
    SetVtr("PORT1", 0xDF);  // INT3 = P1.5 low
    // Longer than a full round of 65536, so a gate that let counts through would show in the flag
    // as well as in the count.
    Advance(70000);
    EXPECT_EQ(Count(), 100);
    EXPECT_FALSE(Flag());
    SetVtr("PORT1", 0xFF);
    // 100 + 40 = 140: the cycles spent with the pin low are not made up afterwards.
    Advance(40);
    EXPECT_EQ(Count(), 140);
}

TEST_F(Timer3Test, WriteOfTl3WhileRunningStands) {
    WriteSfr(T3CM, TR3 | 0x01);
    Advance(0x180);
    WriteSfr(TL3, 0x00);
    // After 0x180 cycles TH3 is 0x01 and TL3 is 0x80. The write replaces the low byte alone, which
    // leaves 0x0100 and 0xFF00 cycles to the overflow.
    EXPECT_EQ(Count(), 0x0100);
    Advance(0xFF00 - 1);
    EXPECT_FALSE(Flag());
    Advance(1);
    EXPECT_TRUE(Flag());
}

TEST_F(Timer3Test, ResetStopsIt) {
    WriteSfr(T3CM, TR3 | 0x01);
    Advance(500);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(T3CM), 0);
    Advance(100000);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(Flag());
}

TEST_F(Timer3Test, InterruptKeepsTheFlagWhenVectored) {
    // Starting from 0xFF00 the overflow is 256 cycles away, so 255 cycles must not raise the
    // interrupt and one more must.
    WriteSfr(TH3, 0xFF);
    WriteSfr(TL3, 0x00);
    WriteSfr(0xE8, 0x02);  // ET3
    WriteSfr(0xA8, 0x80);  // EA
    WriteSfr(T3CM, TR3 | 0x01);
    bool taken = false;
    Advance(255);
    InterruptCheck(&taken);
    EXPECT_FALSE(taken);
    host().Advance(1);
    ASSERT_TRUE(InterruptCheck(&taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x004Bu);
    EXPECT_TRUE(Flag());  // the program clears TF3
}

TEST_F(Timer3Test, SymbolsAndWindow) {
    for (const char* name : {"T3CM", "TL3", "TH3", "ET3", "PT3"}) EXPECT_NE(FindSymbol(name), nullptr) << name;
    const PeripheralWindow* window = FindWindow("Timer &3");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DialogId, 5107);
}

}  // namespace
}  // namespace mavo
