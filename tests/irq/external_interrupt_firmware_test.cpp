// Firmware on device "52": pin edges and levels from the PORT3 VTR wake the CPU from idle
// and run the service routines; power down stops the run with its banner.
#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

class ExternalInterruptFirmwareTest : public FirmwareFixture {};

TEST_F(ExternalInterruptFirmwareTest, EdgesEndIdleAndALowLevelKeepsRequesting) {
    if (!FirmwareBuilt("ext_int_idle")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("ext_int_idle", "-P52", 12000000));
    ASSERT_TRUE(host().FindVtr("PORT3"));
    runner().At(5000, "PORT3=0xFB");   // P3.2 falls: INT0 ends the first idle
    runner().At(6000, "PORT3=0xFF");   // rising: no request
    runner().At(6500, "PORT3=0xFF");   // the same level again: no request
    runner().At(8000, "PORT3=0xFB");   // falls again: ends the second idle
    runner().At(9000, "PORT3=0xF7");   // P3.2 rises, P3.3 held low: INT1 level
    const host::RunResult r = Run(200000);
    EXPECT_EQ(r.reason, StopReason::Break) << "power down stops the run";
    EXPECT_GE(r.cycles, 9000u);
    EXPECT_EQ(X(kStatus), kDone);
    EXPECT_EQ(X(kData + 0), 1) << "one INT0 after the first idle";
    EXPECT_EQ(X(kData + 1), 2) << "one more after the second";
    EXPECT_EQ(X(kData + 2), 5) << "INT1 taken again while the pin stays low";
    EXPECT_EQ(X(kData + 3), 1) << "IE1 follows the low pin";
    EXPECT_EQ(X(kData + 4), 2) << "a rising edge requests nothing";
    EXPECT_NE(host().OutputLog().find("*** Power Down Mode invoked. Continue with RESET ***\n"), std::string::npos)
        << host().OutputLog();
    EXPECT_EQ(host().PeekSfr(0x87) & 0x02, 0x02);
}

}  // namespace
}  // namespace mavo::test
