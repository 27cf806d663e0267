/*
 * Connects message boxes, beeps and posted messages to Qt's event loop. The callbacks may run on
 * another thread, so they hand their work to the application object's thread through invokeMethod:
 * a box blocks its caller until the answer is back, while beeps and message delivery are queued.
 * Posts share deliveryPending, which folds a burst of them into one delivery call.
 */
#include "platform/ui/gui_sinks.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <atomic>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_message.h"

namespace mavo::ui {

namespace {

std::atomic<bool> deliveryPending{false};

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(Buttons buttons) {
    switch (buttons) {
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

Answer FromQt(int button) {
    switch (button) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Ok;
    }
}

// On the UI thread.
Answer ShowBox(const MessageBoxRequest& request) {
    const std::string& caption = request.caption.empty() ? std::string(DefaultCaption) : request.caption;
    QMessageBox box(ToQt(request.icon), QString::fromStdString(caption), QString::fromStdString(request.text),
                    ToQt(request.buttons), WindowWidget(request.owner));
    const int result = box.exec();
    // Closed by the window manager: the box's escape answer.
    if (result == 0 || result == QMessageBox::Escape) {
        // A dismissed box still needs an answer that fits its buttons: OK if that was the only
        // choice, No for Yes/No, and Cancel for the sets that have a Cancel button.
        if (request.buttons == Buttons::Ok) return Answer::Ok;
        if (request.buttons == Buttons::YesNo) return Answer::No;
        return Answer::Cancel;
    }
    return FromQt(result);
}

}  // namespace

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void InstallGuiSinks(HostLock* heldBySimulation) {
    SetMessageBoxSink([heldBySimulation](const MessageBoxRequest& request) {
        // Has to come first: a blocking queued call to the calling thread itself would deadlock.
        if (OnUiThread()) return ShowBox(request);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return Answer::Cancel;
        Answer answer = Answer::Cancel;
        // The UI thread may be waiting for this lock in a handler before it reaches the queued
        // call, so waiting with the lock held could block both threads.
        if (heldBySimulation) heldBySimulation->Leave(heldBySimulation);
        QMetaObject::invokeMethod(
            app, [&answer, &request] { answer = ShowBox(request); }, Qt::BlockingQueuedConnection);
        if (heldBySimulation) heldBySimulation->Enter(heldBySimulation);
        return answer;
    });
    SetBeepSink([] {
        if (OnUiThread()) {
            QApplication::beep();
            return;
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
    SetPostNotifier([] {
        // Just the post that turns the flag from false to true queues a call: three quick posts
        // make one event, whose delivery takes all three messages.
        if (deliveryPending.exchange(true)) return;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [] {
                    // Cleared before the delivery, not after: a message posted while handlers run
                    // then schedules a further call, where a late clear could leave it queued with
                    // no wake-up.
                    deliveryPending.store(false);
                    DeliverPostedMessages();
                },
                Qt::QueuedConnection);
    });
    // Messages posted before the GUI came up.
    if (PendingMessageCount() > 0) DeliverPostedMessages();
}

void RemoveGuiSinks() {
    SetPostNotifier({});
    SetMessageBoxSink({});
    SetBeepSink({});
    // A flag left true by a call that never ran would keep posts after the next install from
    // scheduling a delivery.
    deliveryPending.store(false);
}

}  // namespace mavo::ui
