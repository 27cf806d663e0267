// The start and stop sequences of the entry points, step by step, over the small device
// table of this binary and the stand-in host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/device_options.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/window_table.h"
#include "host/host.h"
#include "tests/core/core_units.h"

extern "C" int32_t EnumQx351(void* record, int32_t code);
extern "C" int32_t DllQx3Cap(int32_t code, void* argument);

namespace mavo {
namespace {

using namespace test;

std::vector<std::string> Log;
std::vector<std::string> Commands;
size_t ExpectedCommands = 2;

host::Host& Host() { return host::Host::Get(); }

int32_t (*HostExecute)(const char*, uint32_t);
int32_t RecordCommand(const char* text, uint32_t length) {
    Commands.push_back(std::string(text, length) + "/" + std::to_string(length));
    return HostExecute(text, length);
}

// The uPSD33 test module: the serial pairs of two channels and the CSIOP record.
VtrRecord SerialVtrs[] = {{"S0IN", VtrType::Word32, 0, nullptr, {}},
                          {"S0OUT", VtrType::Word32, 0, nullptr, {}},
                          {"S1IN", VtrType::Word32, 0, nullptr, {}},
                          {"S1OUT", VtrType::Word32, 0, nullptr, {}},
                          {}};

int UpsdEvent(int code) {
    HostServices& s = *Services;
    switch (code) {
    case ModuleEvent::Start:
        EXPECT_EQ(s.WindowList, nullptr);
        EXPECT_EQ(s.ResetCallback, nullptr);
        break;
    case ModuleEvent::StartComplete:
        // Hooks and serial windows are in place before the modules hear the start is complete.
        EXPECT_EQ(s.WindowList, WindowTable());
        EXPECT_EQ(s.ResetCallback, &ResetAllModules);
        EXPECT_EQ(s.UpdateWindowsCallback, &UpdateAllWindows);
        EXPECT_NE(s.NotifyCallback, nullptr);
        EXPECT_EQ(Commands.size(), ExpectedCommands);
        break;
    case ModuleEvent::Stop:
        EXPECT_EQ(WindowLayoutCalls.back(), "save");  // after the layout was saved
        break;
    }
    Log.push_back("event " + std::to_string(code));
    return 1;
}

class StartSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostServices& s = Host().Services();
        HostExecute = s.ExecuteCommand;
        s.ExecuteCommand = RecordCommand;
        ASSERT_EQ(EnumQx351(&s, EnumCode::Attach), 1);
        Upsd33 = PeripheralModule{UpsdEvent, nullptr, nullptr, SerialVtrs, nullptr, nullptr, nullptr, 0};
        Default52 = PeripheralModule{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    }
    void TearDown() override { Host().Services().ExecuteCommand = HostExecute; }

    int32_t StartWith(const char* line) {
        HostStartRecord& r = Host().StartRecord();
        std::snprintf(r.ParameterLine, sizeof(r.ParameterLine), "%s", line);
        return EnumQx351(&r, EnumCode::Start);
    }
};

TEST_F(StartSequenceTest, StartsAndStopsInOrder) {
    ASSERT_EQ(StartWith("-PuPSD33"), 1);
    EXPECT_EQ(Commands, (std::vector<std::string>{"ASSIGN WIN <S0IN >S0OUT\n/24", "ASSIGN WIN2 <S1IN >S1OUT\n/25"}));
    ASSERT_EQ(Host().SerialChannels().size(), 2u);
    EXPECT_EQ(Host().SerialChannels()[0].window, "WIN");
    EXPECT_EQ(Host().SerialChannels()[1].window, "WIN2");
    EXPECT_EQ(Log, (std::vector<std::string>{"event 1", "event 9"}));

    EXPECT_EQ(EnumQx351(nullptr, EnumCode::RestoreWindows), 1);
    EXPECT_EQ(EnumQx351(nullptr, EnumCode::Stop), 1);
    EXPECT_EQ(WindowLayoutCalls, (std::vector<std::string>{"restore", "save"}));
    EXPECT_EQ(Log.back(), "event 0");
    EXPECT_EQ(Host().Services().WindowList, nullptr);
}

TEST_F(StartSequenceTest, SinConnectsTheFirstWindow) {
    SerialVtrs[0].Name = "SIN";
    SerialVtrs[1].Name = "SOUT";
    SerialVtrs[2] = {};
    ExpectedCommands = 1;
    ASSERT_EQ(StartWith("-PuPSD33"), 1);
    EXPECT_EQ(Commands, std::vector<std::string>{"ASSIGN WIN <SIN >SOUT\n/22"});
}

TEST_F(StartSequenceTest, DeviceWithoutSerialVtrsSendsNoCommand) {
    ASSERT_EQ(StartWith("-P52"), 1);
    EXPECT_TRUE(Commands.empty());
}

// A failed start selects no device: the stop that follows sends no event and keeps the
// stored layout.
TEST_F(StartSequenceTest, StopAfterAFailedStartStoresNothing) {
    ASSERT_EQ(StartWith("-P5-2"), 0);
    EXPECT_EQ(CurrentModules, nullptr);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(WindowTable()[0].Kind, WindowKind::End);
    EXPECT_EQ(EnumQx351(nullptr, EnumCode::Stop), 1);
    EXPECT_EQ(WindowLayoutCalls, std::vector<std::string>{"save without storing"});
    EXPECT_TRUE(Log.empty());
}

// The "Mavo" text sets the CSIOP start address before the modules hear of the start, so
// before any VTR is defined.
uint32_t CsiopAtStart;
int CsiopEvent(int code) {
    if (code == ModuleEvent::Start) CsiopAtStart = CsiopVtr.Initial.Dword;
    return 1;
}

TEST_F(StartSequenceTest, OptionTextSetsTheCsiopStartAddressFirst) {
    Host().SetProjectText("Mavo", "CSIOP=0x8000");
    Upsd33.Event = CsiopEvent;
    ASSERT_EQ(StartWith("-PuPSD33"), 1);
    EXPECT_EQ(CsiopAtStart, 0x8000u);
}

TEST_F(StartSequenceTest, SetupDialogOnlyForUpsd33) {
    char buffer[32] = "";
    SetupOptionsRecord record{};
    record.OptionText = buffer;
    char upsd[] = "-PuPSD33", other[] = "-P52";
    ASSERT_EQ(DllQx3Cap(3, other), 0);
    EXPECT_EQ(DllQx3Cap(4, &record), 1);
    EXPECT_TRUE(WindowLayoutCalls.empty());
    ASSERT_EQ(DllQx3Cap(3, upsd), 1);
    EXPECT_EQ(DllQx3Cap(4, &record), 1);
    EXPECT_EQ(WindowLayoutCalls, std::vector<std::string>{"setup"});
}

}  // namespace
}  // namespace mavo
