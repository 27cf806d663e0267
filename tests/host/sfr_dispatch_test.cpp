// SFR store and watch dispatch of the bare host (no module loaded).
#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/host/recorder.h"

namespace mavo::test {
namespace {

using host::Accessor;
using host::Host;

class SfrDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Probe() = 0;
        Action() = nullptr;
    }
    Host& host = Host::Get();
    HostServices& h = Host::Get().Services();

    void Set(void (*callback)(), uint32_t sfr, uint8_t access, uint16_t mask = 0xFF) {
        h.SetWatch(new WatchRecord(Watch(callback, SfrAddress(sfr), access, 1, mask)));
    }
};

TEST_F(SfrDispatch, WatchesOfOneSfrRunInTheOrderTheyWereSet) {
    Set(CallbackC, 0x88, WatchAccess::Write);
    Set(CallbackA, 0x88, WatchAccess::ReadWrite);
    Set(CallbackB, 0x88, WatchAccess::Write);
    Set(CallbackD, 0x89, WatchAccess::Write);  // another SFR: never runs here
    host.WriteSfr(0x88, 0x10, 0xFF, Accessor::Program);
    EXPECT_EQ(Names(), "CAB");
    Log().clear();
    host.ReadSfr(0x88, 0xFF, Accessor::Program);
    EXPECT_EQ(Names(), "A");
}

TEST_F(SfrDispatch, WatchRunsOnlyWhenItsMaskMeetsTheTouchedBits) {
    Set(CallbackA, 0x88, WatchAccess::Write, 0x20);  // TF0 only
    Set(CallbackB, 0x88, WatchAccess::Write, 0xFF);
    struct Case {
        uint8_t touched;
        const char* expected;
    } cases[] = {{0xFF, "AB"}, {0x20, "AB"}, {0x10, "B"}, {0x01, "B"}};
    for (const Case& c : cases) {
        Log().clear();
        host.WriteSfr(0x88, 0xFF, c.touched, Accessor::Program);
        EXPECT_EQ(Names(), c.expected) << "touched " << int(c.touched);
    }
}

TEST_F(SfrDispatch, BitWriteChangesOnlyTheTouchedBit) {
    host.PokeSfr(0x88, 0x50);
    host.WriteSfr(0x88, 0x0F, 0x01, Accessor::Program);  // SETB bit 0 with a stale byte
    EXPECT_EQ(host.PeekSfr(0x88), 0x51);
    host.WriteSfr(0x88, 0x00, 0x40, Accessor::Program);  // CLR bit 6
    EXPECT_EQ(host.PeekSfr(0x88), 0x11);
}

TEST_F(SfrDispatch, ReadSfrGivesPreviousAndCurrentOfTheAccessInProgress) {
    Probe() = SfrAddress(0x88);
    Set(CallbackA, 0x88, WatchAccess::Write);
    host.PokeSfr(0x88, 0x01);
    host.WriteSfr(0x88, 0x11, 0xFF, Accessor::Program);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].previous, 0x01);
    EXPECT_EQ(Log()[0].current, 0x11);

    // Outside any access previous equals current.
    uint16_t previous = 0, current = 0;
    SfrGroupEntry group[] = {{SfrAddress(0x88), 0xFF}, {0, 0}};
    h.ReadSFR(group, &previous, &current);
    EXPECT_EQ(previous, 0x11);
    EXPECT_EQ(current, 0x11);
}

TEST_F(SfrDispatch, ReadSfrMasksEachEntryAndSharedArraysKeepCurrent) {
    host.PokeSfr(0x88, 0xFD);
    host.PokeSfr(0x89, 0x5A);
    SfrGroupEntry group[] = {{SfrAddress(0x88), 0x07}, {SfrAddress(0x89), 0xF0}, {0, 0}};
    uint16_t previous[2] = {}, current[2] = {};
    h.ReadSFR(group, previous, current);
    EXPECT_EQ(current[0], 0x05);
    EXPECT_EQ(current[1], 0x50);
    uint16_t both[2] = {0xEEEE, 0xEEEE};
    h.ReadSFR(group, both, both);
    EXPECT_EQ(both[0], 0x05);
    EXPECT_EQ(both[1], 0x50);
}

// A watch of TCON writes TCON again (as a timer sets its flag) and then TMOD: the nested
// watches see the nested access, and the outer watch sees its own access again afterwards.
TEST_F(SfrDispatch, NestedAccessesKeepAStackOfAccessesInProgress) {
    Probe() = SfrAddress(0x88);
    Set(CallbackA, 0x88, WatchAccess::Write, 0x10);  // program's TR0 write
    Set(CallbackB, 0x88, WatchAccess::Write, 0x20);  // the nested TF0 write
    Set(CallbackC, 0x89, WatchAccess::Write);        // TMOD
    std::vector<int> currentInA;
    Action() = [&](const std::string& who) {
        if (who != "A") return;
        SfrGroupEntry tf0[] = {{SfrAddress(0x88), 0x20}, {0, 0}};
        uint16_t value = 0x20;
        h.WriteSFR(tf0, &value);
        EXPECT_EQ(h.IsCurrentAccess(SfrAddress(0x88), 0x10), 1);  // back to the program's access
        EXPECT_EQ(h.IsCurrentAccess(SfrAddress(0x88), 0x20), 0);
        SfrGroupEntry tmod[] = {{SfrAddress(0x89), 0xFF}, {0, 0}};
        uint16_t mode = 0x01;
        h.WriteSFR(tmod, &mode);
        uint16_t previous = 0, current = 0;
        SfrGroupEntry tcon[] = {{SfrAddress(0x88), 0xFF}, {0, 0}};
        h.ReadSFR(tcon, &previous, &current);
        EXPECT_EQ(previous, 0x00);
        EXPECT_EQ(current, 0x30);
    };
    host.WriteSfr(0x88, 0x10, 0x10, Accessor::Program);
    ASSERT_EQ(Names(), "ABC");
    EXPECT_EQ(Log()[1].previous, 0x10);  // B: before the nested write
    EXPECT_EQ(Log()[1].current, 0x30);
    EXPECT_EQ(Log()[2].previous, 0x00);  // C: TCON still being written by the program
    EXPECT_EQ(Log()[2].current, 0x30);
}

TEST_F(SfrDispatch, IsCurrentAccessNamesTheAccessThatCausedTheWatch) {
    std::vector<int> answers;
    Set(CallbackA, 0x88, WatchAccess::ReadWrite);
    Action() = [&](const std::string&) {
        answers.push_back(h.IsCurrentAccess(SfrAddress(0x88), 0x20));
        answers.push_back(h.IsCurrentAccess(0x88, 0x20));  // plain number taken as SFR
        answers.push_back(h.IsCurrentAccess(SfrAddress(0x88), 0x01));
        answers.push_back(h.IsCurrentAccess(SfrAddress(0x89), 0xFF));
    };
    host.WriteSfr(0x88, 0x20, 0x20, Accessor::Program);
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(h.IsCurrentAccess(SfrAddress(0x88), 0xFF), 0);  // no access in progress
}

TEST_F(SfrDispatch, ProgramReadReturnsTheReadValueOfItsWatch) {
    host.PokeSfr(0x90, 0xFF);
    Set(CallbackA, 0x90, WatchAccess::Read);
    Action() = [&](const std::string&) { h.SetSFRReadValue(0x0F); };
    EXPECT_EQ(host.ReadSfr(0x90, 0xFF, Accessor::Program), 0x0F);
    EXPECT_EQ(host.PeekSfr(0x90), 0xFF);  // the latch is untouched
    // Without SetSFRReadValue the read gives the value after the watches ran.
    Action() = [&](const std::string&) {
        SfrGroupEntry g[] = {{SfrAddress(0x90), 0xFF}, {0, 0}};
        uint16_t v = 0x33;
        h.WriteSFR(g, &v);
    };
    EXPECT_EQ(host.ReadSfr(0x90, 0xFF, Accessor::Program), 0x33);
    // SetSFRReadValue outside a read is ignored.
    h.SetSFRReadValue(0x77);
    EXPECT_EQ(host.ReadSfr(0x91, 0xFF, Accessor::Program), 0x00);
}

TEST_F(SfrDispatch, ReadModifyWriteOnAPortReadsTheLatchElseRunsReadWatches) {
    // P1 (a port latch) and TL0 (not a port), both with a read watch that answers 0x0F.
    host.PokeSfr(0x90, 0xF0);
    host.PokeSfr(0x8A, 0xF0);
    Set(CallbackA, 0x90, WatchAccess::Read);
    Set(CallbackB, 0x8A, WatchAccess::Read);
    Action() = [&](const std::string&) { h.SetSFRReadValue(0x0F); };
    EXPECT_EQ(host.ReadSfr(0x90, 0xFF, Accessor::Program, true), 0xF0);
    EXPECT_EQ(host.ReadSfr(0x90, 0xFF, Accessor::Program, false), 0x0F);
    EXPECT_EQ(host.ReadSfr(0x8A, 0xFF, Accessor::Program, true), 0x0F);
    EXPECT_EQ(Names(), "AB");
    for (uint32_t port : {0x80u, 0x90u, 0xA0u, 0xB0u, 0xC0u}) EXPECT_TRUE(host.IsPortLatch(port));
    EXPECT_FALSE(host.IsPortLatch(0x8A));
}

TEST_F(SfrDispatch, PortLatchesFollowTheSymbolChain) {
    // A device with P4 at A6h and P5 at 101C0h names them in its symbols.
    static SfrDefinition p5{nullptr, 0, "P5", 0, SymbolKind::Sfr, 0x0C, 0x101C0, {}, nullptr, 0xF0, {}, 0, {}};
    static SfrDefinition p4{&p5, 0, "P4", 0, SymbolKind::Sfr, 0x0C, 0xA6, {}, nullptr, 0xF0, {}, 0, {}};
    static SfrDefinition tl0{&p4, 0, "TL0", 0, SymbolKind::Sfr, 0x0C, 0x8A, {}, nullptr, 0xF0, {}, 0, {}};
    h.SfrSymbols = &tl0;
    host.RescanPortLatches();
    EXPECT_TRUE(host.IsPortLatch(0xA6));
    EXPECT_TRUE(host.IsPortLatch(0x101C0));
    EXPECT_FALSE(host.IsPortLatch(0x8A));
    EXPECT_EQ(host.FindSymbol("P4"), &p4);
    EXPECT_EQ(host.FindSymbolByValue(0xA6), &p4);
    EXPECT_EQ(h.GetSymbolByName("TL0"), &tl0);
    EXPECT_EQ(h.GetSymbolByName("XX"), nullptr);
    h.SfrSymbols = nullptr;
}

TEST_F(SfrDispatch, AccessorFlagsHoldDuringTheAccessAndAreRestored) {
    Set(CallbackA, 0x88, WatchAccess::ReadWrite);
    Action() = [&](const std::string&) { h.Flags |= HostFlag::ResetRequest; };
    h.Flags = 0;
    host.WriteSfr(0x88, 1, 0xFF, Accessor::Program);
    host.ReadSfr(0x88, 0xFF, Accessor::Debugger);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].flags & (HostFlag::InstructionAccess | HostFlag::DebuggerAccess),
              HostFlag::InstructionAccess);
    EXPECT_EQ(Log()[1].flags & (HostFlag::InstructionAccess | HostFlag::DebuggerAccess),
              HostFlag::DebuggerAccess);
    // The access bits are restored; the reset request a watch or'ed in stays.
    EXPECT_EQ(h.Flags, HostFlag::ResetRequest);
}

TEST_F(SfrDispatch, ExtendedSfrNumbersAreSeparateRegisters) {
    Set(CallbackA, 0x101C0, WatchAccess::Write);
    SfrGroupEntry group[] = {{SfrAddress(0x180), 0xFF}, {SfrAddress(0x101C0), 0x0F}, {0, 0}};
    uint16_t values[] = {0x12, 0xAB};
    h.WriteSFR(group, values);
    EXPECT_EQ(host.PeekSfr(0x180), 0x12);
    EXPECT_EQ(host.PeekSfr(0x101C0), 0x0B);
    EXPECT_EQ(host.PeekSfr(0xC0), 0x00);
    EXPECT_EQ(host.PeekSfr(0x80), 0x00);
    EXPECT_EQ(Names(), "A");
    EXPECT_EQ(h.SfrAttributes[0x1C1], 0);  // room for the attribute table entries
}

TEST_F(SfrDispatch, WatchFlagsTellTheExecutorWhichAddressesNeedDispatch) {
    const uint8_t* flags = host.SfrFlags();
    EXPECT_EQ(flags[0x8C] & (Host::SfrHasReadWatch | Host::SfrHasWriteWatch), 0);
    auto* watch = new WatchRecord(Watch(CallbackA, SfrAddress(0x8C), WatchAccess::Write));
    h.SetWatch(watch);
    EXPECT_EQ(flags[0x8C] & (Host::SfrHasReadWatch | Host::SfrHasWriteWatch), Host::SfrHasWriteWatch);
    h.SetWatch(watch);  // the same record twice is one watch
    host.WriteSfr(0x8C, 1, 0xFF, Accessor::Program);
    EXPECT_EQ(host.SfrWatchCount(0x8C, WatchAccess::Write), 1u);
}

// A watch that writes its own SFR without a busy flag would recurse forever; the host cuts
// the nesting and carries on.
void Runaway() {
    SfrGroupEntry g[] = {{SfrAddress(0x8D), 0xFF}, {0, 0}};
    uint16_t v = 1;
    Host::Get().Services().WriteSFR(g, &v);
}

TEST_F(SfrDispatch, RunawayNestingIsCutWithAMessage) {
    h.SetWatch(new WatchRecord(Watch(Runaway, SfrAddress(0x8D), WatchAccess::Write)));
    host.WriteSfr(0x8D, 1, 0xFF, Accessor::Program);
    EXPECT_NE(host.DiagnosticLog().find("nest deeper"), std::string::npos);
    Set(CallbackA, 0x8E, WatchAccess::Write);
    host.WriteSfr(0x8E, 1, 0xFF, Accessor::Program);
    EXPECT_EQ(Names(), "A");  // dispatch still works afterwards
}

}  // namespace
}  // namespace mavo::test
