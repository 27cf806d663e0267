// Port 1 under real firmware: reads, read-modify-write and a toggle loop on the pin VTR.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/cpu.h"
#include "host/hex_file.h"
#include "host/runner.h"
#include "tests/support/module_fixture.h"

namespace {

using mavo::Space::Xdata;

// Runs a small firmware image on the simulated CPU and follows the pins of Port 1 through the
// trace. LoadFirmware returns false just for a file it cannot open, which lets the test skip; a
// file that fails to load is recorded as a failure instead. Outside level, trace and sink are set
// up before Run, so the first change at cycle 0 is caught.
class PortFirmwareTest : public mavo::test::ModuleFixture {
protected:
    bool LoadFirmware(const std::string& name) {
        const std::string path = std::string(MAVO_FIRMWARE_DIR) + "/" + name + ".hex";
        if (!std::ifstream(path)) return false;
        std::string error;
        EXPECT_TRUE(mavo::host::LoadHexFile(path, host(), &error)) << error;
        return true;
    }
};

TEST_F(PortFirmwareTest, ToggleLoopOnP10) {
    mavo::host::Cpu cpu(host());
    if (!LoadFirmware("port_toggle")) GTEST_SKIP() << "port_toggle.hex not built (no sdcc)";
    ASSERT_TRUE(Start("-P52"));
    cpu.RefreshMemory();
    // P1.7 to P1.4 pulled low from outside before the program starts.
    mavo::host::Runner runner(host(), cpu);
    runner.At(0, "PORT1 = 0x0F");
    std::vector<std::pair<uint64_t, int>> trace;
    std::string error;
    ASSERT_TRUE(runner.Trace("PORT1", &error)) << error;
    // A line is read as cycle, name and hex value: "6 PORT1 = 0E" gives 6 and 14. Lines of another
    // form are ignored.
    runner.SetTraceSink([&](const std::string& line) {
        unsigned long long cycle = 0;
        char name[16] = {};
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "%llu %15s = %x", &cycle, name, &value) == 3 ||
            std::sscanf(line.c_str(), "%llu %15s = 0x%x", &cycle, name, &value) == 3)
            trace.emplace_back(cycle, static_cast<int>(value));
    });
    // 3000 cycles at one change per three give about 1000 trace entries, far more than the 20
    // asked for below.
    const mavo::host::RunResult result = runner.Run(3000);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.reason, mavo::host::StopReason::CycleLimit) << "pc " << result.pc;

    ASSERT_EQ(PeekMemory(Xdata | 0xFF00), 0x5A) << "the firmware reached its loop";
    EXPECT_EQ(PeekMemory(Xdata | 0xFE00), 0x0F) << "MOV A,P1 reads the pins";
    EXPECT_EQ(PeekMemory(Xdata | 0xFE01), 0x0E) << "XRL P1,#1 worked on the latch FFh, not the pins";

    // PORT1 := 0Fh, then 0Eh from the XRL, then the loop: 0Fh/0Eh alternating, one change
    // per loop of three cycles.
    std::vector<std::pair<uint64_t, int>> loop;
    for (const auto& entry : trace)
        if (entry.second == 0x0E || entry.second == 0x0F) loop.push_back(entry);
    ASSERT_GE(loop.size(), 20u);
    EXPECT_EQ(loop.size(), trace.size()) << "no other pin value appears";
    EXPECT_EQ(loop[0], std::make_pair(uint64_t{0}, 0x0F));
    EXPECT_EQ(loop[1].second, 0x0E);
    // Starts at 3, so the first gap checked is between entries 2 and 3; the earlier ones include
    // the code before the loop and need not be three cycles.
    for (size_t i = 3; i < loop.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(loop[i].second, loop[i - 1].second);
        EXPECT_EQ(loop[i].first - loop[i - 1].first, 3u);
    }
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
