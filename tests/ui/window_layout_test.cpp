/*
 * Checks how the window layout is saved to and restored from the project text DLGMavo. Each window
 * has one group of the form (id=left,top,right,bottom,open), written in table order. Tests put a
 * text into the fake host or let SaveWindowLayout produce it, then look at the WindowState records
 * and at which windows exist. The screen size is fixed for each test, since restored rectangles
 * are moved to fit it.
 */
#include <QWidget>

#include "core/window_layout.h"
#include "platform/ui/screen.h"
#include "ui_fixture.h"

namespace mavo::test {
namespace {

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQt();
        ui::SetScreenMetrics({{0, 0, 1920, 1080}});
    }
    void TearDown() override { ui::SetScreenMetrics({}); }

    // Opens the window through its menu callback and gives it the frame rectangle.
    void OpenAt(TestWindowTable& table, int id, int left, int top, int right, int bottom) {
        PeripheralWindow* entry = table.Entry(id);
        entry->Open(entry);
        QWidget* w = table.Window(id)->Window();
        ASSERT_NE(w, nullptr);
        // Qt sizes a widget without its frame while the layout stores the outer rectangle, so the
        // frame's share is subtracted. With a frame of 10 by 30, an outer size of 400 by 320 needs
        // an inner size of 390 by 290.
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        w->resize(right - left - frame.width(), bottom - top - frame.height());
        w->move(left, top);
    }

    const std::string& Stored() { return host.texts["DLGMavo"]; }
    FakeHost host;
};

TEST_F(WindowLayoutTest, StopStoresOneGroupPerWindowAndClosesThem) {
    TestWindowTable table({98, 82});
    OpenAt(table, 98, 120, 80, 520, 400);
    SaveWindowLayout();
    // Window 82 was never opened, so it is stored with its initial -1 values and an open mark of
    // 0.
    EXPECT_EQ(Stored(), "(98=120,80,520,400,1)(82=-1,-1,-1,-1,0)");
    EXPECT_EQ(table.State(98).Window, nullptr);
    EXPECT_EQ(table.Window(98), nullptr);
    EXPECT_EQ(host.services.WindowList, nullptr);
}

TEST_F(WindowLayoutTest, StopAfterFailedStartKeepsTheStoredLayout) {
    host.texts["DLGMavo"] = "(98=1,2,3,4,1)";
    TestWindowTable table({98});
    // With false the text stays as it was, but the window list is still withdrawn.
    SaveWindowLayout(false);
    EXPECT_EQ(Stored(), "(98=1,2,3,4,1)");
    EXPECT_EQ(host.services.WindowList, nullptr);
}

TEST_F(WindowLayoutTest, EveryGroupIsStoredWhateverTheTextLength) {
    std::vector<int> ids;
    // 59 ids stay within the 64 instance slots. Each group takes 59 characters, seven for the id
    // and eleven for each coordinate, so the full text has 3481.
    for (int i = 0; i < 59; ++i) ids.push_back(1000000 + i);
    TestWindowTable table(ids);
    for (int id : ids) {
        WindowState& s = table.State(id);
        s.Rect[0] = -1999999999;
        s.Rect[1] = -1999999999;
        s.Rect[2] = -1999999999;
        s.Rect[3] = -1999999999;
    }
    SaveWindowLayout();
    EXPECT_GT(Stored().size(), 1800u);
    EXPECT_NE(Stored().find("(1000058=-1999999999,-1999999999,-1999999999,-1999999999,0)"), std::string::npos);
}

TEST_F(WindowLayoutTest, RestoreReopensMarkedWindowsInsideTheScreen) {
    host.texts["DLGMavo"] = "(98=-50,10,350,310,1)(82=-1,-1,-1,-1,0)";
    TestWindowTable table({98, 82});
    RestoreWindowLayout();
    ASSERT_NE(table.Window(98), nullptr);
    EXPECT_EQ(table.Window(82), nullptr);
    const WindowState& s = table.State(98);
    // The stored rectangle starts at -50, so it moves right by 50: 350 becomes 400 and the width
    // of 400 is kept. The vertical values already fit.
    EXPECT_EQ(s.Rect[0], 0);
    EXPECT_EQ(s.Rect[1], 10);
    EXPECT_EQ(s.Rect[2], 400);
    EXPECT_EQ(s.Rect[3], 310);
    EXPECT_EQ(table.Window(98)->WindowRect().left, 0);
    EXPECT_EQ(table.Window(98)->WindowRect().top, 10);
    // A rectangle of -1 values means no saved position and is not moved to 0.
    EXPECT_EQ(table.State(82).Rect[0], -1);
}

struct ClampCase {
    const char* name;
    std::vector<ui::Rect> monitors;
    int in[4];
    int out[4];
};

// A rectangle that is too large ends up aligned to the right and bottom edges: -10..2010 is 2020
// wide, so with its right edge at 1920 its left edge is -100. With a second monitor on the left
// the screen begins at -1280, and -1300..-900 becomes -1280..-880. In the last case keeping the
// width would need a left edge below the int range, so it stops at the smallest int.
TEST_F(WindowLayoutTest, RectanglesAreMovedIntoTheVirtualScreenKeepingTheirSize) {
    const ClampCase cases[] = {
        {"inside", {{0, 0, 1920, 1080}}, {100, 100, 500, 400}, {100, 100, 500, 400}},
        {"beyond right", {{0, 0, 1920, 1080}}, {1620, 50, 2020, 350}, {1520, 50, 1920, 350}},
        {"beyond bottom", {{0, 0, 1920, 1080}}, {10, 1000, 110, 1200}, {10, 880, 110, 1080}},
        {"above top", {{0, 0, 1920, 1080}}, {10, -30, 110, 70}, {10, 0, 110, 100}},
        {"larger than screen", {{0, 0, 1920, 1080}}, {-10, -10, 2010, 1110}, {-100, -40, 1920, 1080}},
        {"no saved position", {{0, 0, 1920, 1080}}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"second monitor left", {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}, {-1300, 20, -900, 320},
         {-1280, 20, -880, 320}},
        {"huge numbers", {{0, 0, 1920, 1080}}, {-2147483647, 0, 2147483647, 10}, {-2147483647 - 1, 0, 1920, 10}},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui::SetScreenMetrics(c.monitors);
        char text[128];
        // The open mark is 0, so only the stored rectangle changes and no window is created.
        std::snprintf(text, sizeof text, "(82=%d,%d,%d,%d,0)", c.in[0], c.in[1], c.in[2], c.in[3]);
        host.texts["DLGMavo"] = text;
        // A new table for each case starts again from -1 values, so nothing carries over from the
        // case before.
        TestWindowTable table({82});
        RestoreWindowLayout();
        const WindowState& s = table.State(82);
        EXPECT_EQ(std::vector<int>(s.Rect, s.Rect + 4), std::vector<int>(c.out, c.out + 4));
        EXPECT_EQ(table.Window(82), nullptr);
    }
}

// An unknown id is well-formed text, so reading goes on after it, unlike after a group that fails
// to parse.
TEST_F(WindowLayoutTest, GroupOfAnUnknownIdIsSkippedAndLaterGroupsApply) {
    host.texts["DLGMavo"] = "(98=10,10,110,110,1)(77=5,5,50,50,1)(82=20,20,120,120,1)";
    TestWindowTable table({98, 82});
    RestoreWindowLayout();
    EXPECT_NE(table.Window(98), nullptr);
    EXPECT_NE(table.Window(82), nullptr);
    EXPECT_EQ(table.State(82).Rect[0], 20);
}

// Submenu entries carry dialog id 0 and no state: a group for id 0 finds no window and
// the groups after it still apply.
TEST_F(WindowLayoutTest, GroupForASubmenuIdIsSkipped) {
    host.texts["DLGMavo"] = "(0=5,5,50,50,1)(98=10,10,110,110,1)";
    TestWindowTable table({0, 98});
    RestoreWindowLayout();
    ASSERT_NE(table.Window(98), nullptr);
    EXPECT_EQ(table.State(98).Rect[0], 10);
}

struct MalformedCase {
    const char* text;
    bool applies98;  // the group of 98 took effect
    bool applies82;
};

// Text before the first bracket is skipped, and groups read before an error stay in effect. The
// first group that cannot be read ends the work: after (82=x) even a correct group for 82 is
// ignored. A number too large for an int and a blank after the equals sign count as errors, while
// a missing closing bracket after the open mark does not.
TEST_F(WindowLayoutTest, MalformedTextsRestoreWhatParsedAndIgnoreTheRest) {
    const MalformedCase cases[] = {
        {"", false, false},
        {"garbage", false, false},
        {"((((((", false, false},
        {"98=10,10,110,110,1)", false, false},
        {"(98=10,10,110,110,1)(82=5,6", true, false},
        {"(98=10,10,110,110,1)(82=1;2,3,4,1)", true, false},
        {"(98=10,10,110,110,1)(82=99999999999,2,3,4,1)", true, false},
        {"(98=10,10,110,110,1)(82=x)(82=20,20,120,120,1)", true, false},
        {"(98=10,10,110,110,1(82=20,20,120,120,1)", true, true},
        {"(98= 10, 10, 110, 110, 1)", true, false},
        {"junk(98=10,10,110,110,1)junk", true, false},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.text);
        host.texts["DLGMavo"] = c.text;
        TestWindowTable table({98, 82});
        RestoreWindowLayout();
        EXPECT_EQ(table.Window(98) != nullptr, c.applies98);
        EXPECT_EQ(table.Window(82) != nullptr, c.applies82);
        // 98 either took the 10 from its group or still has the initial -1.
        EXPECT_EQ(table.State(98).Rect[0], c.applies98 ? 10 : -1);
    }
}

// The key is missing here, for which the fake host returns nullptr and not an empty text.
TEST_F(WindowLayoutTest, NoStoredLayoutOpensNothing) {
    TestWindowTable table({98});
    RestoreWindowLayout();
    EXPECT_EQ(table.Window(98), nullptr);
}

TEST_F(WindowLayoutTest, StopThenRestoreReopensTheOpenWindowsWhereTheyWere) {
    {
        TestWindowTable table({98, 82, 40, 41});
        OpenAt(table, 98, 100, 100, 300, 250);
        OpenAt(table, 40, 400, 300, 600, 500);
        OpenAt(table, 41, 700, 100, 900, 300);
        SaveWindowLayout();
    }
    EXPECT_EQ(Stored(), "(98=100,100,300,250,1)(82=-1,-1,-1,-1,0)(40=400,300,600,500,1)(41=700,100,900,300,1)");
    TestWindowTable table({98, 82, 40, 41});
    RestoreWindowLayout();
    // Window 82 was closed when the layout was saved and has to stay closed.
    for (int id : {98, 40, 41}) ASSERT_NE(table.Window(id), nullptr) << id;
    EXPECT_EQ(table.Window(82), nullptr);
    EXPECT_EQ(table.Window(40)->WindowRect().left, 400);
    EXPECT_EQ(table.Window(40)->WindowRect().top, 300);
}

}  // namespace
}  // namespace mavo::test
