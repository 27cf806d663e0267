// Edge and level detection of the external interrupt pins.
#include "tests/irq/irq_fixture.h"

namespace mavo::test {
namespace {

// Moves port pins and checks which request flags, vectors and wake-ups follow on several devices.
// A test starts its device first, then selects the trigger mode, and the edge tests set a known
// pin level before the change that matters, since an edge exists only relative to the level before
// it. Results are read back from the SFRs, from the sleeping state, or from the vector address
// that CheckAfterGate returns.
constexpr uint32_t TCON = 0x88, IE = 0xA8;

class ExternalInterruptTest : public IrqFixture {
protected:
    bool Ie0() { return PeekSfr(TCON) & 0x02; }
    bool Ie1() { return PeekSfr(TCON) & 0x08; }
};

TEST_F(ExternalInterruptTest, EdgeModeSetsTheFlagOnAFallingPinOnly) {
    ASSERT_TRUE(Start("-P52"));
    ASSERT_TRUE(HasVtr("PORT3"));
    WriteSfr(TCON, 0x01);  // IT0
    SetPin("PORT3", 0xFF);
    EXPECT_FALSE(Ie0());
    // 0xFB has only bit 2 low, so P3.2 is the one pin that falls.
    SetPin("PORT3", 0xFB);
    EXPECT_TRUE(Ie0()) << "falling P3.2";
    // The flag is cleared by hand so that the following checks can only see a new request.
    SetSfrBit(TCON, 1, false);
    SetPin("PORT3", 0xFB);
    EXPECT_FALSE(Ie0()) << "the same level again is no edge";
    SetPin("PORT3", 0xFF);
    EXPECT_FALSE(Ie0()) << "a rising edge sets nothing";
    SetPin("PORT3", 0xF7);
    EXPECT_FALSE(Ie0()) << "a change of another pin is no edge of P3.2";
}

TEST_F(ExternalInterruptTest, LevelModeFollowsThePinAndResistsClearing) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(TCON, 0x00);
    SetPin("PORT3", 0xF7);  // P3.3 low
    EXPECT_TRUE(Ie1());
    SetSfrBit(TCON, 3, false);  // the program clears IE1 while the pin is low
    // With IT1 clear the flag follows the pin, so clearing it has no lasting effect until P3.3
    // rises.
    EXPECT_TRUE(Ie1());
    SetPin("PORT3", 0xFF);
    EXPECT_FALSE(Ie1());
}

TEST_F(ExternalInterruptTest, PinEdgeIsTakenThroughTheInterruptSystem) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(TCON, 0x04);  // IT1
    // 0x84 sets EA (bit 7) and EX1 (bit 2).
    WriteSfr(IE, 0x84);
    SetPin("PORT3", 0xFF);
    SetPin("PORT3", 0xF7);
    EXPECT_EQ(CheckAfterGate(), 0x13);
    // In edge mode taking the interrupt clears IE1.
    EXPECT_FALSE(Ie1());
}

TEST_F(ExternalInterruptTest, DallasInputsSetTheirFlagsOnTheirEdges) {
    ASSERT_TRUE(Start("-P320"));
    if (!HasVtr("PORT1")) GTEST_SKIP() << "no Port 1 module on this device yet";
    const struct {
        uint8_t from, to, flags;
    } cases[] = {
        {0x00, 0x10, 0x10},  // P1.4 rising: IE2
        {0x10, 0x00, 0x00},  // P1.4 falling: nothing
        {0x20, 0x00, 0x20},  // P1.5 falling: IE3
        {0x00, 0x40, 0x40},  // P1.6 rising: IE4
        {0x80, 0x00, 0x80},  // P1.7 falling: IE5
        {0x00, 0xA0, 0x00},  // P1.5/P1.7 rising: nothing
    };
    for (const auto& c : cases) {
        SetPin("PORT1", c.from);
        // Moving to the start level can itself be an edge, so the flags are cleared after it and
        // only the step from c.from to c.to counts.
        WriteSfr(0x91, 0x00);
        SetPin("PORT1", c.to);
        // The flag for P1.n is bit n of this register: 0x20 to 0x00 drops P1.5 and must give 0x20.
        EXPECT_EQ(PeekSfr(0x91) & 0xF0, c.flags) << std::hex << int(c.from) << " -> " << int(c.to);
    }
}

TEST_F(ExternalInterruptTest, RecoverBitLetsAnEdgeEndIdleOn251) {
    ASSERT_TRUE(Start("-P251G"));
    WriteSfr(TCON, 0x01);
    SetPin("PORT3", 0xFF);
    WriteSfr(0x87, 0x21);  // RPD and IDL
    ASSERT_TRUE(Sleeping());
    SetPin("PORT3", 0xFB);
    EXPECT_FALSE(Sleeping());
    EXPECT_EQ(PeekSfr(0x87) & 0x03, 0);
}

TEST_F(ExternalInterruptTest, RecoverBitLetsAnEdgeClearPowerDownOn251) {
    ASSERT_TRUE(Start("-P251G"));
    WriteSfr(TCON, 0x01);
    SetPin("PORT3", 0xFF);
    WriteSfr(0x87, 0x22);  // RPD and PD: the run stops, PD stays set
    // PD must still be set here, or the zero after the edge would prove nothing.
    ASSERT_EQ(PeekSfr(0x87) & 0x03, 0x02);
    SetPin("PORT3", 0xFB);
    EXPECT_EQ(PeekSfr(0x87) & 0x03, 0) << "the INT0 edge recovers from power down";
    EXPECT_FALSE(Sleeping());
}

TEST_F(ExternalInterruptTest, WithoutRecoverBitIdleStaysOn251) {
    ASSERT_TRUE(Start("-P251G"));
    WriteSfr(TCON, 0x01);
    SetPin("PORT3", 0xFF);
    WriteSfr(0x87, 0x01);
    SetPin("PORT3", 0xFB);
    EXPECT_TRUE(Sleeping());
    // The edge is still recorded in IE0; without RPD it just does not end idle.
    EXPECT_TRUE(Ie0());
}

TEST_F(ExternalInterruptTest, IselRequestsOf5121StayPendingWhenTaken) {
    ASSERT_TRUE(Start("-P5121"));
    EXPECT_EQ(PeekSfr(0xBA), 0x04);
    WriteSfr(0xBA, 0x05);  // RXIT enabled, INT1 from P3.3 kept
    WriteSfr(IE, 0x84);
    SetPin("PORT3", 0xFF);
    SetPin("PORT3", 0xFE);  // P3.0 falling
    EXPECT_NE(PeekSfr(0xBA) & 0x10, 0);
    // The P3.0 request arrives at INT1's vector, 0x13, which is why EX1 is the enable bit used.
    EXPECT_EQ(CheckAfterGate(), 0x13);
    EXPECT_NE(PeekSfr(0xBA) & 0x10, 0) << "RXIT is not cleared by the vector";
}

TEST_F(ExternalInterruptTest, Int1LevelOf5121FollowsTheSelectedPolarity) {
    ASSERT_TRUE(Start("-P5121"));
    WriteSfr(TCON, 0x00);
    // Bit 3 turns the polarity round: a high P3.3 requests and a low one withdraws, the reverse of
    // the level test on the 52.
    WriteSfr(0xBA, 0x0C);  // INT1 from P3.3, active high
    SetPin("PORT3", 0xFF);
    EXPECT_TRUE(Ie1());
    SetPin("PORT3", 0xF7);
    EXPECT_FALSE(Ie1());
}

}  // namespace
}  // namespace mavo::test
