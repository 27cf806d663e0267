// Memory spaces and memory watches of the bare host.
#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/host/recorder.h"

namespace mavo::test {
namespace {

using host::Accessor;
using host::Host;

// SetUp clears the recorder's shared log, probe and action, but not the host's watches. The tests
// here therefore watch ranges that do not overlap, and a new test should pick its own.
class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Probe() = 0;
        Action() = nullptr;
    }
    // The record is created with new so that it outlives this helper, since the watch has to work
    // after the call returns.
    void Set(void (*callback)(), uint32_t tagged, uint8_t access, uint16_t size) {
        h.SetWatch(new WatchRecord(Watch(callback, tagged, access, size)));
    }
    Host& host = Host::Get();
    HostServices& h = Host::Get().Services();
};

TEST_F(Memory, StandardSpacesExist) {
    uint32_t size = 0;
    EXPECT_NE(host.SpaceData(0xFF, &size), nullptr);
    EXPECT_EQ(size, 0x10000u);
    EXPECT_NE(host.SpaceData(0x01, &size), nullptr);
    EXPECT_EQ(size, 0x10000u);
    EXPECT_NE(host.SpaceData(0xF3, &size), nullptr);
    EXPECT_EQ(size, 0x100u);
    // For a space that does not exist the size must be set to 0, not left at the 0x100 of the
    // query before.
    EXPECT_EQ(host.SpaceData(0xFB, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

// The xdata write watch runs after the byte is stored, with the program counter of the MOVX
// and LastMemoryAddress naming the byte; a watch on another range does not run.
TEST_F(Memory, XdataWriteWatchRunsAfterTheStore) {
    // This watch covers 0x8000 to 0x80FF, so the write below hits its last byte.
    Set(CallbackA, Space::Xdata | 0x8000, WatchAccess::Write, 0x100);
    Set(CallbackB, Space::Xdata | 0x9000, WatchAccess::Write, 0x10);
    uint8_t seenByte = 0;
    int current = -1;
    // Runs inside the callback, the only time when the address and the current access describe
    // this write. The starting values 0 and -1 differ from the expected ones, so a callback that
    // never ran is noticed.
    Action() = [&](const std::string&) {
        seenByte = host.PeekMemory(*h.LastMemoryAddress);
        current = h.IsCurrentAccess(Space::Xdata | 0x80FF, 0xFF);
    };
    // No instruction runs in this test, so it supplies the program counter that the callback
    // should see.
    h.ProgramCounter = Space::Code | 0x0123;
    *h.LastMemoryAddress = 0xDEAD;
    host.WriteMemory(Space::Xdata | 0x80FF, 0x5A, Accessor::Program);
    ASSERT_EQ(Names(), "A");
    EXPECT_EQ(seenByte, 0x5A);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(Log()[0].lastMemory, Space::Xdata | 0x80FF);
    EXPECT_EQ(Log()[0].pc, Space::Code | 0x0123);
    EXPECT_TRUE(Log()[0].flags & HostFlag::InstructionAccess);
    EXPECT_EQ(*h.LastMemoryAddress, 0xDEADu);  // restored after the access
    // The register record reports the byte the MOVX wrote.
    uint8_t record[24] = {};
    h.GetRegisters(record);
    EXPECT_EQ(record[23], 0x5A);
    // Range ends are exclusive.
    Log().clear();
    // 0x8100 is 0x8000 + 0x100, the first address past the watch, and 0x7FFF is the last one
    // before it.
    host.WriteMemory(Space::Xdata | 0x8100, 1, Accessor::Program);
    host.WriteMemory(Space::Xdata | 0x7FFF, 1, Accessor::Program);
    EXPECT_EQ(Names(), "");
}

TEST_F(Memory, ModuleWritesReachTheWatchesToo) {
    Set(CallbackA, Space::Xdata | 0x0010, WatchAccess::Write, 4);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // The block covers 0x000E to 0x0013 and the watch 0x0010 to 0x0013. The first two bytes pass
    // silently and the other four cause one call each.
    EXPECT_EQ(h.WriteMemory(Space::Xdata | 0x000E, 6, bytes), 1);
    EXPECT_EQ(Names(), "AAAA");
    EXPECT_EQ(Log()[0].lastMemory, Space::Xdata | 0x0010);
    EXPECT_EQ(Log()[3].lastMemory, Space::Xdata | 0x0013);
    EXPECT_EQ(host.PeekMemory(Space::Xdata | 0x0013), 6);
    uint8_t back[6] = {};
    EXPECT_EQ(h.ReadMemory(Space::Xdata | 0x000E, 6, back), 1);
    EXPECT_EQ(back[5], 6);
}

TEST_F(Memory, CodeReadWatchFiresOnMovcNotOnFetch) {
    host.PokeMemory(Space::Code | 0x0200, 0x74);
    Set(CallbackA, Space::Code | 0x0200, WatchAccess::Read, 1);
    uint8_t out = 0;
    // Both the return value and the out parameter deliver the opcode, and the read watch on this
    // address must stay quiet.
    EXPECT_EQ(h.ReadCode(Space::Code | 0x0200, &out), 0x74u);  // opcode fetch
    EXPECT_EQ(out, 0x74);
    EXPECT_EQ(Names(), "");
    EXPECT_TRUE(host.SpaceHasReadWatches(0xFF));
    EXPECT_FALSE(host.SpaceHasWriteWatches(0xFF));
    EXPECT_EQ(host.ReadMemory(Space::Code | 0x0200, Accessor::Program), 0x74);  // MOVC
    EXPECT_EQ(Names(), "A");
}

TEST_F(Memory, ReadWatchMayAnswerTheRead) {
    // The watch is set before its space is declared, and it must still work afterwards.
    Set(CallbackA, 0xFA000000u | 0x10, WatchAccess::Read, 1);
    h.DeclareMemory(250, 0xFA000000u, 256);
    host.PokeMemory(0xFA000010u, 0x11);
    // The callback's answer replaces the result of this one read; the stored 0x11 stays as it was.
    Action() = [&](const std::string&) { h.SetSFRReadValue(0x99); };
    EXPECT_EQ(host.ReadMemory(0xFA000010u, Accessor::Program), 0x99);
    EXPECT_EQ(host.PeekMemory(0xFA000010u), 0x11);
}

TEST_F(Memory, DeclaredSpacesAndFarRanges) {
    h.DeclareMemory(251, 0xFB000000u, 2048);
    h.DeclareMemory(1, 0x01400000u, 4096);       // on-chip XRAM far above 64 KiB
    h.DeclareMemory(1, Space::Xdata | 0x100, 256);  // inside the standard range: nothing new
    h.DeclareMemory(251, 0xFB000000u, 4096);     // grows, keeping the contents
    uint32_t size = 0;
    // Written after the space has grown to 4096 bytes. The repeated declaration of the same size
    // further down must not clear it.
    host.PokeMemory(0xFB000005u, 0x42);
    EXPECT_TRUE(host.MemoryExists(0xFB000FFFu));
    // With 4096 bytes the last offset is 0xFFF, so 0x1000 is the first one outside.
    EXPECT_FALSE(host.MemoryExists(0xFB001000u));
    EXPECT_TRUE(host.MemoryExists(0x01400FFFu));
    EXPECT_FALSE(host.MemoryExists(0x01401000u));
    host.SpaceData(0xFB, &size);
    EXPECT_EQ(size, 4096u);
    h.DeclareMemory(251, 0xFB000000u, 4096);
    EXPECT_EQ(host.PeekMemory(0xFB000005u), 0x42);
    // A byte outside every range: the service reports failure, reads give 0.
    uint8_t byte = 0xEE;
    EXPECT_EQ(h.ReadMemory(0xFB002000u, 1, &byte), 0);
    // The 0xEE put there beforehand shows that a failed read overwrites the buffer with 0.
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(h.WriteMemory(0xFC000000u, 1, &byte), 0);
}

TEST_F(Memory, LowerIndirectRamIsTheDirectRam) {
    // Indirect addresses below 0x80 share their storage with direct RAM, so a write through either
    // path must show up in the other.
    host.SfrFlat()[0x30] = 0x77;
    EXPECT_EQ(host.PeekMemory(Space::IndirectRam | 0x30), 0x77);
    host.PokeMemory(Space::IndirectRam | 0x31, 0x66);
    EXPECT_EQ(host.SfrFlat()[0x31], 0x66);
    host.PokeMemory(Space::IndirectRam | 0x90, 0x55);  // upper RAM is not the SFR space
    EXPECT_EQ(host.SfrFlat()[0x90], 0x00);
    EXPECT_EQ(host.PeekMemory(Space::IndirectRam | 0x90), 0x55);
}

}  // namespace
}  // namespace mavo::test
