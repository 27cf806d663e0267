// Registration, module events, reset and refresh fan-out over a small device list whose
// modules share records as the built-in ones do, against the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/addon_module.h"
#include "core/menu_modules.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/window_table.h"
#include "host/host.h"
#include "tests/core/core_units.h"

namespace mavo {
namespace {

std::vector<std::string> Log;
int TconWrites = 0;
int AUpdates = 0;

host::Host& Host() { return host::Host::Get(); }

// Gives both registers that the reset groups write, so one string shows how far a reset has come.
std::string Sfrs() {
    char text[32];
    std::snprintf(text, sizeof(text), "TCON=%02X TMOD=%02X", Host().PeekSfr(0x88), Host().PeekSfr(0x89));
    return text;
}

// Module A: events, a reset callback and group, watches, a VTR, three sources, a window.
int AEvent(int code) {
    Log.push_back("A" + std::to_string(code));
    // Nothing may be registered for any module while start events are still going out.
    if (code == ModuleEvent::Start) {
        EXPECT_TRUE(Host().AllVtrs().empty());
        EXPECT_EQ(InterruptSourceList(), nullptr);
    }
    return 1;
}
void AReset() {
    EXPECT_TRUE(ResetInProgress);
    // Logs the registers as the callback finds them, which shows whether a group was written
    // before it.
    Log.push_back("A reset " + Sfrs());
}
void ATconWrite() { ++TconWrites; }
void AVtrWrite() {}
void AUpdate() { ++AUpdates; }

SfrGroupEntry AGroup[] = {{SfrAddress(0x88), 0xFF}, {0, 0}};
// Values pair with the group entries by index; the closing {0, 0} entry has none.
uint16_t AValues[] = {0x00};
ResetRecord AResetRecord{AGroup, AValues, AReset};
// Modules A and B both point to this array, so registration meets the same record twice. The empty
// entry ends the list.
VtrRecord SharedVtrs[] = {{"XV", VtrType::Byte, 0, nullptr, {.Byte = 0x5A}}, {}};
WatchRecord AWatches[] = {SfrWatch(ATconWrite, 0x88, WatchAccess::Write), VtrWatch(AVtrWrite, SharedVtrs[0], WatchAccess::Write),
                          WatchListEnd()};
// Starts from a zeroed record, so Next is null until registration links the source.
InterruptSource Source(uint16_t vector, const char* name) {
    InterruptSource s{};
    s.Vector = vector;
    s.Name = name;
    return s;
}
// The vectors are out of order and 0x23 repeats, so sorted order and list order differ.
InterruptSource ASources[] = {Source(0x23, "a1"), Source(0x23, "a2"), Source(0x0B, "a3"), Source(EndOfSources, nullptr)};
WindowState AState{0, nullptr, 0, {-1, -1, -1, -1}, AUpdate, nullptr};
PeripheralWindow AWindows[] = {{WindowKind::Item, "&A", nullptr, 0, 7, &AState}, {WindowKind::End, nullptr, nullptr, 0, 0, nullptr}};
SfrDefinition ASymbols[] = {SfrSymbol("TCON", 0x88), BitSymbol("TR0", 0x88, 4), SymbolListEnd()};
PeripheralModule ModuleA{AEvent, &AResetRecord, AWatches, SharedVtrs, ASources, AWindows, ASymbols, 0};

// Module B shares A's VTR list; its reset record has no callback.
int BEvent(int code) {
    Log.push_back("B" + std::to_string(code));
    if (code == ModuleEvent::Start) {
        // B follows A in the list, so this fails if A's VTRs are defined before B has heard of the
        // start.
        EXPECT_TRUE(Host().AllVtrs().empty());
    }
    return 1;
}
SfrGroupEntry BGroup[] = {{SfrAddress(0x89), 0xFF}, {0, 0}};
uint16_t BValues[] = {0x42};
// Without a callback the group must still be written: TMOD becomes 0x42.
ResetRecord BResetRecord{BGroup, BValues, nullptr};
InterruptSource BSources[] = {Source(0x1B, "b1"), Source(0x23, "b2"), Source(EndOfSources, nullptr)};
SfrDefinition BSymbols[] = {SfrSymbol("TMOD", 0x89), SymbolListEnd()};
PeripheralModule ModuleB{BEvent, &BResetRecord, nullptr, SharedVtrs, BSources, nullptr, BSymbols, 0};

// Module C has nothing at all.
PeripheralModule ModuleC{};

// The order here decides the order of events, symbols, windows and resets. The two menu modules
// enclose A's window, ModuleC shows that empty members are accepted, and the null pointer ends the
// list.
PeripheralModule* Device[] = {&MenuTimerBegin, &ModuleA, &ModuleB, &MenuEnd, &ModuleC, &AddonModule, nullptr};

// Symbols the host had before the start.
SfrDefinition HostSymbols[] = {SfrSymbol("ACC", 0xE0), SfrSymbol("B", 0xF0)};

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services = &Host().Services();
        // Chains ACC to B as the host's own list, which registration extends at its tail.
        HostSymbols[0].Next = &HostSymbols[1];
        Services->SfrSymbols = &HostSymbols[0];
        CurrentModules = Device;
        // Runs in the middle of RegisterModules, the one moment at which lists are registered but
        // watches are not yet set. It must be installed before that call.
        test::OnBuildInterruptWatches = [] {
            // Every module's lists are registered, and no watch is set yet.
            EXPECT_EQ(ModuleB.Registered, 1u);
            EXPECT_EQ(Host().SfrWatchCount(0x88, WatchAccess::Write), 0u);
            Log.push_back("interrupt watches");
        };
        RegisterModules();
    }
};

int LateWrites = 0;
void LateWrite() { ++LateWrites; }

// A VTR of another module, looked up once registration is done: found, it gets the write watch;
// missing, nothing is watched and the handle stays null.
TEST_F(RegistrationTest, LateVtrIsWatchedWhenItExists) {
    LateVtr present{"XV"};
    LateVtr missing{"NOPE"};
    AttachLateVtr(present, LateWrite, 0x01);
    AttachLateVtr(missing, LateWrite);
    EXPECT_EQ(present.Handle, SharedVtrs[0].Handle);
    EXPECT_EQ(missing.Handle, nullptr);
    // XV already has A's write watch; the late one is added to it and must fire as well.
    Host().WriteVtrNumber(present.Handle, 0x5B);
    EXPECT_EQ(LateWrites, 1);
}

TEST_F(RegistrationTest, StartEventReachesEveryModuleBeforeAnyRegistration) {
    // Modules without an event function leave no entry; the log holds A and B, then the hook.
    EXPECT_EQ(Log, (std::vector<std::string>{"A1", "B1", "interrupt watches"}));
    for (PeripheralModule** m = Device; *m; ++m) EXPECT_EQ((*m)->Registered, 1u);
}

TEST_F(RegistrationTest, SourcesAreSortedByVectorInRegistrationOrder) {
    std::vector<std::string> names;
    for (InterruptSource* s = InterruptSourceList(); s; s = s->Next) names.push_back(s->Name);
    // Vector 0x0B comes first (a3), then 0x1B (b1), then 0x23 with a1, a2 and b2. Equal vectors
    // keep the order of registration, so a new source goes behind its equals.
    EXPECT_EQ(names, (std::vector<std::string>{"a3", "b1", "a1", "a2", "b2"}));
}

TEST_F(RegistrationTest, SharedVtrIsDefinedOnce) {
    std::vector<VtrHandle> vtrs = Host().AllVtrs();
    ASSERT_EQ(vtrs.size(), 1u);
    EXPECT_EQ(Host().VtrName(vtrs[0]), "XV");
    // The handle is stored in the shared record, so both modules reach the same VTR through it.
    EXPECT_EQ(SharedVtrs[0].Handle, vtrs[0]);
    EXPECT_EQ(Host().VtrTypeOf(vtrs[0]), VtrType::Byte);
    EXPECT_EQ(Host().PeekVtrRaw(vtrs[0]), 0x5Au);
}

TEST_F(RegistrationTest, SymbolsFollowTheHostsOwnInListOrder) {
    std::vector<std::string> names;
    for (SfrDefinition* s = Services->SfrSymbols; s; s = s->Next) names.push_back(s->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"ACC", "B", "TCON", "TR0", "TMOD"}));
    const SfrDefinition* tr0 = Host().FindSymbol("TR0");
    ASSERT_NE(tr0, nullptr);
    // Unary plus passes a plain value, so the macro binds no reference to the record's field.
    EXPECT_EQ(+tr0->Kind, SymbolKind::Bit);
    EXPECT_EQ(+tr0->Address, 0x88u);
    EXPECT_EQ(+tr0->BitNumber, 4);
    EXPECT_EQ(tr0->Type[0], 1);
    EXPECT_EQ(Host().FindSymbol("TCON")->Type[0], 3);
}

TEST_F(RegistrationTest, WatchesAreSetWithTaggedSfrTargets) {
    // An SFR target is the address with 0xF0000000 added, so 0x88 becomes 0xF0000088. A VTR target
    // is the address of the Handle field, which is known before the handle itself exists.
    EXPECT_EQ(+AWatches[0].Target, 0xF0000088u);
    EXPECT_EQ(+AWatches[1].Target, reinterpret_cast<uintptr_t>(&SharedVtrs[0].Handle));
    EXPECT_EQ(Host().SfrWatchCount(0x88, WatchAccess::Write), 1u);
    EXPECT_EQ(Host().VtrWatchCount(SharedVtrs[0].Handle, WatchAccess::Write), 1u);
    Host().WriteSfr(0x88, 0x10, 0xFF, host::Accessor::Program);
    EXPECT_EQ(TconWrites, 1);
}

TEST_F(RegistrationTest, WindowTableHoldsTheEntriesInListOrder) {
    // Submenu begin, A's window and submenu end make three; the end entry at index 3 is not
    // counted.
    ASSERT_EQ(WindowCount(), 3);
    const PeripheralWindow* table = WindowTable();
    EXPECT_EQ(table[0].Kind, WindowKind::SubmenuBegin);
    EXPECT_STREQ(table[0].MenuText, "&Timer");
    EXPECT_EQ(table[1].State, &AState);
    EXPECT_EQ(table[2].Kind, WindowKind::SubmenuEnd);
    EXPECT_STREQ(table[2].MenuText, "None");
    EXPECT_EQ(table[3].Kind, WindowKind::End);
    EXPECT_EQ(table[3].MenuText, nullptr);
}

TEST_F(RegistrationTest, ResetRunsEachCallbackBeforeItsGroupInListOrder) {
    Host().PokeSfr(0x88, 0x10);
    Host().PokeSfr(0x89, 0x01);
    Services->Sleeping = 1;
    Log.clear();
    ResetAllModules(1);
    // The callback still sees TMOD=01, so B's group has not been written at that point either.
    EXPECT_EQ(Log, std::vector<std::string>{"A reset TCON=10 TMOD=01"});
    EXPECT_EQ(Sfrs(), "TCON=00 TMOD=42");
    EXPECT_EQ(Services->Sleeping, 0);
    EXPECT_FALSE(ResetInProgress);
}

TEST_F(RegistrationTest, HostResetWithArgumentZeroTouchesNoModule) {
    Host().PokeSfr(0x88, 0x10);
    Services->Sleeping = 1;
    Log.clear();
    ResetAllModules(0);
    EXPECT_TRUE(Log.empty());
    // TCON keeps 0x10, where A's group would have written 0x00.
    EXPECT_EQ(Host().PeekSfr(0x88), 0x10);
    EXPECT_EQ(Services->Sleeping, 1);
    EXPECT_FALSE(ResetInProgress);
}

TEST_F(RegistrationTest, EventsAndRefreshFanOutInListOrder) {
    Log.clear();
    BroadcastModuleEvent(ModuleEvent::ClockChanging);
    EXPECT_EQ(Log, (std::vector<std::string>{"A2", "B2"}));
    UpdateAllWindows();
    // The refresh reaches AUpdate through the state of A's window.
    EXPECT_EQ(AUpdates, 1);
}

// Entries beyond the 59th are dropped; the end entry still follows the last one.
TEST(WindowTable, KeepsAtMost59Entries) {
    static WindowState state{};
    static PeripheralWindow many[71];
    for (int i = 0; i < 70; ++i) many[i] = {WindowKind::Item, "w", nullptr, 0, i, &state};
    many[70] = {WindowKind::End, nullptr, nullptr, 0, 0, nullptr};
    ClearRegistrationTables();
    AppendWindows(many);
    // The first call already fills the table with 59 of the 70 entries, so this one must add
    // nothing and leave the end entry in place.
    AppendWindows(many);
    EXPECT_EQ(WindowCount(), WindowTableCapacity);
    EXPECT_EQ(WindowTable()[58].DialogId, 58);
    EXPECT_EQ(WindowTable()[59].Kind, WindowKind::End);

    ClearRegistrationTables();
    // An end entry at index 28 hides the items behind it, so 28 are added, with indexes 0 to 27.
    many[28] = many[70];
    AppendWindows(many);
    EXPECT_EQ(WindowCount(), 28);
    EXPECT_EQ(WindowTable()[28].Kind, WindowKind::End);
}

}  // namespace
}  // namespace mavo
