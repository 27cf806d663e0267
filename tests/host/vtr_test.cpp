// VTR store and VTR watches of the bare host.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "tests/host/recorder.h"

namespace mavo::test {
namespace {

using host::Accessor;
using host::Host;

// Stores values in the host's VTRs through the service table and checks what comes back, which
// watches run and what an observer is told. Define puts the handle into the record, and VtrWatch
// then registers the address of that handle word, so a record has to be defined before it is
// watched. The recorder callbacks leave their letters and flags in a log, while Action runs extra
// code inside a callback. Both are shared between tests, so SetUp clears them first.
class Vtrs : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Action() = nullptr;
    }
    // Defines the VTR of a record as the module does: handle into the record, then the
    // initial value.
    VtrHandle Define(VtrRecord& record) {
        record.Handle = h.DefineVTR(record.Name, record.Type);
        h.WriteVTR(record.Handle, &record.Initial);
        return record.Handle;
    }
    // The watch gets the address of record.Handle, not the handle itself. The tests pass static
    // records, so that address stays valid after the test body ends.
    WatchRecord* VtrWatch(void (*callback)(), VtrRecord& record, uint8_t access) {
        auto* w = new WatchRecord{{}, callback, reinterpret_cast<uintptr_t>(&record.Handle), access,
                                  WatchSizeVtr, 0, 0xFF, 0};
        h.SetWatch(w);
        return w;
    }
    Host& host = Host::Get();
    HostServices& h = Host::Get().Services();
};

TEST_F(Vtrs, EveryTypeKeepsItsWidth) {
    struct Case {
        const char* name;
        uint16_t type;
        uint64_t written;
        uint64_t kept;
    } cases[] = {
        {"VBIT", VtrType::Bit, 0xFF, 0x01},
        {"VBYTE", VtrType::Byte, 0x1234, 0x34},
        {"VWORD", VtrType::Word16, 0x12345678, 0x5678},
        {"VW32", VtrType::Word32, 0x1'2345'6789ull, 0x2345'6789},
        {"VU32", VtrType::Uint32, 0xFFFF'FFFFull, 0xFFFF'FFFF},
    };
    for (const Case& c : cases) {
        VtrHandle v = h.DefineVTR(c.name, c.type);
        ASSERT_NE(v, nullptr) << c.name;
        // The value is 64 bits wide whatever the type. On a little-endian machine its low bytes
        // come first, so a byte VTR given 0x1234 keeps 0x34.
        uint64_t value = c.written;
        h.WriteVTR(v, &value);
        // Zeroed first, since leftover upper bytes would spoil the 64-bit comparison if a narrow
        // type fills only its own width.
        uint64_t out = 0;
        h.ReadVTR(v, &out);
        EXPECT_EQ(out, c.kept) << c.name;
        EXPECT_EQ(host.VtrTypeOf(v), c.type);
        EXPECT_EQ(h.FindVTR(c.name), v);
    }
    VtrHandle f = h.DefineVTR("AIN0", VtrType::Float);
    // The pointer must lead to a float here, matching the VTR's type. 2.5 and -1.25 are exact in
    // binary, so converting between float and double loses nothing.
    float volts = 2.5f;
    h.WriteVTR(f, &volts);
    EXPECT_DOUBLE_EQ(host.ReadVtrNumber(f), 2.5);
    VtrHandle d = h.DefineVTR("DVAL", VtrType::Double);
    host.WriteVtrNumber(d, -1.25);
    double out = 0;
    h.ReadVTR(d, &out);
    EXPECT_DOUBLE_EQ(out, -1.25);
}

TEST_F(Vtrs, DefiningAgainReturnsTheSameHandleAndBadDefinitionsAreRefused) {
    VtrHandle a = h.DefineVTR("PORT1", VtrType::Byte);
    EXPECT_EQ(h.DefineVTR("PORT1", VtrType::Byte), a);
    // A known name with another type is refused rather than redefined, so existing handles keep
    // their meaning.
    EXPECT_EQ(h.DefineVTR("PORT1", VtrType::Float), nullptr);
    EXPECT_EQ(h.DefineVTR("", VtrType::Byte), nullptr);
    EXPECT_EQ(h.DefineVTR(nullptr, VtrType::Byte), nullptr);
    EXPECT_EQ(h.DefineVTR("ODD", 2), nullptr);
    EXPECT_EQ(h.FindVTR("NOPE"), nullptr);
    EXPECT_EQ(h.FindVTR(nullptr), nullptr);
    // Calls with handles the host never gave are ignored.
    uint8_t byte = 0x5A;
    h.WriteVTR(nullptr, &byte);
    h.WriteVTR(reinterpret_cast<VtrHandle>(uintptr_t{999}), &byte);
    h.ReadVTR(reinterpret_cast<VtrHandle>(uintptr_t{999}), &byte);
    // The unchanged 0x5A shows that a read with an unknown handle leaves the caller's buffer
    // alone.
    EXPECT_EQ(byte, 0x5A);
}

// A pin watch set through the address of the record's handle word runs on every write of
// the VTR, by the module or the debugger, in the order the watches were set.
TEST_F(Vtrs, WriteWatchesFollowTheHandleStoredInTheRecord) {
    static VtrRecord port{"PORT3", VtrType::Byte, 0, nullptr, {.Byte = 0xFF}};
    Define(port);
    // B is set before A, so the expected "BA" for each write can only come from the order of
    // setting. Define has already written the initial value, so that write is not in the log.
    VtrWatch(CallbackB, port, WatchAccess::Write);
    VtrWatch(CallbackA, port, WatchAccess::Write);
    uint8_t value = 0xFE;
    h.WriteVTR(port.Handle, &value);
    host.WriteVtrNumber(port.Handle, 0x0F, Accessor::Debugger);
    EXPECT_EQ(Names(), "BABA");
    // Entries 0 and 1 belong to the module's write, 2 and 3 to the debugger's.
    EXPECT_TRUE(Log()[2].flags & HostFlag::DebuggerAccess);
    EXPECT_FALSE(Log()[0].flags & HostFlag::DebuggerAccess);
    EXPECT_EQ(host.VtrWatchCount(port.Handle, WatchAccess::Write), 2u);
    // Inside a VTR watch no SFR access is in progress.
    Action() = [&](const std::string&) { EXPECT_EQ(h.IsCurrentAccess(SfrAddress(0x88), 0xFF), 0); };
    h.WriteVTR(port.Handle, &value);
}

TEST_F(Vtrs, WatchOnAnUndefinedVtrIsRefused) {
    static VtrRecord later{"LATER", VtrType::Byte, 0, nullptr, {}};
    static WatchRecord watch{{}, CallbackA, reinterpret_cast<uintptr_t>(&later.Handle), WatchAccess::Write,
                             WatchSizeVtr, 0, 0xFF, 0};
    // The handle word is still null at this point, so the watch is refused. Defining the VTR later
    // does not revive it: the write below logs nothing.
    h.SetWatch(&watch);
    EXPECT_NE(host.DiagnosticLog().find("not defined"), std::string::npos);
    Define(later);
    uint8_t v = 1;
    h.WriteVTR(later.Handle, &v);
    EXPECT_EQ(Names(), "");
}

TEST_F(Vtrs, ReadWatchRunsBeforeTheValueIsTakenAndDoesNotRecurse) {
    static VtrRecord adc{"ADCV", VtrType::Byte, 0, nullptr, {}};
    Define(adc);
    VtrWatch(CallbackA, adc, WatchAccess::Read);
    Action() = [&](const std::string&) {
        uint8_t inner = 0;
        h.ReadVTR(adc.Handle, &inner);  // a read inside its own read watch: no new dispatch
        uint8_t update = 0x42;
        h.WriteVTR(adc.Handle, &update);
    };
    // Both out and the VTR start at 0, so the 0x42 below can only be the value written by the
    // watch during this read.
    uint8_t out = 0;
    h.ReadVTR(adc.Handle, &out);
    EXPECT_EQ(out, 0x42);
    EXPECT_EQ(Names(), "A");
}

TEST_F(Vtrs, ObserverSeesEachChangeWithItsCycle) {
    VtrHandle v = h.DefineVTR("TRACED", VtrType::Byte);
    std::vector<std::pair<uint64_t, uint64_t>> changes;
    host.SetVtrObserver([&](VtrHandle handle, uint64_t cycle) {
        // The new value is already stored when the observer runs, as the peeked 3 and 4 show.
        changes.push_back({cycle, host.PeekVtrRaw(handle)});
    });
    host.Advance(7);
    host.WriteVtrNumber(v, 3);
    host.WriteVtrNumber(v, 3);  // no change
    host.Advance(5);
    host.WriteVtrNumber(v, 4);
    // The observer refers to the local changes vector, so it is removed before the test ends.
    host.SetVtrObserver(nullptr);
    // The cycles are 7 and 7 + 5 = 12, counted from zero at the start of the test; the repeated 3
    // adds no entry.
    EXPECT_EQ(changes, (std::vector<std::pair<uint64_t, uint64_t>>{{7, 3}, {12, 4}}));
}

}  // namespace
}  // namespace mavo::test
