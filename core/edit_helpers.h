// Register display and edit helpers of the peripheral windows.
//
// The display helpers write a value into an edit box; the readers parse an edit box, check
// the range and on error beep, show a message box and put the previous value back; the
// movers carry values between edit or check boxes and SFRs or VTRs through HostServices and
// then ask the host to refresh its windows (HostRequest::UpdateWindows).
//
// The readers answer std::nullopt on failure, so every valid entry (0xFFFFFFFF included)
// can be written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host_interface.h"
#include "platform/ui/dialog.h"

namespace mavo {

// --- Display ------------------------------------------------------------------------------
void ShowHex8(ui::Control edit, uint32_t value);    // "0x%02X"
void ShowHex16(ui::Control edit, uint32_t value);   // "0x%04X"
void ShowHex24(ui::Control edit, uint32_t value);   // "0x%06X"
void ShowHex32(ui::Control edit, uint32_t value);   // "0x%08X"
void ShowDecimal(ui::Control edit, uint32_t value);  // "%u"
void ShowFloat(ui::Control edit, float value);      // "%1.4f"
void ShowFloatPrec(ui::Control edit, float value, int decimals);     // "%1.*f"
void ShowDoublePrec(ui::Control edit, double value, int decimals);  // "%1.*f"

// --- Number parser ------------------------------------------------------------------------
// The number forms of register edit boxes: 0x12, 12H, 200, 200D, 321O, 321Q, 10101010B, with
// an optional sign (a negative value is stored as its two's complement). Answers false for
// text without a number, a bad digit, or a value above 0xFFFFFFFF.
bool ParseNumber(const char* text, uint32_t* value);
// True for the characters that end a number token.
bool IsNumberDelimiter(char c);

// --- Readers: the accepted value, shown in its display format, or nullopt -----------------
std::optional<uint32_t> ReadEdit8(ui::Control edit, uint32_t previous);   // 0..0xFF
std::optional<uint32_t> ReadEdit16(ui::Control edit, uint32_t previous);  // 0..0xFFFF
std::optional<uint32_t> ReadEdit24(ui::Control edit, uint32_t previous);  // 0..0xFFFFFF
std::optional<uint32_t> ReadEdit32(ui::Control edit, uint32_t previous);  // any 32-bit value
std::optional<uint32_t> ReadEditDecimal(ui::Control edit, uint32_t previous);  // nonzero
std::optional<float> ReadEditFloat(ui::Control edit, float previous);
std::optional<float> ReadEditFloatPrec(ui::Control edit, float previous, int decimals);
std::optional<double> ReadEditDoublePrec(ui::Control edit, double previous, int decimals);

// --- Register movers ----------------------------------------------------------------------
// `sfr` is a tagged SFR address (0xF0000000 | number). Every helper that writes ends with
// the refresh request; ReadSFRByte changes nothing and sends none.
uint8_t ReadSFRByte(uint32_t sfr);
void WriteSFRByte(uint32_t sfr, uint32_t value);
void SetSFRBits(uint32_t sfr, uint16_t mask, bool on);
void SetVTRBits(VtrHandle vtr, uint16_t mask, bool on);
void EditToSFR8(ui::Control edit, uint32_t sfr);
void EditToSFR8IfChanged(ui::Control edit, uint32_t sfr);
void EditToSFR16(ui::Control edit, uint32_t lowSfr, uint32_t highSfr);
void EditToSFR24(ui::Control edit, uint32_t lowSfr, uint32_t middleSfr, uint32_t highSfr);
void EditToVTR8(ui::Control edit, VtrHandle vtr);
void EditToVTRDecimal(ui::Control edit, VtrHandle vtr);
void EditToVTRFloat(ui::Control edit, VtrHandle vtr);
void EditToVTRFloatPrec(ui::Control edit, VtrHandle vtr, int decimals);
void EditToVTRDoublePrec(ui::Control edit, VtrHandle vtr, int decimals);

// Asks the host to refresh its windows.
void RequestWindowUpdate();

// The message texts and captions of the readers.
namespace EditMessage {
extern const char* const InvalidNumber;
extern const char* const InvalidNumberCaption;
extern const char* const OutOfRange;
extern const char* const OutOfRangeCaption;
extern const char* const InvalidDecimal;
extern const char* const InvalidFloat;
extern const char* const InvalidFloatCaption;
}  // namespace EditMessage

}  // namespace mavo
