// Ports P0 to P3: latch and pin consistency as a program, a script and the user see it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/module_fixture.h"

namespace {

using mavo::test::ModuleFixture;

// Checks that a port latch, its pin VTR and the values a program reads agree, for writes from both
// sides. WriteSfr changes the latch, SetVtr plays the outside world, and results are taken with
// PeekSfr (latch), ReadSfr (program read), ReadSfrRmw (read-modify-write) and Pins (levels). An
// outside write that the port does not accept can raise a message box, which is collected in
// boxes; the table-driven pin tests clear that list before they count. The later tests cover
// devices with other pull-ups, port modes or no ports.
constexpr const char* RefusalText = "You have tried to modify a port pin\n   which is configured as output!";

class PortTest : public ModuleFixture {
protected:
    int Pins(const std::string& vtr) { return static_cast<int>(VtrRaw(vtr) & 0xFF); }

    // The captions of the refusal boxes raised so far.
    std::vector<std::string> Refusals() {
        std::vector<std::string> captions;
        // Text, icon and owner are checked while the captions are collected, so callers compare
        // captions alone. The list is not emptied, so a second call returns the earlier boxes too.
        for (const auto& box : boxes) {
            EXPECT_EQ(box.text, RefusalText);
            EXPECT_EQ(box.icon, mavo::ui::Icon::Error);
            EXPECT_EQ(box.owner, nullptr);
            captions.push_back(box.caption);
        }
        return captions;
    }
};

// An outside write of the pins against the latch of a standard port.
struct PinCase {
    const char* name;
    uint32_t latch;
    const char* vtr;
    std::vector<uint8_t> latchWrites;  // program writes, in order
    uint8_t outside;                   // then the pin VTR is written
    uint8_t pins;                      // the pins afterwards
    const char* refusal;               // caption of the refusal box, or null
};

class PinWriteTest : public PortTest, public ::testing::WithParamInterface<PinCase> {};

// On these ports the pins end up as outside AND latch, and a box appears when the outside value
// has a 1 where the latch has a 0. Latch F0h with 0Fh gives 00h and a box; latch F0h with 10h
// gives 10h without one, since P3.4 is released.
TEST_P(PinWriteTest, OutsideWriteAgainstTheLatch) {
    const PinCase& c = GetParam();
    ASSERT_TRUE(Start("-P52"));
    boxes.clear();
    for (uint8_t value : c.latchWrites) WriteSfr(c.latch, value);
    SetVtr(c.vtr, c.outside);
    EXPECT_EQ(Pins(c.vtr), c.pins);
    EXPECT_EQ(PeekSfr(c.latch), c.latchWrites.back()) << "the latch never changes";
    const auto refusals = Refusals();
    if (c.refusal) {
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals[0], c.refusal);
    } else {
        EXPECT_TRUE(refusals.empty());
    }
}

// P0ReleasedLatch writes 00h and then FFh: the pins are driven low first, then freed, and the
// outside value 0Fh is accepted.
INSTANTIATE_TEST_SUITE_P(
    StandardPorts, PinWriteTest,
    ::testing::Values(PinCase{"P1DrivesLow", 0x90, "PORT1", {0x0F}, 0xFF, 0x0F, "Port 1 Error"},
                      PinCase{"P1PulledLowOutside", 0x90, "PORT1", {0xFF}, 0x5A, 0x5A, nullptr},
                      PinCase{"P0OpenDrain", 0x80, "PORT0", {0x0F}, 0xFF, 0x0F, "Port 0 Error"},
                      PinCase{"P0ReleasedLatch", 0x80, "PORT0", {0x00, 0xFF}, 0x0F, 0x0F, nullptr},
                      PinCase{"P2DrivesLow", 0xA0, "PORT2", {0x0F}, 0xFF, 0x0F, "Port 2 Error"},
                      PinCase{"P3DrivesLow", 0xB0, "PORT3", {0xF0}, 0x0F, 0x00, "Port 3 Error"},
                      PinCase{"P3LowOntoDrivenLow", 0xB0, "PORT3", {0xF0}, 0x10, 0x10, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortTest, OpenDrainP0NeverRaisesItsPins) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(0x80, 0x00);
    WriteSfr(0x80, 0xFF);
    // The latch is FFh, but nothing pulls the pins up, so they keep the 00h of the write before.
    EXPECT_EQ(Pins("PORT0"), 0x00);
    SetVtr("PORT0", 0x0F);
    EXPECT_EQ(ReadSfr(0x80), 0x0F);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PortTest, QuasiBidirectionalP2KeepsAnOutsideLowUntilDrivenAndReleased) {
    ASSERT_TRUE(Start("-P52"));
    SetVtr("PORT2", 0x0F);
    // The latch already holds FFh, so no bit goes from 0 to 1 and no pin is pulled up. The later
    // 00h followed by FFh gives that step on all eight bits.
    WriteSfr(0xA0, 0xFF);
    EXPECT_EQ(Pins("PORT2"), 0x0F) << "a released pin keeps its outside level";
    WriteSfr(0xA0, 0x00);
    EXPECT_EQ(Pins("PORT2"), 0x00);
    WriteSfr(0xA0, 0xFF);
    EXPECT_EQ(Pins("PORT2"), 0xFF) << "pins the port drove low are pulled high on release";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PortTest, ProgramReadGivesPinsAndReadModifyWriteGivesTheLatch) {
    ASSERT_TRUE(Start("-P52"));
    for (uint32_t latch : {0x80u, 0x90u, 0xA0u, 0xB0u}) {
        SCOPED_TRACE(latch);
        const std::string vtr = "PORT" + std::to_string((latch - 0x80) / 0x10);
        WriteSfr(latch, 0xF5);
        SetVtr(vtr, 0x35);
        EXPECT_EQ(ReadSfr(latch), 0x35) << "a program read gives latch AND pins";
        EXPECT_EQ(ReadSfrRmw(latch), 0xF5) << "a read-modify-write reads the latch";
    }
    // SETB P1.0 with the pin held low outside: the latch bits stay as written.
    WriteSfr(0x90, 0xF0);
    SetVtr("PORT1", 0x00);
    // The bit write works on the latch: F0h with bit 0 set is F1h. Working on the pins, all 0
    // here, would give 01h and lose the upper bits.
    SetSfrBit(0x90, 0, true);
    EXPECT_EQ(PeekSfr(0x90), 0xF1);
}

TEST_F(PortTest, ResetReleasesThePinsOfPorts1To3AndKeepsP0) {
    ASSERT_TRUE(Start("-P52"));
    for (uint32_t latch : {0x80u, 0x90u, 0xA0u, 0xB0u}) WriteSfr(latch, 0x00);
    host().ResetCpu();
    for (uint32_t latch : {0x80u, 0x90u, 0xA0u, 0xB0u}) EXPECT_EQ(PeekSfr(latch), 0xFF);
    // P0 has no pull-up, so its pins stay low although the latch is back at FFh.
    EXPECT_EQ(Pins("PORT0"), 0x00);
    EXPECT_EQ(Pins("PORT1"), 0xFF);
    EXPECT_EQ(Pins("PORT2"), 0xFF);
    EXPECT_EQ(Pins("PORT3"), 0xFF);
}

// A pin watcher (an edge detector of another module) sees the pins written at every reset,
// even where the level does not change.
int PinWrites[4];
// A watch callback takes no argument, so each port gets its own instance, and the count lives at
// namespace scope where the instance can reach it.
template <int N>
void CountPinWrite() { ++PinWrites[N]; }

TEST_F(PortTest, PinVtrsAreWrittenAtEveryReset) {
    ASSERT_TRUE(Start("-P52"));
    // Static, because the records and handles are passed by address and must outlive this test
    // body if a watch is still set.
    static mavo::VtrHandle handles[4];
    static mavo::WatchRecord watches[4];
    void (*counters[4])() = {&CountPinWrite<0>, &CountPinWrite<1>, &CountPinWrite<2>, &CountPinWrite<3>};
    for (int n = 0; n < 4; ++n) {
        handles[n] = FindVtr("PORT" + std::to_string(n));
        watches[n] = mavo::WatchRecord{{}, counters[n], reinterpret_cast<uintptr_t>(&handles[n]),
                                       mavo::WatchAccess::Write, mavo::WatchSizeVtr, 0, 0xFF, 0};
        services().SetWatch(&watches[n]);
    }
    SetVtr("PORT3", 0xFB);  // P3.2 held low from outside
    // Cleared after the write of PORT3, so that the counts cover the reset alone.
    for (int& count : PinWrites) count = 0;
    host().ResetCpu();
    for (int n = 0; n < 4; ++n) EXPECT_GE(PinWrites[n], 1) << "PORT" << n;
    // The latch was already FFh before the reset, so no pin is released by it and the outside low
    // on P3.2 remains.
    EXPECT_EQ(Pins("PORT3"), 0xFB);
}

TEST_F(PortTest, SymbolsVtrsAndWindowsOfTheStandardPorts) {
    ASSERT_TRUE(Start("-P52"));
    const struct {
        const char* name;
        uint32_t address;
        int bit;  // -1: an SFR
    } symbols[] = {
        {"P0", 0x80, -1}, {"P1", 0x90, -1},  {"P2", 0xA0, -1},  {"P3", 0xB0, -1},
        {"RD", 0xB0, 7},  {"WR", 0xB0, 6},   {"T1", 0xB0, 5},   {"T0", 0xB0, 4},
        {"INT1", 0xB0, 3}, {"INT0", 0xB0, 2}, {"TXD", 0xB0, 1}, {"RXD", 0xB0, 0},
    };
    for (const auto& s : symbols) {
        SCOPED_TRACE(s.name);
        const mavo::SfrDefinition* symbol = FindSymbol(s.name);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->Address & 0xFF, s.address);
        EXPECT_EQ(symbol->Kind, s.bit < 0 ? mavo::SymbolKind::Sfr : mavo::SymbolKind::Bit);
        if (s.bit >= 0) {
            EXPECT_EQ(symbol->BitNumber, s.bit);
        }
    }
    for (const char* vtr : {"PORT0", "PORT1", "PORT2", "PORT3"}) {
        EXPECT_EQ(host().VtrTypeOf(FindVtr(vtr)), mavo::VtrType::Byte) << vtr;
        EXPECT_EQ(Pins(vtr), 0xFF) << vtr;
    }
    std::set<int32_t> ids;
    for (const char* menu : {"Port &0", "Port &1", "Port &2", "Port &3"}) {
        const mavo::PeripheralWindow* window = FindWindow(menu);
        ASSERT_NE(window, nullptr) << menu;
        EXPECT_EQ(window->Kind, mavo::WindowKind::Item);
        ASSERT_NE(window->State, nullptr);
        ids.insert(window->DialogId);
    }
    std::set<int32_t> all;
    for (const mavo::PeripheralWindow* window : Windows()) {
        if (window->State) {
            EXPECT_TRUE(all.insert(window->DialogId).second) << "dialog ids are unique";
        }
    }
    EXPECT_EQ(ids.size(), 4u);
}

// --- Derivatives -----------------------------------------------------------------------------

TEST_F(PortTest, X051Port1HasNoPullUpOnP10AndP11) {
    ASSERT_TRUE(Start("-Px051"));
    WriteSfr(0x90, 0xFC);
    WriteSfr(0x90, 0xFF);
    EXPECT_EQ(Pins("PORT1"), 0xFC);
    EXPECT_EQ(ReadSfr(0x90), 0xFC) << "the x051 Port 1 reads its pins";
    // Raising the released P1.0 from outside is fine; driving it high against latch 0 is not.
    SetVtr("PORT1", 0xFD);
    EXPECT_TRUE(boxes.empty());
    // Latch bit 0 is now 0, so the outside 1 on P1.0 is refused and FFh ends as FEh; P1.1 has
    // latch 1 and may rise.
    WriteSfr(0x90, 0xFE);
    SetVtr("PORT1", 0xFF);
    EXPECT_EQ(Pins("PORT1"), 0xFE);
    ASSERT_EQ(Refusals(), std::vector<std::string>{"Port 1 Error"});
}

TEST_F(PortTest, Port1Of5121HasSixPinsSomeHeldHigh) {
    ASSERT_TRUE(Start("-P5121"));
    EXPECT_EQ(PeekSfr(0x90), 0x3F);
    EXPECT_EQ(Pins("PORT1"), 0x3F);
    SetVtr("PORT1", 0xFF);
    EXPECT_EQ(Pins("PORT1"), 0x3F) << "absent pins are cleared";
    EXPECT_TRUE(boxes.empty()) << "without a message";
    // 3Dh pulls P1.1 low; the pin goes back to 1 with a box, while the absent pins 6 and 7 were
    // cleared above without one.
    SetVtr("PORT1", 0x3D);
    EXPECT_EQ(Pins("PORT1"), 0x3F) << "P1.1 is held high";
    ASSERT_EQ(Refusals(), std::vector<std::string>{"Port 1 Error"});
}

TEST_F(PortTest, Port1PullUpOfP12FollowsBit3OfSfr91) {
    ASSERT_TRUE(Start("-P5121"));
    // P1.2 has a pull-up: released from latch 0 it rises.
    WriteSfr(0x90, 0x3B);
    WriteSfr(0x90, 0x3F);
    EXPECT_EQ(Pins("PORT1") & 0x04, 0x04);
    WriteSfr(0x91, 0x08);
    // 3Bh is 3Fh without bit 2. The latch bit has to go to 0 and back to 1, since a pull-up shows
    // in that step.
    WriteSfr(0x90, 0x3B);
    WriteSfr(0x90, 0x3F);
    EXPECT_EQ(Pins("PORT1") & 0x04, 0x00) << "without its pull-up P1.2 stays low";
    WriteSfr(0x91, 0x00);
    WriteSfr(0x90, 0x3B);
    WriteSfr(0x90, 0x3F);
    EXPECT_EQ(Pins("PORT1") & 0x04, 0x04);
}

TEST_F(PortTest, AducPort1InputOnlyPins) {
    ASSERT_TRUE(Start("-PAD812"));
    SetVtr("PORT1", 0x12);
    // Per pin, a program read here gives latch OR pin: FFh with 12h reads FFh, and 00h with 12h
    // reads 12h.
    EXPECT_EQ(ReadSfr(0x90), 0xFF) << "latch 1 reads 1 whatever the pin";
    WriteSfr(0x90, 0x00);
    EXPECT_EQ(Pins("PORT1"), 0x12) << "the latch does not drive analog pins";
    EXPECT_EQ(ReadSfr(0x90), 0x12);
    SetVtr("PORT1", 0xFF);
    EXPECT_EQ(Pins("PORT1"), 0xFF);
    EXPECT_TRUE(boxes.empty()) << "a pin write is never refused";
}

TEST_F(PortTest, AducPort1TwoDigitalPins) {
    ASSERT_TRUE(Start("-PAD814"));
    WriteSfr(0x90, 0x00);
    EXPECT_EQ(Pins("PORT1"), 0xFC) << "only P1.0 and P1.1 are driven";
    SetVtr("PORT1", 0xFF);
    EXPECT_EQ(Pins("PORT1"), 0xFC);
    ASSERT_EQ(Refusals(), std::vector<std::string>{"Port 1 Error"});
}

// The 5122 configures its ports in PMOD0 (SFR 91h): P0 bits 1:0, P2 bits 5:4, P3 bits 7:6.
struct ModeCase {
    const char* name;
    uint8_t pmod0;
    uint32_t latch;
    const char* vtr;
    uint8_t latchValue;
    uint8_t outside;
    uint8_t pins;
    bool refused;
};

class ModeTest : public PortTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, PinWriteAgainstTheMode) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(Start("-P5122"));
    // PMOD0 comes first, so the latch write already acts in the chosen mode; boxes is cleared
    // after both, which leaves the outside write as the one judged.
    WriteSfr(0x91, c.pmod0);
    WriteSfr(c.latch, c.latchValue);
    boxes.clear();
    SetVtr(c.vtr, c.outside);
    EXPECT_EQ(Pins(c.vtr), c.pins);
    EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u);
}

// In push-pull mode the port wins both ways, so latch FFh with 0Fh outside stays FFh and is
// refused; quasi-bidirectional accepts the same low. For P3 the mask 1Bh is 0001 1011, so pins 0,
// 1, 3 and 4 follow the outside and the other four keep the latch.
INSTANTIATE_TEST_SUITE_P(
    Modes5122, ModeTest,
    ::testing::Values(ModeCase{"P2PushPullHighAgainstLow", 0x10, 0xA0, "PORT2", 0xF0, 0xFF, 0xF0, true},
                      ModeCase{"P2PushPullLowAgainstHigh", 0x10, 0xA0, "PORT2", 0xFF, 0x0F, 0xFF, true},
                      ModeCase{"P2Input", 0x30, 0xA0, "PORT2", 0x00, 0x5A, 0x5A, false},
                      ModeCase{"P2QuasiLow", 0x00, 0xA0, "PORT2", 0xFF, 0x0F, 0x0F, false},
                      ModeCase{"P0OpenDrain", 0x00, 0x80, "PORT0", 0x0F, 0xFF, 0x0F, true},
                      ModeCase{"P0PushPull", 0x03, 0x80, "PORT0", 0x0F, 0x05, 0x0F, true},
                      ModeCase{"P3InputOn1BhPins", 0xC0, 0xB0, "PORT3", 0x00, 0x1B, 0x1B, false},
                      ModeCase{"P3InputKeepsE4hPinsDriven", 0xC0, 0xB0, "PORT3", 0x00, 0xFF, 0x1B, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortTest, Pmod0WriteRecomputesPorts0And3AtOnce) {
    ASSERT_TRUE(Start("-P5122"));
    WriteSfr(0x91, 0xC0);  // P3 input-like on P3.0, P3.1, P3.3, P3.4
    WriteSfr(0xB0, 0x00);
    EXPECT_EQ(Pins("PORT3"), 0x1B);
    WriteSfr(0x80, 0x0F);
    SetVtr("PORT0", 0x05);
    EXPECT_EQ(Pins("PORT0"), 0x05);
    // 0x43 is 0100 0011: P3 gets mode 1 and P0 mode 3. Both ports must now show their latches, 00h
    // and 0Fh, without another port write.
    WriteSfr(0x91, 0x43);  // P3 push-pull, P0 push-pull
    EXPECT_EQ(Pins("PORT3"), 0x00);
    EXPECT_EQ(Pins("PORT0"), 0x0F);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PortTest, Port3Of5121PullUpsFollowSiocon) {
    ASSERT_TRUE(Start("-P5121"));
    // SIOCON bits 7:6 = 0: P3.1 and P3.4 have no pull-up.
    WriteSfr(0xB0, 0x00);
    WriteSfr(0xB0, 0xFF);
    // EDh is 1110 1101: bits 1 and 4 were driven low and, with no pull-up, stay there after the
    // release.
    EXPECT_EQ(Pins("PORT3"), 0xED);
    WriteSfr(0x91, 0x40);  // mode 1: all pins pulled up
    WriteSfr(0xB0, 0x00);
    WriteSfr(0xB0, 0xFF);
    EXPECT_EQ(Pins("PORT3"), 0xFF);
}

class NoPortsTest : public PortTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoPortsTest, DefinesNoPinVtr) {
    ASSERT_TRUE(Start(std::string("-P") + GetParam()));
    for (const char* vtr : {"PORT0", "PORT1", "PORT2", "PORT3"}) EXPECT_FALSE(HasVtr(vtr)) << vtr;
}

INSTANTIATE_TEST_SUITE_P(Devices, NoPortsTest, ::testing::Values("DR8051CPU", "DR80390CPU", "DP8051CPU", "DP80390CPU", "issi"));

TEST_F(PortTest, Rf24e2Port1IsOnlyAVtr) {
    ASSERT_TRUE(Start("-PRF24E2"));
    ASSERT_TRUE(HasVtr("PORT1"));
    EXPECT_NE(FindSymbol("P1"), nullptr);
    // On a coupled port this latch write would pull all pins low; here the VTR keeps FFh.
    WriteSfr(0x90, 0x00);
    EXPECT_EQ(Pins("PORT1"), 0xFF) << "no watch couples latch and pins";
    EXPECT_EQ(FindWindow("Port &1"), nullptr);
    EXPECT_NE(FindWindow("Port &3"), nullptr);
}

}  // namespace
