// The serial window family: one implementation of the window of a serial channel, driven by
// a class record that lists what the window shows.
//
// A serial window shows the mode in a combo box, the transmit and receive baud rates, the
// channel's registers in edit boxes and its bits in check boxes. It reads one SFR group on
// every refresh and redraws only the controls whose value changed since the last refresh
// (everything after it opened). Register edits write through EditToSFR8IfChanged, the SBUF
// edit through EditToSFR8 (every valid entry starts a transmission), check boxes through
// SetSFRBits, so the channel's own watches see each change as a program write.
//
// The mode combo is plain (it writes SCON bits 7-6) or shadowed: the channel's SM0 shadow
// takes the selected SM0 and, while SMOD0 is set, SCON bit 7 keeps showing FE. The FE box
// of a shadowed window sets the FE shadow and, under SMOD0, SCON bit 7.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/windows.h"
#include "serial/serial_channel.h"

namespace mavo {

// Where a check box sits.
enum class SerialBoxPlace : uint8_t { Control, Interrupt, Baudrate };

// A register shown in an edit box with its label.
struct SerialWindowRegister {
    int Id;
    int LabelId;
    const char* Label;  // dialog text, e.g. "SCON0:"
    const char* Name;   // object name of the edit box
    uint32_t Sfr;       // tagged SFR address
    bool WriteAlways;   // SBUF: every valid entry is written, also an unchanged one
};

// A bit shown in a check box.
struct SerialWindowBit {
    int Id;
    const char* Text;  // dialog text, e.g. "TI_0"
    const char* Name;  // object name, e.g. "TI"
    uint32_t Sfr;
    uint16_t Mask;
    SerialBoxPlace Place;
};

struct SerialBaudRates {
    uint32_t Transmit;
    uint32_t Receive;
};

class SerialWindow;

struct SerialWindowClass {
    const char* Caption;  // dialog caption
    // Mode combo.
    int ComboId;
    bool ShadowedCombo;
    uint32_t Scon;
    uint32_t Smod0Sfr;  // SMOD0 of a shadowed combo and of the FE box
    uint16_t Smod0Mask;
    SerialChannelState* Channel;  // the shadows; null for a plain window
    int FeId;                     // 0: no FE box
    const char* FeText;
    // Baud rates; a receive id of 0 shows one rate.
    int TransmitId;
    const char* TransmitLabel;
    int ReceiveId;
    const char* ReceiveLabel;
    const SerialWindowRegister* Registers;
    int RegisterCount;
    const SerialWindowBit* Bits;
    int BitCount;
    // The SFRs read on every refresh: every register and bit the window shows and every
    // input of its baud formula (end entry included).
    const SfrGroupEntry* Group;
    // Baud rates from the group's current values (in group order).
    SerialBaudRates (*Baud)(const uint16_t* values, const SerialChannelState* channel);
    // Adjusts captions and labels when the window opens; may be null.
    void (*Prepare)(SerialWindow& window);
};

constexpr int kSerialWindowMaxGroup = 24;

class SerialWindow : public PeripheralDialog {
public:
    SerialWindow(PeripheralWindow* entry, const SerialWindowClass& cls);

    void Refresh() override;
    // For Prepare: change a label or box text, or the caption.
    void SetControlText(int id, const char* text) { SetText(id, text); }
    void SetCaption(const char* text) { SetTitle(text); }

    // The mode the window shows from SCON (and the SM0 shadow of a shadowed window).
    int ShownMode(uint16_t scon) const;

protected:
    void Setup() override;

private:
    int IndexOf(uint32_t sfr) const;
    void SelectMode();
    void TickFe();

    const SerialWindowClass& cls_;
    int groupCount_ = 0;
    uint16_t shown_[kSerialWindowMaxGroup] = {};
    uint16_t shownSm0_ = 0, shownFe_ = 0;
    int64_t shownTx_ = -1, shownRx_ = -1;
    bool redrawAll_ = true;
    int sconIndex_ = -1;
};

template <const SerialWindowClass& C>
class SerialWindowOf final : public SerialWindow {
public:
    explicit SerialWindowOf(PeripheralWindow* entry) : SerialWindow(entry, C) {}
};

template <const SerialWindowClass& C>
using SerialWindowType = WindowClass<SerialWindowOf<C>>;

// The four mode texts of every serial window.
extern const char* const SerialModeTexts[4];

// Rate rules shared by the windows. x is the oscillator frequency in Hz; a rate whose
// divisor comes out as 0 shows 0.
bool Timer1IsBaudSource(uint8_t tmod, uint8_t tcon);
uint32_t DivideOrZero(uint32_t a, uint32_t b);

}  // namespace mavo
