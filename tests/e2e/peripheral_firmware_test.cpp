// Firmware on device "52" with the module: Timer 0 interrupts, serial output and port pins.
// Each test skips while the module it needs is not part of the device yet.
#include <string>
#include <vector>

#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

class PeripheralFirmwareTest : public FirmwareFixture {};

TEST_F(PeripheralFirmwareTest, Timer0InterruptsAreCountedOnTime) {
    if (!FirmwareBuilt("irq_timer0")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("irq_timer0", "-P52", 12000000));
    if (!host().FindSymbol("TH0")) GTEST_SKIP() << "device 52 has no Timer 0 module yet";
    if (!services().InterruptCallback) GTEST_SKIP() << "device 52 has no interrupt system yet";
    static uint64_t started;
    started = 0;
    static WatchRecord tcon{};
    tcon.Callback = [] {
        if (host::Host::Get().PeekSfr(0x88) & 0x10 && !started) started = host::Host::Get().Cycles();
    };
    tcon.Target = SfrAddress(0x88);
    tcon.Access = WatchAccess::Write;
    tcon.Size = 1;
    tcon.Mask = 0x10;
    services().SetWatch(&tcon);
    const host::RunResult r = Run(1000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    EXPECT_EQ(X(kStatus), kDone);
    EXPECT_EQ(X(kData), 10);
    // Ten overflows 200 cycles apart from SETB TR0, then the few instructions to the end.
    ASSERT_GT(started, 0u);
    EXPECT_GE(r.cycles - started, 2000u);
    EXPECT_LT(r.cycles - started, 2000u + 60u);
}

TEST_F(PeripheralFirmwareTest, UartSendsTheLineAtTheBaudRate) {
    if (!FirmwareBuilt("uart_hello")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("uart_hello", "-P52", 11059200));
    if (!host().FindVtr("SOUT")) GTEST_SKIP() << "device 52 has no serial channel yet";
    const host::RunResult r = Run(2000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "Hello, UART\r\n");
    // 13 characters of 10 bits at 9600 baud: 960 machine cycles each at 11.0592 MHz.
    EXPECT_GE(r.cycles, 13u * 960u);
    EXPECT_LT(r.cycles, 14u * 960u + 1000u);
}

TEST_F(PeripheralFirmwareTest, PortPinsFollowTheLatchWrites) {
    if (!FirmwareBuilt("p1_pattern")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("p1_pattern", "-P52", 12000000));
    if (!host().FindVtr("PORT1")) GTEST_SKIP() << "device 52 has no port module yet";
    std::vector<std::string> trace;
    runner().SetTraceSink([&](const std::string& line) { trace.push_back(line); });
    std::string error;
    ASSERT_TRUE(runner().Trace("PORT1", &error)) << error;
    const host::RunResult r = Run(1000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ASSERT_EQ(trace.size(), 3u);
    auto value = [](const std::string& line) { return line.substr(line.find('=') + 2); };
    auto cycle = [](const std::string& line) { return std::stoull(line.substr(0, line.find(' '))); };
    EXPECT_EQ(value(trace[0]), "0x55");
    EXPECT_EQ(value(trace[1]), "0xAA");
    EXPECT_EQ(value(trace[2]), "0x0F");
    // The delay loop between the writes: the same number of cycles both times.
    EXPECT_EQ(cycle(trace[1]) - cycle(trace[0]), cycle(trace[2]) - cycle(trace[1]));
    EXPECT_GT(cycle(trace[1]) - cycle(trace[0]), 200u);
}

}  // namespace
}  // namespace mavo::test
