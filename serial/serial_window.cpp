/*
 * Builds the dialog of a serial channel from its class record, keeps it in step with the SFRs and
 * turns clicks and edits into SFR writes. Setup creates the controls and their handlers and asks
 * for a full redraw; Refresh then compares the SFR group with the values it stored last time to
 * decide which controls to touch. The mode and FE handlers write SCON and the channel's shadows
 * and request an update, leaving the display to Refresh. Group order ties together Refresh,
 * IndexOf and the record's baud function.
 */
#include "serial/serial_window.h"

#include <QWidget>

#include <cstdio>

#include "core/edit_helpers.h"
#include "core/module_state.h"

namespace mavo {

namespace {

// Ids of the static texts that carry no register.
enum : int { IDC_MODE_LABEL = 1990, IDC_BAUD_GROUP, IDC_TX_LABEL, IDC_RX_LABEL, IDC_IRQ_GROUP, IDC_BITS_GROUP };

}  // namespace

const char* const SerialModeTexts[4] = {"8-Bit Shift Register", "8-Bit var.Baudrate", "9-Bit fix.Baudrate",
                                        "9-Bit var.Baudrate"};

// Timer 1 must be an auto-reload timer on the internal clock (upper TMOD nibble exactly 2) and be
// running. TR1 makes it run, and so does Timer 0 in mode 3, which takes TR1 for itself: TMOD 21h
// with TCON 40h gives true, TMOD 23h with TCON 0 too, TMOD 61h false.
bool Timer1IsBaudSource(uint8_t tmod, uint8_t tcon) {
    return (tmod & 0xF0) == 0x20 && ((tcon & 0x40) || (tmod & 0x03) == 0x03);
}

uint32_t DivideOrZero(uint32_t a, uint32_t b) { return b ? a / b : 0; }

// The group ends at its first zero address and must fit kSerialWindowMaxGroup entries, the size of
// the arrays Refresh uses. IndexOf searches up to groupCount_, so the count comes first.
SerialWindow::SerialWindow(PeripheralWindow* entry, const SerialWindowClass& cls)
    : PeripheralDialog(entry, cls.Caption), cls_(cls) {
    while (groupCount_ < kSerialWindowMaxGroup && cls_.Group[groupCount_].Address) ++groupCount_;
    sconIndex_ = IndexOf(cls_.Scon);
}

int SerialWindow::IndexOf(uint32_t sfr) const {
    for (int i = 0; i < groupCount_; ++i)
        if (cls_.Group[i].Address == sfr) return i;
    return -1;
}

int SerialWindow::ShownMode(uint16_t scon) const {
    // SM0 from the shadow lands on bit 1, SM1 from SCON on bit 0: shadow 80h with SCON 50h is mode
    // 3, though SCON alone would read as mode 1.
    if (cls_.ShadowedCombo && cls_.Channel) return ((cls_.Channel->Sm0Shadow & 0x80) >> 6) | ((scon >> 6) & 1);
    return (scon >> 6) & 3;
}

void SerialWindow::Setup() {
    auto name = [this](int id, const char* text) {
        if (QWidget* w = Widget(id)) w->setObjectName(text);
    };
    AddLabel(IDC_MODE_LABEL, "Mode:", 0, 0);
    AddCombo(cls_.ComboId, 0, 1, 1, 3);
    name(cls_.ComboId, "Mode");
    // The position in the list is the mode number; SelectMode shifts it straight into SCON bits
    // 7-6.
    for (const char* text : SerialModeTexts) ComboAdd(cls_.ComboId, text);
    OnSelectionChanged(cls_.ComboId, [this] { SelectMode(); });

    BeginGroup(IDC_BAUD_GROUP, "Baudrate", 1, 0, 1, 4);
    AddLabel(IDC_TX_LABEL, cls_.TransmitLabel, 0, 0);
    AddEdit(cls_.TransmitId, 0, 1, 1, 2, 8);
    EnableControl(cls_.TransmitId, false);
    name(cls_.TransmitId, "TransmitBaud");
    if (cls_.ReceiveId) {
        AddLabel(IDC_RX_LABEL, cls_.ReceiveLabel, 1, 0);
        AddEdit(cls_.ReceiveId, 1, 1, 1, 2, 8);
        EnableControl(cls_.ReceiveId, false);
        name(cls_.ReceiveId, "ReceiveBaud");
    }
    int baudColumn = 0;
    for (int i = 0; i < cls_.BitCount; ++i) {
        const SerialWindowBit& b = cls_.Bits[i];
        if (b.Place != SerialBoxPlace::Baudrate) continue;
        AddCheck(b.Id, b.Text, 2 + baudColumn / 4, baudColumn % 4);
        ++baudColumn;
    }
    EndGroup();

    for (int i = 0; i < cls_.RegisterCount; ++i) {
        const SerialWindowRegister& r = cls_.Registers[i];
        AddLabel(r.LabelId, r.Label, 2 + i / 2, (i % 2) * 2);
        AddEdit(r.Id, 2 + i / 2, (i % 2) * 2 + 1, 1, 1, 6);
        name(r.Id, r.Name);
        const SerialWindowRegister* reg = &r;
        OnFocusLost(r.Id, [this, reg] {
            if (reg->WriteAlways) EditToSFR8(Item(reg->Id), reg->Sfr);
            else EditToSFR8IfChanged(Item(reg->Id), reg->Sfr);
        });
    }
    // Rounds up, so an odd last register keeps its row: 3 registers give row 4, as 4 do.
    const int bitsRow = 2 + (cls_.RegisterCount + 1) / 2;

    BeginGroup(IDC_BITS_GROUP, "", bitsRow, 0, 1, 4);
    int column = 0;
    for (int i = 0; i < cls_.BitCount; ++i) {
        const SerialWindowBit& b = cls_.Bits[i];
        if (b.Place != SerialBoxPlace::Control) continue;
        AddCheck(b.Id, b.Text, column / 4, column % 4);
        ++column;
    }
    if (cls_.FeId) {
        AddCheck(cls_.FeId, cls_.FeText, column / 4, column % 4);
        name(cls_.FeId, "FE");
        OnClicked(cls_.FeId, [this] { TickFe(); });
    }
    EndGroup();

    BeginGroup(IDC_IRQ_GROUP, "IRQ", bitsRow + 1, 0, 1, 4);
    column = 0;
    for (int i = 0; i < cls_.BitCount; ++i) {
        const SerialWindowBit& b = cls_.Bits[i];
        if (b.Place != SerialBoxPlace::Interrupt) continue;
        AddCheck(b.Id, b.Text, 0, column++);
    }
    EndGroup();
    AddStandardButtons();

    for (int i = 0; i < cls_.BitCount; ++i) {
        const SerialWindowBit* b = &cls_.Bits[i];
        name(b->Id, b->Name);
        OnClicked(b->Id, [this, b] { SetSFRBits(b->Sfr, b->Mask, IsChecked(b->Id)); });
    }

    if (cls_.Prepare) cls_.Prepare(*this);
    redrawAll_ = true;
}

void SerialWindow::SelectMode() {
    const int s = ComboSelection(cls_.ComboId);
    if (s < 0 || s > 3) return;
    uint32_t v = (ReadSFRByte(cls_.Scon) & 0x3Fu) | uint32_t(s << 6);
    if (cls_.ShadowedCombo && cls_.Channel) {
        cls_.Channel->Sm0Shadow = uint16_t(v & 0x80);
        // The shadow has already taken the selected SM0, so bit 7 can now carry FE. Mode 2 with
        // SCON 50h makes v 90h; with FE clear, 10h is written and only the shadow holds SM0.
        if (ReadSFRByte(cls_.Smod0Sfr) & cls_.Smod0Mask) v = (v & 0x7F) | (cls_.Channel->FrameErrorShadow & 0x80);
    }
    WriteSFRByte(cls_.Scon, v);
    RequestWindowUpdate();
}

void SerialWindow::TickFe() {
    if (!cls_.Channel) return;
    cls_.Channel->FrameErrorShadow = IsChecked(cls_.FeId) ? 0x80 : 0;
    // Without SMOD0, bit 7 of SCON is SM0, and writing FE there would change the mode.
    if (ReadSFRByte(cls_.Smod0Sfr) & cls_.Smod0Mask)
        WriteSFRByte(cls_.Scon, (ReadSFRByte(cls_.Scon) & 0x7Fu) | cls_.Channel->FrameErrorShadow);
    RequestWindowUpdate();
}

void SerialWindow::Refresh() {
    uint16_t values[kSerialWindowMaxGroup] = {};
    Services->ReadSFR(cls_.Group, values, values);
    const uint16_t sm0 = cls_.Channel ? cls_.Channel->Sm0Shadow : 0;
    const uint16_t fe = cls_.Channel ? cls_.Channel->FrameErrorShadow : 0;
    if (redrawAll_) {
        // The complement differs in every bit, so the masked comparisons below fire even for a
        // value of 0; -1 lies outside the range of a rate.
        for (int i = 0; i < groupCount_; ++i) shown_[i] = uint16_t(~values[i]);
        shownSm0_ = uint16_t(~sm0);
        shownFe_ = uint16_t(~fe);
        shownTx_ = shownRx_ = -1;
    }

    const SerialBaudRates baud = cls_.Baud(values, cls_.Channel);
    char text[24];
    if (baud.Transmit != shownTx_) {
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(baud.Transmit));
        SetText(cls_.TransmitId, text);
    }
    if (cls_.ReceiveId && baud.Receive != shownRx_) {
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(baud.Receive));
        SetText(cls_.ReceiveId, text);
    }

    if (sconIndex_ >= 0) {
        const uint16_t scon = values[sconIndex_], old = shown_[sconIndex_];
        // Bit 7 of a shadowed SCON may be FE, so its changes must not reselect the mode; SM0 is
        // compared through the shadow.
        const uint16_t modeBits = cls_.ShadowedCombo ? 0x40 : 0xC0;
        if (((scon ^ old) & modeBits) || (cls_.ShadowedCombo && ((sm0 ^ shownSm0_) & 0x80)))
            ComboSelect(cls_.ComboId, ShownMode(scon));
    }
    for (int i = 0; i < cls_.BitCount; ++i) {
        const SerialWindowBit& b = cls_.Bits[i];
        const int k = IndexOf(b.Sfr);
        if (k >= 0 && ((values[k] ^ shown_[k]) & b.Mask)) SetCheck(b.Id, (values[k] & b.Mask) != 0);
    }
    if (cls_.FeId && ((fe ^ shownFe_) & 0x80)) SetCheck(cls_.FeId, (fe & 0x80) != 0);
    for (int i = 0; i < cls_.RegisterCount; ++i) {
        const SerialWindowRegister& r = cls_.Registers[i];
        const int k = IndexOf(r.Sfr);
        if (k >= 0 && values[k] != shown_[k]) ShowHex8(Item(r.Id), values[k]);
    }

    // Stored only after the last comparison: SCON can feed the combo, several boxes and an edit,
    // and an earlier store would hide the change from the later ones.
    for (int i = 0; i < groupCount_; ++i) shown_[i] = values[i];
    shownSm0_ = sm0;
    shownFe_ = fe;
    shownTx_ = baud.Transmit;
    shownRx_ = baud.Receive;
    redrawAll_ = false;
}

}  // namespace mavo
