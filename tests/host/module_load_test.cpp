// Loading, attaching and starting the module as the host does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cstdlib>

#include "host/host.h"
#include "tests/support/module_fixture.h"

namespace mavo::test {
namespace {

using host::Host;

TEST(ModuleLoad, BadLibrariesAreReportedNotLoaded) {
    Host& host = Host::Get();
    std::string error;
    EXPECT_FALSE(host.Load("/nonexistent/libmavo.so", &error));
    EXPECT_NE(error.find("cannot load /nonexistent/libmavo.so"), std::string::npos) << error;
    const std::string junk = "/tmp/mavo-not-a-library.so";
    std::ofstream(junk) << "not an ELF file";
    EXPECT_FALSE(host.Load(junk, &error));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
    EXPECT_FALSE(host.Loaded());
    EXPECT_EQ(host.Attach(), 0);
    EXPECT_EQ(host.Start("-P52"), 0);
    EXPECT_EQ(host.Stop(), 0);
}

TEST(ModuleLoad, LibraryWithoutTheEntryPointsIsRefused) {
    Host& host = Host::Get();
    std::string error;
    EXPECT_FALSE(host.Load("libm.so.6", &error));
    EXPECT_NE(error.find("not a peripheral module"), std::string::npos) << error;
    EXPECT_FALSE(host.Loaded());
}

class ModuleStart : public ModuleFixture {};

TEST_F(ModuleStart, StartResetsTheCpuOnceAndFillsTheStartRecord) {
    int resets = 0;
    host().SetCpuResetHook([&] { ++resets; });
    services().ProgramCounter = Space::Code | 0x1234;
    ASSERT_TRUE(Start("-P52", 11059200));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(services().ProgramCounter, Space::Code);
    EXPECT_EQ(services().XtalFrequency, 11059200u);
    EXPECT_STREQ(host().StartRecord().ParameterLine, "-P52");
    const uint32_t codeSize = host().StartRecord().CodeSize;  // packed record: copy first
    char** extra = host().StartRecord().ExtraLibraries;
    EXPECT_EQ(codeSize, 65536u);
    EXPECT_EQ(extra, nullptr);
    // A reset request from a module is performed once and cleared.
    services().Flags |= HostFlag::ResetRequest;
    EXPECT_TRUE(host().CheckResetRequest());
    EXPECT_FALSE(host().CheckResetRequest());
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(services().Flags & (HostFlag::ResetRequest | HostFlag::TriggerReset), 0u);
    EXPECT_EQ(Stop(), 1);
    host().SetCpuResetHook(nullptr);
}

// A second start in one process registers the new device afresh: nothing the first one set
// (watches of another module list, its timers) runs any more.
TEST_F(ModuleStart, RestartOnAnotherDeviceDropsTheFirstStartsWatchesAndTimers) {
    ASSERT_TRUE(Start("-P51XC"));
    WriteSfr(0x89, 0x01);  // Timer 0 in mode 1, running: a timer is pending
    WriteSfr(0x88, 0x10);
    ASSERT_NE(host().NextTimerDue(), UINT64_MAX);
    EXPECT_EQ(Stop(), 1);
    ASSERT_TRUE(Start("-P51XC2"));
    EXPECT_EQ(host().NextTimerDue(), UINT64_MAX);
    for (const char* pin : {"PORT1", "PORT3"}) SetVtr(pin, 0x00);
    WriteSfr(0xA8, 0x82);
    WriteSfr(0x88, 0x10);
    host().Advance(70000);
    EXPECT_NE(PeekSfr(0x88) & 0x20, 0) << "Timer 0 of the second start runs and overflows";
    EXPECT_EQ(Stop(), 1);
}

TEST_F(ModuleStart, OverlongParameterLineIsCutSafely) {
    std::string line = "-P52 " + std::string(5000, 'x');
    host().Start(line);
    const HostStartRecord& r = host().StartRecord();
    EXPECT_EQ(std::string(r.ParameterLine).size(), sizeof r.ParameterLine - 1);
    EXPECT_NE(host().DiagnosticLog().find("parameter line cut"), std::string::npos);
}

}  // namespace
}  // namespace mavo::test

namespace mavo::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The module stores its window layout at stop: into an opened project file, never into one
// the host refused to open.
TEST_F(ModuleStart, StopSavesTheLayoutIntoTheProjectFile) {
    char pattern[] = "/tmp/mavo-stop-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/p.mavo";
    std::string error;
    ASSERT_TRUE(host().OpenProject(path, &error)) << error;
    ASSERT_TRUE(Start("-P52"));
    EXPECT_EQ(Stop(), 1);
    const std::string saved = ReadAll(path);
    EXPECT_EQ(saved.rfind("mavo-project 1\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("DLGMavo="), std::string::npos) << saved;
}

TEST_F(ModuleStart, StopNeverWritesARefusedProjectFile) {
    char pattern[] = "/tmp/mavo-stop-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/notes.txt";
    const std::string contents = "my own notes\nDLGMavo=keep\n";
    std::ofstream(path) << contents;
    std::string error;
    ASSERT_FALSE(host().OpenProject(path, &error));
    ASSERT_TRUE(Start("-P52"));
    EXPECT_EQ(Stop(), 1);
    EXPECT_EQ(ReadAll(path), contents);
}

}  // namespace
}  // namespace mavo::test
