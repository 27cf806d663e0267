// The remaining services of the table: output texts, time, registers, storage, the lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "platform/ui/window_message.h"

namespace mavo::test {
namespace {

using host::Host;

// Checks the service table the host hands out by using its fields and function pointers directly
// and comparing the effects with the Host object behind it. There is no fixture: a test fetches
// the same host through Host::Get(), so a sink, a crystal rate or a table entry changed here
// changes the shared object. Output passes through two routes, direct printing and posted
// messages, which meet in one sink and one log.
TEST(HostServicesTable, IdentityAndFixedTables) {
    HostServices& h = Host::Get().Services();
    EXPECT_EQ(h.Size, 2864u);
    EXPECT_EQ(h.CpuFamily, 0);
    ASSERT_NE(h.InstructionTimes, nullptr);
    ASSERT_NE(h.OpcodeHandlers, nullptr);
    EXPECT_EQ(h.OpcodeHandlers, Host::Get().OpcodeHandlerTable());
    ASSERT_NE(h.DeviceStateBlock, nullptr);
    EXPECT_EQ(h.DeviceStateBlock[192], 0);
    ASSERT_NE(h.LastMemoryAddress, nullptr);
    ASSERT_NE(h.SfrAttributes, nullptr);
    EXPECT_EQ(h.XtalFrequency, 12000000u);
    // Standard 8051 machine cycles: a sample of each kind.
    struct Case {
        uint8_t opcode;
        uint32_t cycles;
    } cases[] = {{0x00, 1}, {0x02, 2}, {0x12, 2}, {0x22, 2}, {0x32, 2}, {0x75, 2}, {0x85, 2},
                 {0x84, 4}, {0xA4, 4}, {0xE0, 2}, {0xF2, 2}, {0x93, 2}, {0xA3, 2}, {0xD5, 2},
                 {0xE5, 1}, {0xF5, 1}, {0x74, 1}, {0xA2, 1}, {0x92, 2}, {0xB4, 2}, {0xC0, 2}};
    // The opcode is cast to int because a uint8_t would be streamed as a character.
    for (const Case& c : cases) EXPECT_EQ(h.InstructionTimes[c.opcode], c.cycles) << std::hex << int(c.opcode);
    h.InstructionTimes[0x00] = 3;  // a core module overwrites entries
    Host::Get().RestoreStandardInstructionTimes();
    EXPECT_EQ(h.InstructionTimes[0x00], 1u);
}

TEST(HostServicesTable, PrintTextAndPostedMessagesReachTheOutput) {
    Host& host = Host::Get();
    HostServices& h = host.Services();
    std::string sunk;
    host.SetOutputSink([&](const std::string& text) { sunk += text; });
    h.PrintText("*** Watchdog Timer Reset Occured ***\n");
    // A null text must add nothing, which the exact comparison of sunk below confirms.
    h.PrintText(nullptr);
    // The message carries only the pointer, so the buffer must stay valid until delivery; the test
    // does not free it.
    char* text = static_cast<char*>(std::malloc(16));
    std::strcpy(text, "posted\n");
    ui::PostWindowMessage(h.MainWindow, h.PrintMessageId, ui::OutputTextParam, reinterpret_cast<intptr_t>(text));
    ui::PostWindowMessage(h.MainWindow, h.PrintMessageId + 1, 5, 0);  // not an output text
    EXPECT_EQ(sunk, "*** Watchdog Timer Reset Occured ***\n");  // posted texts wait for delivery
    host.DeliverMessages();
    EXPECT_EQ(sunk, "*** Watchdog Timer Reset Occured ***\nposted\n");
    EXPECT_EQ(host.OutputLog(), sunk);
    // The sink captures the local sunk by reference and must be detached before that string is
    // destroyed.
    host.SetOutputSink(nullptr);
}

TEST(HostServicesTable, CyclesToTimeUsesTheMachineCycleRate) {
    Host& host = Host::Get();
    HostServices& h = host.Services();
    host.SetXtal(12000000);
    // A machine cycle takes 12 clocks: 12 MHz gives 1,000,000 cycles per second, 24 MHz gives
    // 2,000,000.
    EXPECT_DOUBLE_EQ(h.CyclesToTime(1000000, 0), 1.0);
    // The second argument is the high word of the count, so (0, 1) means 2^32 cycles, about 4295
    // seconds.
    EXPECT_DOUBLE_EQ(h.CyclesToTime(0, 1), 4294967296.0 / 1e6);
    host.SetXtal(24000000);
    EXPECT_DOUBLE_EQ(h.CyclesToTime(2000000, 0), 1.0);
}

TEST(HostServicesTable, RegisterRecordShowsTheCurrentBank) {
    Host& host = Host::Get();
    HostServices& h = host.Services();
    uint8_t* ram = host.SfrFlat();
    // Bank 2 starts at 2 * 8 = 0x10, so R0 is at 0x10 and R7 at 0x17.
    ram[0xD0] = 0x10;  // PSW: bank 2
    ram[0x10] = 0xAA;
    ram[0x17] = 0xBB;
    ram[0xE0] = 0x42;
    host.SetMovxWriteByte(0x99);
    uint8_t record[24];
    // The filler differs from the expected values, so a byte left unwritten cannot pass.
    std::memset(record, 0xEE, sizeof record);
    h.GetRegisters(record);
    EXPECT_EQ(record[0], 0xAA);
    EXPECT_EQ(record[7], 0xBB);
    EXPECT_EQ(record[8], 0x42);
    EXPECT_EQ(record[23], 0x99);
    h.GetRegisters(nullptr);
}

TEST(HostServicesTable, AllocateMemoryGivesZeroedStorageAndRefusesAbsurdSizes) {
    HostServices& h = Host::Get().Services();
    auto* block = static_cast<uint8_t*>(h.AllocateMemory(100, 7));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], 0);
    block[99] = 1;
    EXPECT_NE(h.AllocateMemory(0, 7), nullptr);
    EXPECT_EQ(h.AllocateMemory(0xFFFFFFFFu, 7), nullptr);
}

TEST(HostServicesTable, SimulationLockIsRecursive) {
    HostServices& h = Host::Get().Services();
    ASSERT_NE(h.SimulationLock, nullptr);
    h.SimulationLock->Enter(h.SimulationLock);
    // A lock that is not recursive would block this thread here; each Enter is paired with its own
    // Leave.
    h.SimulationLock->Enter(h.SimulationLock);
    h.SimulationLock->Leave(h.SimulationLock);
    h.SimulationLock->Leave(h.SimulationLock);
    EXPECT_TRUE(Host::Get().SimulationMutex().try_lock());
    Host::Get().SimulationMutex().unlock();
    EXPECT_NE(h.SimulationThreadId, 0u);
}

}  // namespace
}  // namespace mavo::test
