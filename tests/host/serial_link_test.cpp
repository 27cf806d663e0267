// The host's serial window against the module's standard serial channel (device "52"):
// input is fed one character per ready receiver, every sent frame reaches the window.
#include <gtest/gtest.h>

#include "tests/support/module_fixture.h"

namespace mavo::test {
namespace {

constexpr uint32_t Scon = 0x98;
constexpr uint32_t Sbuf = 0x99;

class SerialLink : public ModuleFixture {
protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        if (HasFatalFailure()) return;
        host().QueueSerialInput("WIN", "OK");
        ASSERT_TRUE(Start("-P52"));
        if (!HasVtr("SIN")) GTEST_SKIP() << "device 52 has no serial channel yet";
    }
};

TEST_F(SerialLink, StartConnectsTheWindowAndInputWaitsForAReadyReceiver) {
    ASSERT_EQ(host().SerialChannels().size(), 1u);
    EXPECT_EQ(host().VtrName(host().SerialChannels()[0].input), "SIN");
    EXPECT_EQ(host().VtrName(host().SerialChannels()[0].output), "SOUT");
    Advance(10);
    EXPECT_EQ(host().SerialInputPending("WIN"), 2u);  // REN is clear after reset
    WriteSfr(Scon, 0x50);                              // mode 1, REN
    Advance(1);
    EXPECT_EQ(host().SerialInputPending("WIN"), 1u);
    EXPECT_TRUE(SfrBit(Scon, 0));                      // RI
    EXPECT_EQ(ReadSfr(Sbuf), 'O');
    Advance(100);
    EXPECT_EQ(host().SerialInputPending("WIN"), 1u);   // still full until RI is cleared
    SetSfrBit(Scon, 0, false);
    Advance(1);
    EXPECT_EQ(host().SerialInputPending("WIN"), 0u);
    EXPECT_EQ(ReadSfr(Sbuf), 'K');
}

TEST_F(SerialLink, EverySentFrameReachesTheWindow) {
    SetVtr("STIME", 0);  // frames complete one cycle after the SBUF write
    WriteSfr(Scon, 0x40);
    for (char c : std::string("aab")) {
        WriteSfr(Sbuf, static_cast<uint8_t>(c));
        Advance(2);
        SetSfrBit(Scon, 1, false);  // clear TI
    }
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "aab");
}

}  // namespace
}  // namespace mavo::test
