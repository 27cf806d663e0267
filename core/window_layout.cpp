#include "core/window_layout.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/module_state.h"
#include "platform/ui/screen.h"

namespace mavo {

namespace {

constexpr const char* LayoutKey = "DLGMavo";

// Calls `fn` for every entry of the published window table that has a state.
template <class Fn>
void ForEachWindow(Fn fn) {
    if (!Services) return;
    for (PeripheralWindow* entry = Services->WindowList; entry && entry->Kind != WindowKind::End; ++entry)
        if (entry->State) fn(entry);
}

// One signed decimal number as "%d" reads it: leading white space, a sign, digits.
// Values outside the int range make the group malformed.
bool ReadInt(const char*& p, int& out) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(start, &end, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    p = end;
    return true;
}

bool Expect(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

// "(%d=%d,%d,%d,%d,%d" at p (p just after the "("): true when all six numbers read.
bool ReadGroup(const char* p, int v[6]) {
    if (!ReadInt(p, v[0]) || !Expect(p, '=')) return false;
    for (int i = 1; i < 6; ++i) {
        if (!ReadInt(p, v[i])) return false;
        if (i < 5 && !Expect(p, ',')) return false;
    }
    return true;
}

int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// Moves the rectangle into the screen keeping its size; a rectangle larger than the
// screen ends aligned to the right and bottom edges.
void ClampIntoScreen(int rect[4], const ui::Rect& screen) {
    int64_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    if (left < screen.left) {
        right += screen.left - left;
        left = screen.left;
    }
    if (top < screen.top) {
        bottom += screen.top - top;
        top = screen.top;
    }
    if (right > screen.right) {
        left += screen.right - right;
        right = screen.right;
    }
    if (bottom > screen.bottom) {
        top += screen.bottom - bottom;
        bottom = screen.bottom;
    }
    rect[0] = Saturate(left);
    rect[1] = Saturate(top);
    rect[2] = Saturate(right);
    rect[3] = Saturate(bottom);
}

}  // namespace

void SaveWindowLayout(bool store) {
    if (!Services) return;
    ForEachWindow([](PeripheralWindow* entry) {
        WindowState* state = entry->State;
        state->Reopen = 0;
        if (state->Window) {
            if (state->Close) state->Close(state);
            state->Reopen = 1;
        }
    });
    if (store) {
        std::string text;
        ForEachWindow([&text](PeripheralWindow* entry) {
            const WindowState* s = entry->State;
            char group[80];
            std::snprintf(group, sizeof group, "(%d=%d,%d,%d,%d,%d)", entry->DialogId, s->Rect[0], s->Rect[1],
                          s->Rect[2], s->Rect[3], s->Reopen);
            text += group;
        });
        if (Services->Request) {
            TargetKeyText keyText{LayoutKey, text.c_str()};
            Services->Request(HostRequest::SetTargetKey, &keyText);
        }
    }
    Services->WindowList = nullptr;
}

void RestoreWindowLayout() {
    if (!Services || !Services->Request || !Services->WindowList) return;
    const char* text =
        static_cast<const char*>(Services->Request(HostRequest::GetTargetKey, const_cast<char*>(LayoutKey)));
    if (!text) return;
    // Copy the text: the host keeps it valid only until it has been parsed, and opening
    // windows may call the host.
    const std::string layout(text);

    const ui::Rect screen = ui::MonitorCount() > 1 ? ui::VirtualScreen() : ui::DesktopRect();
    for (const char* p = layout.c_str(); (p = std::strchr(p, '(')) != nullptr;) {
        ++p;
        int v[6];
        if (!ReadGroup(p, v)) break;
        int rect[4] = {v[1], v[2], v[3], v[4]};
        if (rect[0] != -1) ClampIntoScreen(rect, screen);
        for (PeripheralWindow* entry = Services->WindowList; entry->Kind != WindowKind::End; ++entry) {
            if (!entry->State || entry->DialogId != v[0]) continue;
            entry->State->Reopen = v[5];
            std::copy(rect, rect + 4, entry->State->Rect);
            break;
        }
    }

    ForEachWindow([](PeripheralWindow* entry) {
        // An open window stays open: its callback would toggle it closed.
        if (entry->State->Reopen == 1 && !entry->State->Window && entry->Open) entry->Open(entry);
    });
}

}  // namespace mavo
