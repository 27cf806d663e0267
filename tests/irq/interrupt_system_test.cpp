// Selection of interrupts: gate, levels, natural order, EA, clearing on vector, vector forms.
#include <string>
#include <utility>
#include <vector>

#include "tests/irq/irq_fixture.h"

namespace mavo::test {
namespace {

// Drives the interrupt logic through SFR writes and checks which vector is taken, at which level,
// and what is left in the request flags. The usual path is Start, register setup, a request, then
// Check or CheckAfterGate, which give the low 16 bits of VectorAddress or -1. A write of IE, IP or
// IPH makes the next check take nothing, so the number of checks is part of what is tested.
// ActiveInterruptLevels is a bit mask; a taken interrupt stays marked there until Reti or a direct
// write removes it.
constexpr uint32_t TCON = 0x88, IE = 0xA8, IP = 0xB8, IPH = 0xB7;

class InterruptSystemTest : public IrqFixture {
protected:
    // INT0 and INT1 in edge mode, requested by a program write of their flags.
    void RequestInt0() { SetSfrBit(TCON, 1, true); }
    void RequestInt1() { SetSfrBit(TCON, 3, true); }
    // 0x05 sets IT0 and IT1 and writes 0 to IE0 and IE1, so a request made earlier is lost: call
    // this before RequestInt0 or RequestInt1. In level mode the flag follows the pin and a
    // program-written request would not last.
    void EdgeMode() { WriteSfr(TCON, 0x05); }
};

TEST_F(InterruptSystemTest, RegisterWriteGatesOneCheckThenTheSourceIsTakenAndCleared) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x81);  // EA, EX0
    RequestInt0();
    EXPECT_EQ(Check(), -1) << "the check right after an IE write takes nothing";
    EXPECT_EQ(Check(), 0x03);
    EXPECT_EQ(services().VectorAddress, 0xFF000003u);
    EXPECT_EQ(PeekSfr(TCON) & 0x02, 0) << "taking INT0 clears IE0";
    EXPECT_EQ(ActiveLevels(), 1);
}

TEST_F(InterruptSystemTest, TimerOverflowFlagIsTakenAfterTheGateAndCleared) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(IE, 0x82);  // EA, ET0
    SetSfrBit(TCON, 5, true);  // TF0
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(Check(), 0x0B);
    EXPECT_EQ(services().VectorAddress, 0xFF00000Bu);
    EXPECT_EQ(PeekSfr(TCON) & 0x20, 0);
}

TEST_F(InterruptSystemTest, EveryGateSfrOfTheFamilyClosesTheGate) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x81);
    // Uses up the gate of the IE write, so the next -1 can come from the IPH write alone.
    EXPECT_EQ(Check(), -1);
    RequestInt0();
    WriteSfr(IPH, 0x00);  // a write of IPH, even with its present value
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(Check(), 0x03);
}

TEST_F(InterruptSystemTest, VectorAddressFollowsTheAddressModel) {
    const struct {
        uint16_t model;
        uint32_t address;
    } cases[] = {{0, 0xFF000003u}, {1, 0xFFFF0003u}, {3, 0xFF800003u}};
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x81);
    for (const auto& c : cases) {
        services().AddressModel = c.model;
        // The previous pass left level 1 marked as running, which would hold back INT0 at the same
        // level; its flag was cleared on taking, so it is requested anew as well.
        services().ActiveInterruptLevels = 0;
        RequestInt0();
        EXPECT_EQ(CheckAfterGate(), 0x03);
        EXPECT_EQ(services().VectorAddress, c.address) << "address model " << c.model;
    }
}

TEST_F(InterruptSystemTest, HigherOrderWinsWithinALevelAndPriorityBitsRaiseTheLevel) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x85);  // EA, EX0, EX1
    // INT1 is requested first, so the win of INT0 cannot come from the order of the requests.
    RequestInt1();
    RequestInt0();
    EXPECT_EQ(CheckAfterGate(), 0x03) << "INT0 (order 23) before INT1 (order 17)";
    // Ends the INT0 routine without a return. IE1 is still set from the first request, so INT0
    // alone has to be requested again before the priorities are compared.
    services().ActiveInterruptLevels = 0;
    RequestInt0();
    WriteSfr(IP, 0x04);  // PX1: INT1 at level 2
    EXPECT_EQ(CheckAfterGate(), 0x13);
    EXPECT_EQ(ActiveLevels(), 2);
}

TEST_F(InterruptSystemTest, ARunningLevelHoldsBackEqualAndLowerLevels) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x85);
    WriteSfr(IP, 0x04);  // INT1 at level 2
    services().ActiveInterruptLevels = 2;  // a level-2 routine runs
    RequestInt0();  // level 1
    RequestInt1();  // level 2
    // The running mask is 2: INT0 has level bit 1 (lower) and INT1 has 2 (equal), so neither may
    // interrupt.
    EXPECT_EQ(CheckAfterGate(), -1);
    EXPECT_EQ(Check(), -1);
    // IP bit 2 is still set, so with IPH bit 2 the priority is 2 + 1 = 3 and the level bit 1 << 3
    // = 8, which beats the running 2.
    WriteSfr(IPH, 0x04);  // INT1 now level 8 (both priority bits)
    EXPECT_EQ(CheckAfterGate(), 0x13);
    EXPECT_EQ(ActiveLevels(), 2 | 8);
}

TEST_F(InterruptSystemTest, PriorityHighBitsCountOnlyOnFamiliesThatHaveThem) {
    ASSERT_TRUE(Start("-P51"));  // IE and IP only
    EdgeMode();
    WriteSfr(IE, 0x85);
    // Level 1 runs. If IPH bit 2 counted, INT1 would rise above it and vector 0x13 would be taken;
    // -1 shows that it stays at level 1.
    services().ActiveInterruptLevels = 1;
    WriteSfr(IPH, 0x04);  // no priority-high register on this family
    RequestInt1();
    EXPECT_EQ(CheckAfterGate(), -1);
}

TEST_F(InterruptSystemTest, EaClearHoldsBackGatedSources) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x01);  // EX0 without EA
    RequestInt0();
    EXPECT_EQ(CheckAfterGate(), -1);
    EXPECT_EQ(Check(), -1);
    EXPECT_NE(PeekSfr(TCON) & 0x02, 0) << "the request stays pending";
    WriteSfr(IE, 0x81);
    EXPECT_EQ(CheckAfterGate(), 0x03);
}

TEST_F(InterruptSystemTest, ReturnFromInterruptLetsOneInstructionRunFirst) {
    ASSERT_TRUE(Start("-P52"));
    EdgeMode();
    WriteSfr(IE, 0x81);
    RequestInt0();
    ASSERT_EQ(CheckAfterGate(), 0x03);
    RequestInt0();  // requested again inside the routine: same level, waits
    EXPECT_EQ(Check(), -1);
    Reti();  // the level leaves; the gate turns to 1 and nothing is taken
    EXPECT_EQ(ActiveLevels(), 0);
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(Check(), 0x03);
}

TEST_F(InterruptSystemTest, SourceNotClearedOnVectorKeepsItsRequest) {
    ASSERT_TRUE(Start("-P320"));  // INT2 to INT5 keep their EXIF flags
    WriteSfr(0xE8, 0x01);  // EX2
    WriteSfr(IE, 0x80);
    WriteSfr(0x91, 0x10);  // IE2
    EXPECT_EQ(CheckAfterGate(), 0x43);
    EXPECT_NE(PeekSfr(0x91) & 0x10, 0);
}

// The serial channel's sources are not cleared on vectoring: the routine clears RI or TI.
TEST_F(InterruptSystemTest, SerialReceiveTakenLeavesRiSet) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(IE, 0x90);  // EA, ES
    SetSfrBit(0x98, 0, true);  // RI
    EXPECT_EQ(CheckAfterGate(), 0x23);
    EXPECT_NE(PeekSfr(0x98) & 0x01, 0);
}

TEST_F(InterruptSystemTest, SourcesOfAFixedLevelAreNotGatedByEa) {
    ASSERT_TRUE(Start("-P1210"));
    EdgeMode();
    WriteSfr(IE, 0x01);  // EX0, EA clear
    RequestInt0();
    WriteSfr(0xD8, 0x70);  // EICON: AI with EAI
    EXPECT_EQ(CheckAfterGate(), 0x33) << "the auxiliary interrupt (not gated by EA)";
    // 16 lies above 8, the highest bit the IP and IPH pair gives, so the priority bits cannot
    // reach this level.
    EXPECT_EQ(ActiveLevels(), 16);
    EXPECT_NE(PeekSfr(0xD8) & 0x10, 0) << "the program clears AI itself";
    EXPECT_NE(PeekSfr(TCON) & 0x02, 0) << "INT0 waits for EA";
}

TEST_F(InterruptSystemTest, NmiIsTakenWithEaClearAndEndsWithThePin) {
    ASSERT_TRUE(Start("-P251G"));
    ASSERT_TRUE(HasVtr("NMI"));
    WriteSfr(IE, 0x00);
    Check();
    SetVtr("NMI", 1);
    EXPECT_EQ(CheckAfterGate(), 0x3B);
    EXPECT_EQ(ActiveLevels(), 16);
    // With the level mark removed, a request still standing would be taken; the -1 below therefore
    // shows that the low pin withdrew it.
    services().ActiveInterruptLevels = 0;
    SetVtr("NMI", 0);
    EXPECT_EQ(CheckAfterGate(), -1);
    EXPECT_EQ(Check(), -1);
}

TEST_F(InterruptSystemTest, IdleOf1200FamilyWakesOnlyForEnabledWakeUpSources) {
    ASSERT_TRUE(Start("-P1210"));
    EdgeMode();
    WriteSfr(IE, 0x81);
    WriteSfr(0xC6, 0x00);  // EWU: no wake-up source
    WriteSfr(0x87, 0x01);  // idle
    ASSERT_TRUE(Sleeping());
    RequestInt0();
    EXPECT_EQ(CheckAfterGate(), -1);
    EXPECT_EQ(Check(), -1);
    EXPECT_TRUE(Sleeping()) << "INT0 is declined while EWU bit 0 is clear";
    WriteSfr(0xC6, 0x01);
    // Requested anew after the EWU write, so the test does not depend on whether the declined
    // request was kept.
    RequestInt0();
    EXPECT_EQ(CheckAfterGate(), 0x03);
    EXPECT_FALSE(Sleeping());
    EXPECT_EQ(PeekSfr(0x87) & 0x01, 0) << "IDL is cleared when idle ends";
}

// PLLCON.FINT: a service routine runs at the full core clock, the return restores CD.
class FastInterruptClockTest : public InterruptSystemTest {
protected:
    // Hides the Check of the fixture, hence the qualified call below; CheckAfterGate still uses
    // the fixture's own. With CD = 3 the divider is 2^3 = 8: for the AD824, CLOCK is 32768 * 384 /
    // 96 = 131072 when slow and 32768 * 384 / 12 = 1048576 when fast.
    void Check(const char* line, uint32_t slow, uint32_t fast) {
        ASSERT_TRUE(Start(line, 32768));
        WriteSfr(0xD7, 0x0B);  // PLLCON: FINT, CD = 3
        ASSERT_EQ(VtrRaw("CLOCK"), slow);
        EdgeMode();
        WriteSfr(IE, 0x81);
        RequestInt0();
        ASSERT_EQ(CheckAfterGate(), 0x03);
        EXPECT_EQ(VtrRaw("CLOCK"), fast) << "taken with FINT";
        Reti();
        IrqFixture::Check();
        EXPECT_EQ(VtrRaw("CLOCK"), slow) << "the return restores the divider of CD";
        WriteSfr(0xD7, 0x03);  // FINT clear
        services().ActiveInterruptLevels = 0;
        RequestInt0();
        ASSERT_EQ(CheckAfterGate(), 0x03);
        EXPECT_EQ(VtrRaw("CLOCK"), slow) << "taken without FINT";
    }
};

TEST_F(FastInterruptClockTest, TwelveClockCore) { Check("-PAD824", 32768u * 384 / 96, 32768u * 384 / 12); }

TEST_F(FastInterruptClockTest, SingleCycleCoreRunsOnePllClockPerCycle) {
    Check("-PAD842", 32768u * 512 / 8, 32768u * 512);
}

struct FamilyNames {
    const char* line;
    std::vector<std::pair<const char*, uint32_t>> names;
};

class InterruptFamilyNames : public IrqFixture, public ::testing::WithParamInterface<FamilyNames> {};

// The low byte alone is compared. A bit symbol counts with the address of its SFR: EA is expected
// at A8h, the same as IE.
TEST_P(InterruptFamilyNames, AreDefinedAtTheirAddresses) {
    ASSERT_TRUE(Start(GetParam().line));
    for (const auto& [name, address] : GetParam().names) {
        const SfrDefinition* symbol = FindSymbol(name);
        ASSERT_NE(symbol, nullptr) << name;
        EXPECT_EQ(symbol->Address & 0xFF, address) << name;
    }
}

// The test name is the option text from its third character on, -P52 giving 52, because GoogleTest
// names allow no dash.
INSTANTIATE_TEST_SUITE_P(
    Families, InterruptFamilyNames,
    ::testing::Values(FamilyNames{"-P52", {{"IE", 0xA8}, {"IP", 0xB8}, {"IPH", 0xB7}, {"EA", 0xA8}}},
                      FamilyNames{"-P552", {{"IEN0", 0xA8}, {"IEN1", 0xE8}, {"IP0H", 0xB7}, {"IP1", 0xF8}, {"IP1H", 0xF7}}},
                      FamilyNames{"-P51RC2", {{"IE0", 0xA8}, {"IE1", 0xB1}, {"IPL1", 0xB2}, {"IPH1", 0xB3}}},
                      FamilyNames{"-PV660", {{"IP1", 0x91}, {"IP1H", 0x92}}},
                      FamilyNames{"-PuPSD33", {{"IEA", 0xA7}, {"IPA", 0xB7}}}),
    [](const ::testing::TestParamInfo<FamilyNames>& info) { return std::string(info.param.line + 2); });

TEST_F(InterruptSystemTest, ResetValuesOfThe1200And824Families) {
    ASSERT_TRUE(Start("-P1210"));
    EXPECT_EQ(PeekSfr(0xB8), 0x80);
    EXPECT_EQ(PeekSfr(0xE8), 0xE0);
    EXPECT_EQ(PeekSfr(0xF8), 0xE0);
    EXPECT_EQ(PeekSfr(0x91), 0x08);
}

TEST_F(InterruptSystemTest, ResetValueOfIeip2) {
    ASSERT_TRUE(Start("-PAD824"));
    EXPECT_EQ(PeekSfr(0xA9), 0xA0);
}

}  // namespace
}  // namespace mavo::test
