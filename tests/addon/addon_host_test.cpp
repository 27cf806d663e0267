// Loading add-on libraries and the events they receive.
#include <cstdio>
#include <cstring>

#include "tests/addon/addon_fixture.h"

namespace mavo::test {
namespace {

constexpr const char* NotFound = "The specified DLL was not found:\n%s\nContinuing without specified peripheral...";
constexpr const char* Incomplete = "The specified DLL is not complete:\n%s\nContinuing without specified peripheral...";

std::string Format(const char* format, const std::string& path) {
    char text[2048];
    std::snprintf(text, sizeof text, format, path.c_str());
    return text;
}

// The event codes are what built add-ons were compiled against: their values never move.
constexpr VrexLibraryEvent EventCodes[] = {VREX_EVENT_CPU,           VREX_EVENT_START,         VREX_EVENT_STOP,
                                           VREX_EVENT_RESET,         VREX_EVENT_CLOCK_CHANGING,
                                           VREX_EVENT_CLOCK_CHANGED, VREX_EVENT_HOST_RESET,   VREX_EVENT_NOTIFY};
static_assert([] {
    for (int i = 0; i < 8; ++i)
        if (EventCodes[i] != i) return false;
    return true;
}());

class AddonHostTest : public AddonFixture {};

TEST_F(AddonHostTest, StartCallsCpuCheckThenDefinitionWithTheStartTable) {
    uint32_t cpu = 0;
    const VrexStartInfo* start = nullptr;
    Probe& p = AddProbe("a.so", [&](int event, void* argument) {
        if (event == VREX_EVENT_CPU) cpu = *static_cast<uint32_t*>(argument);
        if (event == VREX_EVENT_START) start = static_cast<const VrexStartInfo*>(argument);
        return 1;
    });
    services().HostInfoWord = 0x1234;
    host().StartRecord().TargetInfoWord = 0x5678;
    ASSERT_TRUE(Start("-P51 -D a.so"));
    ASSERT_GE(p.Events().size(), 2u);
    EXPECT_EQ(p.Events()[0], VREX_EVENT_CPU);
    EXPECT_EQ(p.Events()[1], VREX_EVENT_START);
    EXPECT_EQ(cpu, 8051u);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start->DeviceKey, "51");
    EXPECT_STREQ(start->ParameterLine, "-P51 -D a.so");
    EXPECT_EQ(start->HostInfo, 0x1234u);
    EXPECT_EQ(start->TargetInfo, 0x5678u);
    EXPECT_EQ(start->TargetInfoBlock, host().StartRecord().TargetInfoBlock);
    EXPECT_EQ(start->MainWindow, services().MainWindow);

    const VrexInfo* info = vrex.VrexGetExtInfo();
    EXPECT_EQ(info->Size, 12u);
    EXPECT_EQ(info->StartRecord, &host().StartRecord());
    EXPECT_EQ(info->Services, &services());
    EXPECT_EQ(&info->Start, start);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AddonHostTest, CpuFamilyOneIsAnnouncedAs80251) {
    uint32_t cpu = 0;
    AddProbe("a.so", [&](int event, void* argument) {
        if (event == VREX_EVENT_CPU) cpu = *static_cast<uint32_t*>(argument);
        return 1;
    });
    services().CpuFamily = 1;  // after the attach, which wants family 0
    ASSERT_TRUE(Start("-P52 -D a.so"));
    EXPECT_EQ(cpu, 80251u);
}

// Stop sends code 2 once to every loaded library, also to one that declined at code 0, and
// a library that declined gets no code 1.
TEST_F(AddonHostTest, StopReachesEveryLoadedLibraryOnce) {
    Probe& declines = AddProbe("declines.so", [](int event, void*) { return event == VREX_EVENT_CPU ? 0 : 1; });
    Probe& fails = AddProbe("fails.so", [](int event, void*) { return event == VREX_EVENT_START ? 0 : 1; });
    Probe& accepts = AddProbe("accepts.so");
    ASSERT_TRUE(Start("-P52 -D declines.so -D fails.so -D accepts.so"));
    EXPECT_EQ(declines.CountOf(VREX_EVENT_START), 0);
    EXPECT_EQ(fails.CountOf(VREX_EVENT_START), 1);
    EXPECT_EQ(accepts.CountOf(VREX_EVENT_START), 1);
    Stop();
    for (const Probe* p : {&declines, &fails, &accepts}) {
        EXPECT_EQ(p->CountOf(VREX_EVENT_STOP), 1) << p->path;
        EXPECT_EQ(p->Events().back(), VREX_EVENT_STOP) << p->path;
    }
    // Freed: a second stop reaches none of them.
    Stop();
    EXPECT_EQ(accepts.CountOf(VREX_EVENT_STOP), 1);
}

// A library whose definition fails loses its interrupt sources, watches, timers and menu
// items; its SFRs and VTRs stay. The first library's entries are untouched.
TEST_F(AddonHostTest, DeclinedDefinitionRollsBackToTheLibrariesBefore) {
    VrexTimer* droppedTimer = nullptr;
    auto source = [](uint32_t vector, uint32_t sfr) {
        VrexInterrupt s{};
        s.Vector = vector;
        s.Name = "Probe";
        s.Request = {sfr, 0x01, "REQ"};
        s.Enable = {sfr, 0x02, "EN"};
        return s;
    };
    AddProbe("first.so", [&](int event, void*) {
        if (event != VREX_EVENT_START) return 1;
        const VrexInterrupt s = source(0x43, 0xE8);
        EXPECT_EQ(vrex.VrexDeclareInterrupt(&s), 1);
        return 1;
    });
    AddProbe("second.so", [&](int event, void*) {
        if (event != VREX_EVENT_START) return 1;
        const VrexInterrupt a = source(0x4B, 0xF8), b = source(0x53, 0xF8);
        EXPECT_EQ(vrex.VrexDeclareInterrupt(&a), 1);
        EXPECT_EQ(vrex.VrexDeclareInterrupt(&b), 1);
        EXPECT_EQ(vrex.VrexDefineSFR("PRBF8", 0xF8, VREX_SFR_BYTE, 0), 1u);
        EXPECT_NE(vrex.VrexDefineVTR("PRBVTR", VREX_VTR_BYTE, 7), nullptr);
        EXPECT_EQ(vrex.VrexSetWatchOnSFR(0xF9, [] {}, VREX_WATCH_WRITE), 1);
        const VrexMenuItem item{1, "Probe Window", nullptr, 0, 0, nullptr};
        EXPECT_EQ(vrex.VrexDefineMenuItem(&item), 1);
        droppedTimer = vrex.VrexCreateTimer([] {});
        EXPECT_EQ(vrex.VrexSetTimer(droppedTimer, 100), 1);
        return 0;
    });
    const size_t timersBefore = host().PendingTimerCount();
    ASSERT_TRUE(Start("-P52 -D first.so -D second.so"));

    EXPECT_NE(FindSymbol("PRBF8"), nullptr);
    EXPECT_TRUE(HasVtr("PRBVTR"));
    EXPECT_EQ(Vtr("PRBVTR"), 7);
    EXPECT_EQ(host().SfrWatchCount(0xF9, WatchAccess::Write), 0u);
    EXPECT_EQ(host().SfrWatchCount(0xF8, WatchAccess::Write), 0u);  // no interrupt SFR of it
    EXPECT_EQ(FindWindow("Probe Window"), nullptr);
    EXPECT_EQ(vrex.VrexSetTimer(droppedTimer, 100), 0);  // no longer a timer of the table
    EXPECT_LE(host().PendingTimerCount(), timersBefore + 1);  // the dropped timer was cancelled

    // Only the first library's source is in the list: it is taken, the others never request.
    WriteSfr(0xA8, 0x80);  // EA
    WriteSfr(0xF8, 0x03);
    bool taken = false;
    for (int i = 0; i < 2; ++i) {  // past the instruction that follows the IE write
        InterruptCheck(&taken);
        EXPECT_FALSE(taken);
    }
    WriteSfr(0xE8, 0x03);
    EXPECT_TRUE(InterruptCheck(&taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x43u);
}

// A file that is there but no loadable library counts as not found.
TEST_F(AddonHostTest, MissingLibraryIsReportedAndTheStartGoesOn) {
    Probe& p = AddProbe("present.so");
    std::FILE* broken = std::fopen((ScratchDir() + "/broken.so").c_str(), "w");
    ASSERT_NE(broken, nullptr);
    std::fputs("not a library\n", broken);
    std::fclose(broken);
    ASSERT_TRUE(Start("-P52 -D absent.so -D broken.so -D present.so"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Format(NotFound, ScratchDir() + "/absent.so"));
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(boxes[1].text, Format(NotFound, ScratchDir() + "/broken.so"));
    EXPECT_EQ(p.CountOf(VREX_EVENT_START), 1);
    EXPECT_TRUE(HasVtr("PORT1"));
}

TEST_F(AddonHostTest, LibraryWithoutEntryIsReportedAsIncompleteAndFreed) {
    const std::string path = ScratchDir() + "/incomplete.so";
    std::filesystem::copy_file(MAVO_INCOMPLETE_ADDON, path);
    ASSERT_TRUE(Start("-P52 -D incomplete.so"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Format(Incomplete, path));
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
}

// Relative names are looked for in the directory of the base path; absolute names and
// names written with a drive letter or a leading backslash are taken as they stand.
TEST_F(AddonHostTest, LibraryNamesResolveAgainstTheBaseDirectory) {
    std::filesystem::create_directory(ScratchDir() + "/sub");
    Probe& nested = AddProbe("sub/nested.so");
    Probe& absolute = AddProbe("absolute.so");
    // A '-' within a word needs quotes (the scratch directory has one).
    const std::string line =
        "-P52 -D sub/nested.so -D \"" + absolute.path + "\" -D C:\\lib\\x.dll -D \\\\server\\y.dll";
    ASSERT_TRUE(Start(line));
    EXPECT_EQ(nested.CountOf(VREX_EVENT_START), 1);
    EXPECT_EQ(absolute.CountOf(VREX_EVENT_START), 1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, Format(NotFound, "C:\\lib\\x.dll"));
    EXPECT_EQ(boxes[1].text, Format(NotFound, "\\\\server\\y.dll"));
}

TEST_F(AddonHostTest, ExtraLibrariesOfTheStartRecordFollowTheParameterLine) {
    std::vector<std::string> order;
    AddProbe("extra.so", [&](int event, void*) {
        if (event == VREX_EVENT_START) order.push_back("extra");
        return 1;
    });
    AddProbe("first.so", [&](int event, void*) {
        if (event == VREX_EVENT_START) order.push_back("first");
        return 1;
    });
    host().SetExtraLibraries({"extra.so"});
    ASSERT_TRUE(Start("-P52 -D first.so"));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "extra"}));
}

TEST_F(AddonHostTest, ResetsClockChangesAndNotificationsAreRelayed) {
    void* notified = nullptr;
    Probe& p = AddProbe("a.so", [&](int event, void* argument) {
        if (event == VREX_EVENT_NOTIFY) notified = argument;
        return 1;
    });
    ASSERT_TRUE(Start("-P51X -D a.so"));
    EXPECT_EQ(p.CountOf(VREX_EVENT_RESET), 1);  // the host resets the CPU once after the start
    host().ResetCpu();
    EXPECT_EQ(p.CountOf(VREX_EVENT_RESET), 2);
    services().ResetCallback(0);
    EXPECT_EQ(p.CountOf(VREX_EVENT_HOST_RESET), 1);
    EXPECT_EQ(p.CountOf(VREX_EVENT_RESET), 2);
    ASSERT_NE(services().NotifyCallback, nullptr);
    services().NotifyCallback(5);
    EXPECT_EQ(p.Events().back(), VREX_EVENT_NOTIFY);
    EXPECT_EQ(reinterpret_cast<intptr_t>(notified), 5);

    WriteSfr(0x8F, 0x01);  // CKCON.X2: the core changes the clock
    const std::vector<int> events = p.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], VREX_EVENT_CLOCK_CHANGING);
    EXPECT_EQ(events.back(), VREX_EVENT_CLOCK_CHANGED);
}

// A CPU reset cancels the add-on timers before the libraries hear of it.
TEST_F(AddonHostTest, ResetCancelsArmedTimers) {
    static int fired = 0;
    VrexTimer* timer = nullptr;
    AddProbe("a.so", [&](int event, void*) {
        if (event == VREX_EVENT_START) timer = vrex.VrexCreateTimer([] { ++fired; });
        return 1;
    });
    ASSERT_TRUE(Start("-P52 -D a.so"));
    ASSERT_EQ(vrex.VrexSetTimer(timer, 500), 1);
    host().ResetCpu();
    Advance(1000);
    EXPECT_EQ(fired, 0);
    ASSERT_EQ(vrex.VrexSetTimer(timer, 500), 1);
    Advance(499);
    EXPECT_EQ(fired, 0);
    Advance(1);
    EXPECT_EQ(fired, 1);
}

// Add-on timers stop and a registered exec callback is withdrawn before the libraries go.
TEST_F(AddonHostTest, StopLeavesTheHostNothingOfTheFreedLibraries) {
    VrexTimer* timer = nullptr;
    AddProbe("a.so", [&](int event, void*) {
        if (event == VREX_EVENT_START) {
            timer = vrex.VrexCreateTimer([] {});
            vrex.VrexRegisterExecCallBack([] {});
        }
        return 1;
    });
    ASSERT_TRUE(Start("-P52 -D a.so"));
    EXPECT_NE(services().ExecCallback, nullptr);
    const size_t before = host().PendingTimerCount();
    ASSERT_EQ(vrex.VrexSetTimer(timer, 1000), 1);
    EXPECT_EQ(host().PendingTimerCount(), before + 1);
    Stop();
    EXPECT_EQ(services().ExecCallback, nullptr);
    EXPECT_LE(host().PendingTimerCount(), before);
}

// The tables are rebuilt at every start: the second session defines its SFR anew.
TEST_F(AddonHostTest, RestartRebuildsTheTables) {
    std::vector<uint32_t> answers;
    AddProbe("a.so", [&](int event, void*) {
        if (event == VREX_EVENT_START) {
            answers.push_back(vrex.VrexDefineSFR("PRBX", 0xF9, VREX_SFR_BYTE, 0));
            answers.push_back(vrex.VrexDefineSFR("PRBX", 0xF9, VREX_SFR_BYTE, 0));
        }
        return 1;
    });
    ASSERT_TRUE(Start("-P52 -D a.so"));
    Stop();
    ASSERT_TRUE(Start("-P52 -D a.so"));
    EXPECT_EQ(answers, (std::vector<uint32_t>{1, 0xF9, 1, 0xF9}));
    EXPECT_NE(FindSymbol("PRBX"), nullptr);
}

}  // namespace
}  // namespace mavo::test
