// Firmware that needs no peripheral: the instruction-set self-test and a larger program
// compiled by sdcc, run on a bare host.
#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

class CoreFirmwareTest : public FirmwareFixture {};

TEST_F(CoreFirmwareTest, InstructionSetSelfTestPasses) {
    if (!FirmwareBuilt("isa_selftest")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadBare("isa_selftest"));
    const host::RunResult r = Run(5000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(41);
}

TEST_F(CoreFirmwareTest, LargeModelPrintfProgramPrintsTheExpectedText) {
    if (!FirmwareBuilt("printf_large")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadBare("printf_large"));
    const host::RunResult r = Run(200000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    EXPECT_EQ(X(kStatus), kDone);
    EXPECT_EQ(XString(0x8000, 0x800),
              "Hello world Z -1234 54321 beef CAFE\n"
              "-97406784 4000000000 deadbeef\n"
              "12! = 479001600, crc = cbf43926\n"
              "primes 168 sum 76127\n"
              "-3 -2 -3 2\n"
              "10000 6789\n"
              "fib 610 float 787\n"
              "-32768 -7 0 3 15 42 1000 32767\n"
              "abcdef 6 1\n");
}

// The cycle count of a run is the sum of the standard instruction times: a loop of known
// instructions ends at a known count.
TEST_F(CoreFirmwareTest, CycleCountOfAKnownLoop) {
    cpu_ = std::make_unique<host::Cpu>(host());
    // MOV R7,#200 (1); L: NOP (1); DJNZ R7,L (2); SJMP $ (2)
    const uint8_t code[] = {0x7F, 200, 0x00, 0xDF, 0xFD, 0x80, 0xFE};
    for (uint32_t i = 0; i < sizeof code; ++i) host().PokeMemory(Space::Code | i, code[i]);
    cpu_->SetPc(0);
    const host::RunResult r = Run(UINT64_MAX);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    EXPECT_EQ(r.cycles, 1u + 200u * 3u + 2u);
    EXPECT_EQ(r.pc, 5);
}

}  // namespace
}  // namespace mavo::test
