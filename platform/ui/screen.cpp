/*
 * Answers each query from a freshly built monitor list, so a changed override or screen setup
 * shows at the next call. The list comes from the override, else from Qt's screens with the
 * primary first, else from a fixed default; it is never empty, which the front() calls rely on.
 */
#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <mutex>

namespace mavo::ui {

namespace {

std::mutex metricsMutex;
std::vector<Rect> overrideMonitors;

std::vector<Rect> Monitors() {
    {
        std::lock_guard<std::mutex> lock(metricsMutex);
        if (!overrideMonitors.empty()) return overrideMonitors;
    }
    std::vector<Rect> result;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QScreen* primary = QGuiApplication::primaryScreen();
        const QList<QScreen*> screens = QGuiApplication::screens();
        // Adds the width because QRect::right() is inclusive: a 1920 wide screen at x 0 gives 1920
        // here, where right() gives 1919.
        auto toRect = [](const QRect& r) { return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; };
        if (primary) result.push_back(toRect(primary->geometry()));
        for (QScreen* screen : screens)
            if (screen != primary) result.push_back(toRect(screen->geometry()));
    }
    if (result.empty()) result.push_back(Rect{0, 0, 1920, 1080});
    return result;
}

}  // namespace

int MonitorCount() { return static_cast<int>(Monitors().size()); }

Rect VirtualScreen() {
    const std::vector<Rect> monitors = Monitors();
    Rect r = monitors.front();
    // Monitors {0, 0, 1920, 1080} and {-1280, 0, 0, 1024} give {-1280, 0, 1920, 1080}, 3200 wide;
    // left and top can be negative.
    for (const Rect& m : monitors) {
        r.left = std::min(r.left, m.left);
        r.top = std::min(r.top, m.top);
        r.right = std::max(r.right, m.right);
        r.bottom = std::max(r.bottom, m.bottom);
    }
    return r;
}

Rect DesktopRect() { return Monitors().front(); }

void SetScreenMetrics(const std::vector<Rect>& monitors) {
    std::lock_guard<std::mutex> lock(metricsMutex);
    overrideMonitors = monitors;
}

}  // namespace mavo::ui
