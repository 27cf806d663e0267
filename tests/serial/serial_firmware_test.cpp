// Firmware built with sdcc talks over the standard serial channel of device "52", in process
// and through mavo-sim's standard input and output.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

std::string NumbersText() {
    std::string text = "Hello from Mavo!\r\n";
    for (int n = 1; n <= 200; ++n) text += std::to_string(n) + "\r\n";
    return text;
}

std::string SimPath() {
    std::string lib = MAVO_LIBRARY_PATH;
    return lib.substr(0, lib.rfind('/')) + "/mavo-sim";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs mavo-sim with `input` on standard input; answers its exit code and fills the outputs.
int RunSim(const std::string& args, const std::string& input, std::string* out, std::string* err) {
    const std::string base = ::testing::TempDir() + "serial_sim_" + std::to_string(::getpid());
    { std::ofstream(base + ".in", std::ios::binary) << input; }
    const std::string command = "'" + SimPath() + "' " + args + " < '" + base + ".in' > '" + base + ".out' 2> '" +
                                base + ".err'";
    const int status = std::system(command.c_str());
    *out = ReadFile(base + ".out");
    *err = ReadFile(base + ".err");
    std::remove((base + ".in").c_str());
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SerialFirmwareTest : public FirmwareFixture {};

TEST_F(SerialFirmwareTest, NumbersArriveAtNineSixHundredBaud) {
    if (!FirmwareBuilt("demo")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("demo", "-P52", 11059200));
    const host::RunResult r = Run(10000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    const std::string expected = NumbersText();
    EXPECT_EQ(host().TakeSerialOutput("WIN"), expected);
    // 960 cycles per character: the firmware prepares each character while the previous one
    // is sent; only the few cycles from TI to the next SBUF write and the start-up add to it.
    EXPECT_GE(r.cycles, expected.size() * 960u);
    EXPECT_LT(r.cycles, expected.size() * 970u + 1000u);
}

TEST_F(SerialFirmwareTest, InterruptRoutineSeesEveryTransmission) {
    if (!FirmwareBuilt("serial_interrupt")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("serial_interrupt", "-P52", 11059200));
    const host::RunResult r = Run(1000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(2);
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "abc");
}

TEST_F(SerialFirmwareTest, EveryModeSendsItsFrameAndTheReceiverFollowsRenRiAndSm2) {
    if (!FirmwareBuilt("serial_modes")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("serial_modes", "-P52", 11059200));
    std::vector<uint32_t> frames;
    host().SetSerialOutput("WIN", [&frames](uint32_t value) { frames.push_back(value); });
    // Three characters for mode 1, then one data byte that SM2 must drop in mode 3.
    host().QueueSerialInput("WIN", "xyzq");
    const host::RunResult r = Run(2000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(4);
    const std::vector<uint32_t> expected = {0x141, 0x042, 0x143, 0x044, 'x', 'y', 'z'};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(host().SerialInputPending("WIN"), 0u) << "the refused byte was taken and dropped";
    // Cycles from the SBUF write to TI seen, with a few cycles of polling loop.
    const unsigned mode2 = X(kData) | X(kData + 1) << 8, mode0 = X(kData + 2) | X(kData + 3) << 8;
    EXPECT_GE(mode2, 58u);
    EXPECT_LE(mode2, 58u + 6u);
    EXPECT_GE(mode0, 8u);
    EXPECT_LE(mode0, 8u + 6u);
}

TEST_F(SerialFirmwareTest, EchoReturnsTheQueuedInput) {
    if (!FirmwareBuilt("serial_echo")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("serial_echo", "-P52", 11059200));
    host().QueueSerialInput("WIN", "echo me\n");
    Run(200000);  // Timer 1 keeps running: the run ends at the limit
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "echo me\n");
}

TEST_F(SerialFirmwareTest, MavoSimPrintsTheNumbersOnStandardOutput) {
    if (!FirmwareBuilt("demo")) GTEST_SKIP() << "sdcc firmware not built";
    if (!std::ifstream(SimPath()).good()) GTEST_SKIP() << "mavo-sim not built";
    std::string out, err;
    const int code = RunSim("--xtal 11059200 '" + FirmwarePath("demo") + "'", "", &out, &err);
    EXPECT_EQ(code, 0) << err;
    const std::string expected = NumbersText();
    EXPECT_EQ(out, expected);
    unsigned long long cycles = 0;
    const size_t at = err.find("after ");
    ASSERT_NE(at, std::string::npos) << err;
    cycles = std::strtoull(err.c_str() + at + 6, nullptr, 10);
    EXPECT_GE(cycles, expected.size() * 960u);
    EXPECT_LT(cycles, expected.size() * 970u + 1000u);
}

TEST_F(SerialFirmwareTest, MavoSimEchoesStandardInput) {
    if (!FirmwareBuilt("serial_echo")) GTEST_SKIP() << "sdcc firmware not built";
    if (!std::ifstream(SimPath()).good()) GTEST_SKIP() << "mavo-sim not built";
    std::string out, err;
    const std::string input = "The quick brown fox\njumps over 0123456789\n";
    // The echo never ends by itself: Timer 1 keeps running.
    const int code =
        RunSim("--xtal 11059200 --cycles 5000000 '" + FirmwarePath("serial_echo") + "'", input, &out, &err);
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(out, input);
}

}  // namespace
}  // namespace mavo::test
