// A small host for the window-layer tests: SFRs, VTRs, project texts and refresh requests
// behind a HostServices table, a window table of test windows, and captured message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "core/module_state.h"
#include "core/windows.h"
#include "platform/ui/message_box.h"

namespace mavo::test {

// Creates the offscreen QApplication once per process.
QApplication& EnsureQt();
// Runs the Qt event loop until `done` or about two seconds passed.
bool ProcessUntil(const std::function<bool()>& done);

struct SfrWrite {
    uint32_t sfr;
    uint16_t mask;
    uint16_t value;
    int refreshesBefore = 0;  // refresh requests the host had received before this write
};

class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    static FakeHost& Current();

    HostServices services{};
    uint8_t sfr[256] = {};
    std::vector<SfrWrite> writes;
    int refreshRequests = 0;
    std::map<std::string, std::string> texts;  // project texts by key
    // VTRs by handle (a small integer cast to a pointer).
    std::map<VtrHandle, uint64_t> vtrs;
    std::vector<VtrHandle> vtrWrites;

    // Message boxes and beeps raised so far.
    std::vector<ui::MessageBoxRequest> boxes;
    int beeps = 0;
};

// A peripheral window that shows one edit box; counts its refreshes.
class TestWindow : public PeripheralDialog {
public:
    explicit TestWindow(PeripheralWindow* entry) : PeripheralDialog(entry, "Test Window") {}
    static constexpr int EditId = 1000;
    int refreshes = 0;
    void Refresh() override { ++refreshes; }

protected:
    void Setup() override {
        AddLabel(0, "Value:", 0, 0);
        AddEdit(EditId, 0, 1);
        AddStandardButtons();
    }
};

// A window table of `ids` test windows (each its own class instance slot), published as
// HostServices.WindowList.
class TestWindowTable {
public:
    // One window entry per id; id 0 stands for a submenu entry (no state, no callback).
    explicit TestWindowTable(const std::vector<int>& ids);
    ~TestWindowTable();
    PeripheralWindow* Entry(int dialogId);
    WindowState& State(int dialogId) { return *Entry(dialogId)->State; }
    TestWindow* Window(int dialogId);
    void Publish();

private:
    std::vector<PeripheralWindow> entries_;
    std::vector<WindowState> states_;
};

}  // namespace mavo::test
