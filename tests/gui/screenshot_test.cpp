// One picture of the shell with a peripheral window open after a run, left in the build
// directory's artifacts/ for a person to look at.
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <filesystem>

#include "gui_fixture.h"
#include "platform/ui/dialog.h"

namespace mavo::test {
namespace {

// The main window and every visible top-level window painted where they are on the screen.
QImage Compose(QWidget* main) {
    QRect area = main->frameGeometry();
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible()) area |= w->frameGeometry();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 44, 52));
    QPainter painter(&image);
    auto paint = [&](QWidget* w) { painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), w->grab()); };
    paint(main);
    for (QWidget* w : tops)
        if (w != main && w->isVisible()) paint(w);
    return image;
}

TEST_F(ShellTest, ScreenshotOfTheShellWithAWindowOpen) {
    if (!FirmwareBuilt("p1_pattern")) GTEST_SKIP() << "firmware not built";
    OpenShell(Options("p1_pattern"));
    shell().move(0, 0);
    QWidget* port1 = OpenFromMenu("I/O-&Ports > Port &1", "Port &1");
    ASSERT_NE(port1, nullptr);
    port1->move(560, 120);
    shell().RunCommand("PORT3 = 0xF0");
    shell().RunAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return shell().StatusText() == "Waiting for serial input"; }));
    shell().StopAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !shell().Running(); }));
    WaitUntil([] { return false; }, 200);  // let the last redraw paint

    const QImage image = Compose(&shell());
    const std::string path = ArtifactDir() + "/gui_shell.png";
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
    ASSERT_GT(std::filesystem::file_size(path), 1000u);

    // Not blank: many colours, and the window's own pixels differ from the background.
    const QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < saved.height(); y += 3)
        for (int x = 0; x < saved.width(); x += 3) colours.insert(saved.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "the picture looks blank";
    EXPECT_GE(saved.width(), port1->frameGeometry().right());
}

}  // namespace
}  // namespace mavo::test
