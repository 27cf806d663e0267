// Screen metrics of the window layer: the virtual screen rectangle and the monitor count.
//
// With a GUI running they come from Qt's screens; a headless run (no QGuiApplication) reports
// one 1920x1080 monitor at 0,0. Tests may replace both with SetScreenMetrics.
#pragma once

#include <vector>

namespace mavo::ui {

// Screen rectangle, right and bottom exclusive (left + width, top + height).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

int MonitorCount();
// The rectangle spanned by all monitors.
Rect VirtualScreen();
// The primary monitor's rectangle (the desktop window).
Rect DesktopRect();

// Replaces the reported monitors (the first one is the primary); an empty list restores the
// real metrics.
void SetScreenMetrics(const std::vector<Rect>& monitors);

}  // namespace mavo::ui
