// The sample add-on (examples/addon) in firmware runs, in process and through mavo-sim, and
// the add-on module's place in every device list.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/addon/addon_fixture.h"
#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

constexpr uint32_t Wkcon = 0xE8, Wkcnt = 0xEA;

std::string SampleLine(const std::string& device = "-P52") {
    return device + " -D \"" MAVO_SAMPLE_ADDON "\"";  // the build path may hold a '-'
}

class SampleAddonFirmwareTest : public FirmwareFixture {};

// The firmware starts the add-on's timer through its SFR, takes five of its interrupts at
// 0033h and reads its counter; the pin VTR toggles once per period.
TEST_F(SampleAddonFirmwareTest, FirmwareUsesTheAddonsSfrsAndInterrupt) {
    if (!FirmwareBuilt("addon_wakeup")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("addon_wakeup", SampleLine(), 11059200));
    std::vector<std::string> trace;
    // The sink and the trace have to be in place before Run. Five periods toggle WKOUT five times,
    // hence the five lines expected below.
    runner().SetTraceSink([&](const std::string& line) { trace.push_back(line); });
    std::string error;
    ASSERT_TRUE(runner().Trace("WKOUT", &error)) << error;
    const host::RunResult r = Run(5000000);
    // The firmware has to end in its own endless jump, not by using up the 5000000 cycles it is
    // given.
    EXPECT_EQ(r.reason, host::StopReason::JumpToSelf);
    ExpectAllChecksPassed(5);
    EXPECT_EQ(X(kData), 5);
    EXPECT_EQ(X(kData + 1), 5);
    EXPECT_EQ(trace.size(), 5u);
    // A lower bound: five periods of 2000 cycles take at least 10000, so a timer that fires early
    // fails here.
    EXPECT_GE(r.cycles, 5u * 2000u);
    EXPECT_EQ(host().TakeSerialOutput("WIN"), "wake-ups 5\n");
    host().DeliverMessages();
    EXPECT_NE(host().OutputLog().find("Wake-up timer add-on on 52\n"), std::string::npos);
}

std::string Slurp(const std::string& path) {
    // A file that cannot be opened yields an empty string, so the caller sees a failed text search
    // and not an error from here.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SimRun {
    // Stays -1 when the command could not be started, and is -1 again when it did not exit
    // normally, so neither case passes for an exit code.
    int status = -1;
    std::string out, err;
};

SimRun RunSim(const std::string& params, const std::string& firmware, const std::string& scratch) {
    // stderr goes to a file and stdout through the pipe, so the tests can check them separately;
    // stdin is empty so that nothing waits for a terminal. The single quotes carry the double
    // quotes of SampleLine through the shell unchanged, which means that params and paths must not
    // contain a single quote.
    const std::string err = scratch + "/stderr.txt";
    const std::string command = std::string("'") + MAVO_SIM_PATH + "' --params '" + params +
                                "' --xtal 11059200 --cycles 5000000 '" + firmware + "' 2>'" + err + "' </dev/null";
    SimRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    // The pipe is read to its end before pclose; closing it earlier could cut off a program that
    // is still writing.
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only now, because pclose has waited for the program and its stderr file is complete.
    run.err = Slurp(err);
    return run;
}

class SampleAddonSimTest : public FirmwareFixture {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/mavo-sim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
    }
    void TearDown() override {
        FirmwareFixture::TearDown();
        // With an error_code, remove_all reports a failed clean-up there instead of throwing, and
        // the test result is unaffected.
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
    std::string scratch_;
};

TEST_F(SampleAddonSimTest, MavoSimRunsTheFirmwareWithTheAddon) {
    if (!FirmwareBuilt("addon_wakeup")) GTEST_SKIP() << "sdcc firmware not built";
    const SimRun run = RunSim(SampleLine(), FirmwarePath("addon_wakeup"), scratch_);
    EXPECT_EQ(run.status, 0) << run.err;
    // An exact comparison: stdout may hold the firmware's serial output alone, while the add-on's
    // message and the stop line belong to stderr.
    EXPECT_EQ(run.out, "wake-ups 5\n");
    EXPECT_NE(run.err.find("Wake-up timer add-on on 52"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Stopped:"), std::string::npos) << run.err;
}

TEST_F(SampleAddonSimTest, MavoSimReportsAMissingAddonAndRunsOn) {
    if (!FirmwareBuilt("uart_hello")) GTEST_SKIP() << "sdcc firmware not built";
    // The bare name is reported as ./missing.so. A missing add-on costs only a message: the exit
    // code is still 0 and the firmware's output is complete.
    const SimRun run = RunSim("-P52 -D missing.so", FirmwarePath("uart_hello"), scratch_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("The specified DLL was not found:\n./missing.so\nContinuing without specified peripheral..."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "Hello, UART\r\n");
}

// The sample add-on's own behaviour, driven as a program and the user would.
class SampleAddonTest : public ModuleFixture {};

TEST_F(SampleAddonTest, WakeupInputRaisesTheFlagAndResetClearsTheRegisters) {
    ASSERT_TRUE(Start(SampleLine()));
    ASSERT_NE(FindSymbol("WKCON"), nullptr);
    ASSERT_NE(FindSymbol("WKF"), nullptr);
    EXPECT_EQ(PeekSfr(Wkcon), 0);
    // The input alone raises bit 1 of WKCON; the timer has not been started yet.
    SetVtr("WKIN", 1);
    EXPECT_EQ(PeekSfr(Wkcon) & 0x02, 0x02);
    // Count and period are set before WKCON bit 0 starts the timer. One period of 100 cycles then
    // takes the count from 9 to 10 and WKOUT from 0 to 1.
    WriteSfr(Wkcnt, 9);
    WriteSfr(0xE9, 1);  // 100 cycles
    WriteSfr(Wkcon, 0x01);
    Advance(100);
    EXPECT_EQ(PeekSfr(Wkcnt), 10);  // counts on from the value written
    EXPECT_EQ(Vtr("WKOUT"), 1);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(Wkcon), 0);
    EXPECT_EQ(PeekSfr(Wkcnt), 0);
    EXPECT_EQ(Vtr("WKOUT"), 0);
    // Ten times the period used above, so a timer that kept running at that rate would show a
    // count.
    Advance(1000);
    EXPECT_EQ(PeekSfr(Wkcnt), 0);  // the reset stopped the timer
}

// Every device key: the add-on module comes last, so an add-on's symbols and menu entry end
// the host's lists.
class AddonDeviceListTest : public AddonFixture {};

TEST_F(AddonDeviceListTest, AddonModuleEndsEveryDeviceList) {
    static const char* const keys[] = {
        "52", "51", "51R", "51R+", "51R2H", "51R2", "52X2", "51X", "52X", "54X", "51XR", "51XC", "51XC2", "51AC2",
        "51AC3", "ATXC3", "5115", "51IC2", "51RB2", "51RC2", "51RD2", "ATRD2", "ATED2", "ATID2", "ATRE2", "ATIE2",
        "51U", "53", "54", "51W", "52W", "58", "468", "RH051", "AD812", "AD814", "AD816", "AD824", "AD831", "AD832",
        "AD834", "AD836", "AD841", "AD842", "AD843", "AD844", "AD845", "AD847", "AD848", "552", "554", "591", "652",
        "51M", "310", "320", "390", "400", "520", "530", "5240", "5250", "7651", "1200", "1210", "1211", "1212",
        "251S", "251T", "251G", "251A", "5101", "5103", "5111", "5112", "5121", "5122", "5131", "5132", "51SND1",
        "660", "669", "V660", "V662", "V664", "505", "SST5X", "SSTF5X", "S554", "S554R", "1051", "x051", "AT51",
        "AT52", "AT51R", "AT53", "8252", "8253", "uPSD33", "AT89LP2052", "AT89LP4052", "DR8051CPU", "DR8051",
        "DR8051XP", "DR80390CPU", "DR80390", "DR80390XP", "DP8051CPU", "DP8051", "DP8051XP", "DP80390CPU",
        "DP80390", "DP80390XP", "51FP1", "AN21", "FX", "FX2", "5000", "420", "550", "51G", "575", "562", "750",
        "751", "752", "558", "592", "354", "374", "issi", "SP35", "RF24E2"};
    // A key lost or added by accident stops the build.
    static_assert(std::size(keys) == 133);
    int starts = 0;
    AddProbe("last.so", [this, &starts](int event, void*) {
        if (event == VREX_EVENT_START) {
            ++starts;
            vrex.VrexDefineSFR("ADDONLAST", 0xFF, VREX_SFR_BYTE, 0);
            // Static because its address is handed over and the entry is looked at after this
            // callback has returned.
            static const VrexMenuItem item{1, "Add-on Last", nullptr, 0, 250, nullptr};
            vrex.VrexDefineMenuItem(&item);
        }
        return 1;
    });
    for (const char* key : keys) {
        // Comparing with the count from before shows that the add-on got exactly one Start for
        // this device.
        const int before = starts;
        ASSERT_TRUE(Start(std::string("-P") + key + " -D last.so")) << key;
        EXPECT_EQ(starts, before + 1) << key;
        const std::vector<const SfrDefinition*> symbols = host().Symbols();
        ASSERT_FALSE(symbols.empty()) << key;
        EXPECT_STREQ(symbols.back()->Name, "ADDONLAST") << key;
        const std::vector<const PeripheralWindow*> windows = Windows();
        ASSERT_FALSE(windows.empty()) << key;
        EXPECT_STREQ(windows.back()->MenuText, "Add-on Last") << key;
        Stop();
        // A fresh module for the next device, as for a new simulation session.
        host().Unload();
        std::string error;
        ASSERT_TRUE(host().Load(MAVO_LIBRARY_PATH, &error)) << error;
        ASSERT_EQ(host().Attach(), 1);
        // Has to follow the new Load and Attach, and precede the next Start, in which the probe
        // calls the services again.
        ResolveServices();
    }
}

}  // namespace
}  // namespace mavo::test
