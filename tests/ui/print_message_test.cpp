/*
 * Checks PrintMessage with a message target registered as the host's main window. PrintMessage
 * only queues a text; the fixture's handler sees it once a test calls ui::DeliverPostedMessages,
 * and records it in a list. The text travels as a raw pointer in lParam, and the handler that
 * receives it has to free it.
 */
#include "core/print_message.h"

#include <cstdlib>
#include <thread>

#include "platform/ui/window_message.h"
#include "ui_fixture.h"

namespace mavo::test {
namespace {

struct Printed {
    uint32_t message;
    uintptr_t wParam;
    std::string text;
};

class PrintMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = ui::CreateMessageTarget([this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            char* text = reinterpret_cast<char*>(lParam);
            printed.push_back({message, wParam, text});
            // The push_back above has already copied the characters into a std::string, so the
            // block can go now.
            std::free(text);
        });
        host.services.MainWindow = target;
    }
    void TearDown() override {
        // Runs while the target still exists, so texts left in the queue reach the handler and are
        // freed there.
        ui::DeliverPostedMessages();
        ui::DestroyMessageTarget(target);
    }
    FakeHost host;
    WindowHandle target = nullptr;
    std::vector<Printed> printed;
};

TEST_F(PrintMessageTest, PostsTheFormattedTextToTheMainWindow) {
    PrintMessage("Timer %d: %s\n", 2, "overflow");
    EXPECT_TRUE(printed.empty());  // posted, not printed inline
    ui::DeliverPostedMessages();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].message, 0x4711u);
    EXPECT_EQ(printed[0].wParam, 12u);
    EXPECT_EQ(printed[0].text, "Timer 2: overflow\n");
}

TEST_F(PrintMessageTest, ABurstFromAnotherThreadKeepsEveryText) {
    std::thread simulation([] {
        for (int i = 0; i < 200; ++i) PrintMessage("message %03d", i);
    });
    // After the join all 200 calls have returned, so a text missing below was lost and not merely
    // late.
    simulation.join();
    ui::DeliverPostedMessages();
    ASSERT_EQ(printed.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "message %03d", i);
        EXPECT_EQ(printed[i].text, expected);
    }
}

TEST_F(PrintMessageTest, LongTextsAreCutAt1023Characters) {
    const std::string longText(5000, 'x');
    PrintMessage("%s", longText.c_str());
    ui::DeliverPostedMessages();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].text, std::string(1023, 'x'));
}

TEST_F(PrintMessageTest, TextsForAGoneWindowAreDroppedAndFreed) {
    PrintMessage("lost");
    ui::DestroyMessageTarget(target);
    ui::DeliverPostedMessages();  // no handler: the text is freed (LeakSanitizer would tell)
    EXPECT_TRUE(printed.empty());
    // Keeps TearDown from destroying the same handle a second time.
    target = nullptr;
}

}  // namespace
}  // namespace mavo::test
