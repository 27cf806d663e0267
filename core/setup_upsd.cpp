/*
 * Lets the user edit the CSIOP start address in a modal dialog that works directly on the caller's
 * record. The record changes only when OK is pressed with a valid entry; the option text is then
 * built from it, so cancelling leaves both untouched.
 */
#include "core/setup_upsd.h"

#include <cstdio>

#include "core/edit_helpers.h"
#include "core/module_state.h"

namespace mavo {

namespace {
constexpr int SetupDialogId = 146;
constexpr int IdcCsiopGroup = 1000;
constexpr int IdcCsiopAddress = 1001;
// The longest value, -2147483648, takes 11 characters after the 6 of "CSIOP=".
constexpr size_t OptionTextSize = 18;  // "CSIOP=%i": at most 17 characters and the zero
}  // namespace

CSetup_UPSD::CSetup_UPSD(VtrRecord* csiop) : ui::Dialog(SetupDialogId, "Simulator Setup"), csiop_(csiop) {}

bool CSetup_UPSD::OnInitDialog() {
    BeginGroup(IdcCsiopGroup, "CSIOP setup", 0, 0);
    AddLabel(0, "CSIOP Start Address:", 0, 0);
    AddEdit(IdcCsiopAddress, 0, 1);
    EndGroup();
    AddStandardButtons();
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", csiop_->Initial.Dword);
    SetText(IdcCsiopAddress, text);
    SetFocus(IdcCsiopAddress);
    return true;
}

void CSetup_UPSD::OnOK() {
    // An invalid entry has shown its message and the old value again: the dialog stays.
    if (auto value = ReadEdit16(Item(IdcCsiopAddress), csiop_->Initial.Dword & 0xFFFF)) {
        csiop_->Initial.Dword = *value;
        EndDialog(ui::IdOk);
    }
}

bool ShowSimulatorSetup(VtrRecord* csiop, char* optionBuffer) {
    if (!csiop) return false;
    CSetup_UPSD dialog(csiop);
    if (dialog.RunModal(Services ? Services->MainWindow : nullptr) != ui::IdOk) return false;
    // The address is shown in hex but passed on in decimal: 0x0200 becomes "CSIOP=512".
    if (optionBuffer)
        std::snprintf(optionBuffer, OptionTextSize, "CSIOP=%i", static_cast<int>(csiop->Initial.Dword));
    return true;
}

}  // namespace mavo
