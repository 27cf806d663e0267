/*
 * Plays the user's part on Qt controls: each input helper changes a control, triggers its handler,
 * lets Qt process pending events and then refreshes the windows, so a test can read the result at
 * once.
 */
#include "tests/support/window_driver.h"

#include <QFocusEvent>

#include "host/host.h"

namespace mavo::test {

QApplication& TestApplication() {
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "mavo_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

QWidget* OpenWindow(const PeripheralWindow* entry, const char* caption) {
    if (!entry || !entry->Open) return nullptr;
    entry->Open(const_cast<PeripheralWindow*>(entry));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == caption) return w;
    return nullptr;
}

void RefreshWindows() {
    HostServices& services = host::Host::Get().Services();
    if (services.UpdateWindowsCallback) services.UpdateWindowsCallback();
}

// Setting the text alone does not leave the box, so a focus-out event is sent to it directly; the
// widget need not hold the focus.
void TypeInto(QLineEdit* edit, const char* text) {
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    QApplication::processEvents();
    RefreshWindows();
}

void ClickButton(QAbstractButton* button) {
    button->click();
    QApplication::processEvents();
    RefreshWindows();
}

void PickItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
    RefreshWindows();
}

}  // namespace mavo::test
