// "Simulator Setup" of the uPSD33 devices: the start address of the PSD's CSIOP block.
#pragma once

#include "core/host_interface.h"
#include "platform/ui/dialog.h"

namespace mavo {

class CSetup_UPSD : public ui::Dialog {
public:
    // `csiop` is the CSIOP VTR record; its initial value is shown and, on OK, replaced.
    explicit CSetup_UPSD(VtrRecord* csiop);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    VtrRecord* csiop_;
};

// Shows the dialog modally for the CSIOP record; closed with OK, the new value becomes the
// record's initial value and "CSIOP=%i" of it is written into `optionBuffer` (at most 17
// characters and the terminating zero). Answers true when closed with OK.
bool ShowSimulatorSetup(VtrRecord* csiop, char* optionBuffer);

}  // namespace mavo
