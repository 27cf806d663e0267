// Property sheet base of the multi-page peripheral windows: every page takes the first
// page's font, and the sheet grows so that the largest page fits.
#pragma once

#include "core/windows.h"

namespace mavo {

class CQXPropSheet : public PeripheralDialog {
public:
    CQXPropSheet(PeripheralWindow* entry, const char* title);

    // Extra width and height the tab control grew by at initialisation.
    int ExtraWidth() const { return extraWidth_; }
    int ExtraHeight() const { return extraHeight_; }
    // True while any sheet is initialising.
    static bool Initialising();

protected:
    // The subclass's Setup() adds the pages; then every page is re-fonted and the tab
    // control grows to the largest page.
    bool OnInitDialog() override;

private:
    int extraWidth_ = 0;
    int extraHeight_ = 0;
};

}  // namespace mavo
