/*
 * Checks that work raised on another thread ends up on the UI thread once the sinks are installed.
 * A message box blocks the calling thread until it is answered there, and the simulation lock must
 * be free in the meantime. Posted messages do not wait for their delivery and arrive in the order
 * they were sent.
 */
#include "platform/ui/gui_sinks.h"

#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/ui/message_box.h"
#include "platform/ui/window_message.h"
#include "ui_fixture.h"

namespace mavo::test {
namespace {

// A HostLock over a recursive mutex, as the host's simulation lock.
struct TestLock {
    // Must stay the first member: Enter and Leave receive a pointer to it and cast that back to
    // the whole TestLock.
    HostLock lock{&Enter, &Leave};
    std::recursive_mutex mutex;
    static void Enter(HostLock* l) { reinterpret_cast<TestLock*>(l)->mutex.lock(); }
    static void Leave(HostLock* l) { reinterpret_cast<TestLock*>(l)->mutex.unlock(); }
};

class GuiSinksTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQt(); }
    void TearDown() override { ui::RemoveGuiSinks(); }
};

TEST_F(GuiSinksTest, ABoxRaisedOnTheSimulationThreadIsShownByTheUiThread) {
    TestLock simLock;
    ui::InstallGuiSinks(&simLock.lock);
    std::atomic<bool> done{false};
    // Starts as Ok so that the expected No can come only from the box. It is read after the join,
    // so it needs no atomic.
    ui::Answer answer = ui::Answer::Ok;
    QThread* boxThread = nullptr;
    QString shownText;
    std::thread simulation([&] {
        simLock.mutex.lock();  // the simulation runs inside the lock
        answer = ui::ShowMessageBox(nullptr, "Port 1 Error", "Mavo", ui::Icon::Warning, ui::Buttons::YesNo);
        simLock.mutex.unlock();
        done = true;
    });
    // The box runs its own event loop on the UI thread; a timer answers it. The UI thread
    // must be able to take the lock while the box is up.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box is up; it then simply tries again 10 ms later.
        if (!box) return;
        // Blocks the UI thread for good if the simulation thread still holds the lock while it
        // waits for its answer.
        std::lock_guard<std::recursive_mutex> held(simLock.mutex);
        boxThread = box->thread();
        shownText = box->text();
        box->button(QMessageBox::No)->click();
    });
    answerer.start(10);
    // The UI thread has to process events here. Joining straight away would leave nobody to show
    // the box that the other thread waits for.
    ASSERT_TRUE(ProcessUntil([&] { return done.load(); }));
    simulation.join();
    EXPECT_EQ(boxThread, QApplication::instance()->thread());
    EXPECT_EQ(shownText, "Port 1 Error");
    EXPECT_EQ(answer, ui::Answer::No);
}

TEST_F(GuiSinksTest, PostedMessagesAreDeliveredOnTheUiThread) {
    ui::InstallGuiSinks(nullptr);
    std::vector<uintptr_t> received;
    bool onUiThread = true;
    WindowHandle target = ui::CreateMessageTarget([&](uint32_t, uintptr_t wParam, intptr_t) {
        received.push_back(wParam);
        onUiThread = onUiThread && ui::OnUiThread();
    });
    std::thread simulation([&] {
        // wParam carries the running number, which lets the test check order as well as count.
        for (uintptr_t i = 0; i < 50; ++i) ui::PostWindowMessage(target, 1, i, 0);
    });
    // Joining before any events are processed works because posting does not wait for the
    // receiver.
    simulation.join();
    EXPECT_TRUE(ProcessUntil([&] { return received.size() == 50; }));
    EXPECT_TRUE(onUiThread);
    for (uintptr_t i = 0; i < received.size(); ++i) EXPECT_EQ(received[i], i);
    ui::DestroyMessageTarget(target);
}

}  // namespace
}  // namespace mavo::test
