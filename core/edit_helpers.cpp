/*
 * Turns typed text into register values and register values into formatted text, undoing a failed
 * entry on the spot. A mover first reads the present value from the host, hands it to a reader as
 * the fallback, and writes back just when the reader returns a value. The readers share one
 * pattern: fetch the text, parse it, then show either the fallback or the accepted value in its
 * normal form. Host access goes through small wrappers that test Services and the function
 * pointer, so a missing service makes a write do nothing.
 */
#include "core/edit_helpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/module_state.h"
#include "platform/ui/message_box.h"

namespace mavo {

namespace EditMessage {
const char* const InvalidNumber =
    "You have entered an invalid number!\nThe previous value will be restored.\nExamples:\n0x12   hex number\n"
    "12H    hex number\n200    decimal number\n321O   octal number\n10101010B    binary number\n";
const char* const InvalidNumberCaption = "Invalid number";
const char* const OutOfRange = "You have entered a number that is out of range!\n";
const char* const OutOfRangeCaption = "Out of range";
const char* const InvalidDecimal = "You have entered an invalid number!\nThe previous value will be restored.";
const char* const InvalidFloat =
    "You have entered an invalid float number!\nThe previous value will be restored.\nExample: 1.234\n";
const char* const InvalidFloatCaption = "Invalid float number";
}  // namespace EditMessage

namespace {

constexpr size_t MaxEditText = 100;

void ShowFormatted(ui::Control edit, const char* format, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    edit.SetText(text);
}

std::string EditText(ui::Control edit) {
    std::string text = edit.Text();
    if (text.size() > MaxEditText) text.resize(MaxEditText);
    return text;
}

void Refuse(ui::Control edit, const char* text, const char* caption) {
    ui::Beep();
    ui::ShowMessageBox(edit.Owner(), text, caption, ui::Icon::Error);
}

// Reads a register edit box against a maximum (0 for the whole 32-bit range).
std::optional<uint32_t> ReadEditHex(ui::Control edit, uint32_t previous, uint32_t maximum,
                                    void (*show)(ui::Control, uint32_t)) {
    // A maximum of 0xFF refuses 0x100, and also -1, which the parser returns as 0xFFFFFFFF. The
    // box is rewritten on every way out, so an accepted 12H appears as 0x12 in an 8-bit box.
    const std::string text = EditText(edit);
    uint32_t value = 0;
    if (!ParseNumber(text.c_str(), &value)) {
        Refuse(edit, EditMessage::InvalidNumber, EditMessage::InvalidNumberCaption);
        show(edit, previous);
        return std::nullopt;
    }
    if (maximum && value > maximum) {
        Refuse(edit, EditMessage::OutOfRange, EditMessage::OutOfRangeCaption);
        show(edit, previous);
        return std::nullopt;
    }
    show(edit, value);
    return value;
}

void ReadGroup(const SfrGroupEntry* group, uint16_t* current) {
    // Scratch space for the host call, not looked at afterwards. Four slots cover the two-entry
    // groups used here; a longer group would need more.
    uint16_t previous[4] = {};
    if (Services && Services->ReadSFR) Services->ReadSFR(group, previous, current);
}

void WriteGroup(const SfrGroupEntry* group, const uint16_t* values) {
    if (Services && Services->WriteSFR) Services->WriteSFR(group, values);
}

// VTR values travel through an eight-byte buffer, low byte first.
struct VtrBuffer {
    // The movers change just the bytes they own and send the whole buffer back, so the others go
    // out as they were read.
    uint8_t bytes[8] = {};
    uint32_t Low32() const {
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    void SetLow32(uint32_t v) { std::memcpy(bytes, &v, 4); }
};

bool ReadVtr(VtrHandle vtr, VtrBuffer& buffer) {
    if (!vtr || !Services || !Services->ReadVTR) return false;
    Services->ReadVTR(vtr, buffer.bytes);
    return true;
}

void WriteVtr(VtrHandle vtr, const VtrBuffer& buffer) {
    if (Services && Services->WriteVTR) Services->WriteVTR(vtr, buffer.bytes);
}

}  // namespace

// --- Display ------------------------------------------------------------------------------

void ShowHex8(ui::Control edit, uint32_t value) { ShowFormatted(edit, "0x%02X", value & 0xFF); }
void ShowHex16(ui::Control edit, uint32_t value) { ShowFormatted(edit, "0x%04X", value & 0xFFFF); }
void ShowHex24(ui::Control edit, uint32_t value) { ShowFormatted(edit, "0x%06X", value & 0xFFFFFF); }
void ShowHex32(ui::Control edit, uint32_t value) { ShowFormatted(edit, "0x%08X", value); }
void ShowDecimal(ui::Control edit, uint32_t value) { ShowFormatted(edit, "%u", value); }

void ShowFloat(ui::Control edit, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%1.4f", static_cast<double>(value));
    edit.SetText(text);
}

void ShowFloatPrec(ui::Control edit, float value, int decimals) { ShowDoublePrec(edit, value, decimals); }

void ShowDoublePrec(ui::Control edit, double value, int decimals) {
    // Holds the widest result: a sign, the 309 digits of the largest double, the point and the 30
    // decimals the clamp allows. A negative count becomes 0 because printf would treat it as no
    // precision and print six decimals.
    char text[400];
    std::snprintf(text, sizeof text, "%1.*f", decimals < 0 ? 0 : decimals > 30 ? 30 : decimals, value);
    edit.SetText(text);
}

// --- Number parser ------------------------------------------------------------------------

bool IsNumberDelimiter(char c) {
    // The terminator counts as a delimiter, so the token scan in ParseNumber stops at the end of
    // the text without a check of its own. The point is not in the list: 1.5 stays one token and
    // is refused at the point.
    static const char delimiters[] = {' ', ';', ',', '(', ')',  '=',  '#',    '!', '$', '~', '`', '&',
                                      '|', '[', ']', '%', '\n', '\r', '\x7F', '{', '}', '\0', '\x1A'};
    for (char d : delimiters)
        if (c == d) return true;
    return false;
}

// Works on an upper-case copy of the first token: strips the sign, then a prefix or suffix that
// sets the radix, and converts the rest. Later text is ignored, so "12H ; note" gives 0x12. The
// output is written only on success.
bool ParseNumber(const char* text, uint32_t* value) {
    char buffer[MaxEditText + 1] = {};
    std::strncpy(buffer, text ? text : "", 99);
    for (char* p = buffer; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

    const char* p = buffer;
    while (*p && IsNumberDelimiter(*p)) ++p;
    if (!*p) return false;
    const char* begin = p;
    while (!IsNumberDelimiter(*p)) ++p;
    const char* end = p;

    bool negative = false;
    if (begin < end && *begin == '-') {
        negative = true;
        ++begin;
    }
    if (begin < end && *begin == '+') ++begin;

    // Once a rule has set another radix, the later ones are skipped, so their order settles the
    // ambiguous letters. 0x1B keeps its B as a digit because the prefix is tested before the
    // binary suffix, and 1BH is hexadecimal because H is tested before B. 101B is binary 5.
    unsigned radix = 10;
    const auto length = [&] { return end - begin; };
    if (length() > 0 && (end[-1] == 'Q' || end[-1] == 'O')) {
        radix = 8;
        --end;
    }
    if (radix == 10 && length() >= 2 && begin[1] == 'X') {
        radix = 16;
        begin += 2;
    }
    if (radix == 10 && length() > 0 && end[-1] == 'H') {
        radix = 16;
        --end;
    }
    if (radix == 10 && length() > 0 && end[-1] == 'B') {
        radix = 2;
        --end;
    }
    if (radix == 10 && length() > 0 && end[-1] == 'D') --end;

    // Accumulate wide so that a value above 32 bits is refused instead of wrapping.
    uint64_t result = 0;
    for (const char* d = begin; d < end; ++d) {
        const int c = static_cast<unsigned char>(*d);
        // 'A' is 65, so letters count from 10. Characters below '0' come out negative and are
        // refused; the H left over in 0x12H becomes 17 and fails the radix test.
        const int digit = c < 'A' ? c - '0' : c - 55;
        if (digit < 0 || digit >= static_cast<int>(radix)) return false;
        result = result * radix + static_cast<unsigned>(digit);
        if (result > 0xFFFFFFFFull) return false;
    }
    // Unsigned subtraction wraps by definition: -2 becomes 0xFFFFFFFE.
    uint32_t v = static_cast<uint32_t>(result);
    *value = negative ? 0u - v : v;
    return true;
}

// --- Readers ------------------------------------------------------------------------------

std::optional<uint32_t> ReadEdit8(ui::Control edit, uint32_t previous) {
    return ReadEditHex(edit, previous, 0xFF, ShowHex8);
}
std::optional<uint32_t> ReadEdit16(ui::Control edit, uint32_t previous) {
    return ReadEditHex(edit, previous, 0xFFFF, ShowHex16);
}
std::optional<uint32_t> ReadEdit24(ui::Control edit, uint32_t previous) {
    return ReadEditHex(edit, previous, 0xFFFFFF, ShowHex24);
}
std::optional<uint32_t> ReadEdit32(ui::Control edit, uint32_t previous) {
    return ReadEditHex(edit, previous, 0, ShowHex32);
}

std::optional<uint32_t> ReadEditDecimal(ui::Control edit, uint32_t previous) {
    const std::string text = EditText(edit);
    // "%u": leading white space, digits; trailing text is ignored. A sign or a value above
    // 32 bits is not an unsigned number.
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+') ++p;
    uint64_t value = 0;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        digits = true;
        // Leaving at once keeps a long row of digits from wrapping the 64-bit total; the test
        // below then refuses the value.
        if (value > 0xFFFFFFFFull) break;
        ++p;
    }
    // Zero is refused just like missing digits, so this reader cannot be used for a value that may
    // be 0.
    if (!digits || value == 0 || value > 0xFFFFFFFFull) {
        Refuse(edit, EditMessage::InvalidDecimal, EditMessage::InvalidNumberCaption);
        ShowDecimal(edit, previous);
        return std::nullopt;
    }
    ShowDecimal(edit, static_cast<uint32_t>(value));
    return static_cast<uint32_t>(value);
}

namespace {
// One body for float and double. T and the format must agree, %f for float and %lf for double,
// because sscanf stores by the format's size. Text after the number is ignored.
template <class T>
std::optional<T> ReadEditReal(ui::Control edit, T previous, const char* format, void (*show)(ui::Control, T, int),
                              int decimals) {
    const std::string text = EditText(edit);
    T value{};
    if (std::sscanf(text.c_str(), format, &value) != 1) {
        Refuse(edit, EditMessage::InvalidFloat, EditMessage::InvalidFloatCaption);
        show(edit, previous, decimals);
        return std::nullopt;
    }
    show(edit, value, decimals);
    return value;
}
// Gives ShowFloat the three-argument shape that ReadEditReal calls; the count is dropped because
// ShowFloat fixes four decimals.
void ShowFloat4(ui::Control edit, float value, int) { ShowFloat(edit, value); }
}  // namespace

std::optional<float> ReadEditFloat(ui::Control edit, float previous) {
    return ReadEditReal<float>(edit, previous, "%f", ShowFloat4, 4);
}
std::optional<float> ReadEditFloatPrec(ui::Control edit, float previous, int decimals) {
    return ReadEditReal<float>(edit, previous, "%f", ShowFloatPrec, decimals);
}
std::optional<double> ReadEditDoublePrec(ui::Control edit, double previous, int decimals) {
    return ReadEditReal<double>(edit, previous, "%lf", ShowDoublePrec, decimals);
}

// --- Register movers ----------------------------------------------------------------------

void RequestWindowUpdate() {
    if (Services && Services->Request) Services->Request(HostRequest::UpdateWindows, nullptr);
}

uint8_t ReadSFRByte(uint32_t sfr) {
    // The zero entry ends the group. The zeroed result array below makes the answer 0 when the
    // host offers no read service.
    const SfrGroupEntry group[2] = {{sfr, 0xFF}, {0, 0}};
    uint16_t current[2] = {};
    ReadGroup(group, current);
    return static_cast<uint8_t>(current[0]);
}

void WriteSFRByte(uint32_t sfr, uint32_t value) {
    const SfrGroupEntry group[2] = {{sfr, 0xFF}, {0, 0}};
    const uint16_t values[2] = {static_cast<uint16_t>(value & 0xFF), 0};
    WriteGroup(group, values);
    RequestWindowUpdate();
}

void SetSFRBits(uint32_t sfr, uint16_t mask, bool on) {
    const SfrGroupEntry group[2] = {{sfr, mask}, {0, 0}};
    // The value is all ones or all zeros; picking the bits is left to the mask in the group entry,
    // so no read comes first.
    const uint16_t values[2] = {static_cast<uint16_t>(on ? 0xFFFF : 0), 0};
    WriteGroup(group, values);
    RequestWindowUpdate();
}

void SetVTRBits(VtrHandle vtr, uint16_t mask, bool on) {
    VtrBuffer buffer;
    if (!ReadVtr(vtr, buffer)) return;
    const uint32_t v = buffer.Low32();
    // The VTR write carries no mask, hence the read before it. Widening the mask before inverting
    // it keeps bits 16 to 31.
    buffer.SetLow32(on ? (v | mask) : (v & ~static_cast<uint32_t>(mask)));
    WriteVtr(vtr, buffer);
    RequestWindowUpdate();
}

void EditToSFR8(ui::Control edit, uint32_t sfr) {
    if (auto value = ReadEdit8(edit, ReadSFRByte(sfr))) WriteSFRByte(sfr, *value);
}

void EditToSFR8IfChanged(ui::Control edit, uint32_t sfr) {
    const uint8_t present = ReadSFRByte(sfr);
    auto value = ReadEdit8(edit, present);
    if (value && *value != present) WriteSFRByte(sfr, *value);
}

void EditToSFR16(ui::Control edit, uint32_t lowSfr, uint32_t highSfr) {
    const uint32_t present = ReadSFRByte(highSfr) * 256u + ReadSFRByte(lowSfr);
    auto value = ReadEdit16(edit, present);
    // The joined value is compared, so a change in one byte rewrites both, low byte first: 0x1234
    // goes out as 0x34, then 0x12. Each write sends its own refresh request, so one is sent
    // between the halves.
    if (value && *value != present) {
        WriteSFRByte(lowSfr, *value & 0xFF);
        WriteSFRByte(highSfr, *value >> 8);
    }
}

void EditToSFR24(ui::Control edit, uint32_t lowSfr, uint32_t middleSfr, uint32_t highSfr) {
    const uint32_t present =
        (static_cast<uint32_t>(ReadSFRByte(highSfr)) << 16) | (ReadSFRByte(middleSfr) << 8) | ReadSFRByte(lowSfr);
    auto value = ReadEdit24(edit, present);
    if (value && *value != present) {
        WriteSFRByte(lowSfr, *value & 0xFF);
        WriteSFRByte(middleSfr, (*value >> 8) & 0xFF);
        // ReadEdit24 has capped the value at 0xFFFFFF, so this shift leaves a single byte.
        WriteSFRByte(highSfr, *value >> 16);
    }
}

void EditToVTR8(ui::Control edit, VtrHandle vtr) {
    VtrBuffer buffer;
    if (!ReadVtr(vtr, buffer)) return;
    if (auto value = ReadEdit8(edit, buffer.bytes[0])) {
        buffer.bytes[0] = static_cast<uint8_t>(*value);
        WriteVtr(vtr, buffer);
        RequestWindowUpdate();
    }
}

void EditToVTRDecimal(ui::Control edit, VtrHandle vtr) {
    VtrBuffer buffer;
    if (!ReadVtr(vtr, buffer)) return;
    if (auto value = ReadEditDecimal(edit, buffer.Low32())) {
        buffer.SetLow32(*value);
        WriteVtr(vtr, buffer);
        RequestWindowUpdate();
    }
}

namespace {
// T decides how many bytes are used: four for a float, which leaves the upper half of the buffer
// as read, or eight for a double. The read argument hides the edit box and the decimals; when it
// returns nothing, neither a write nor a refresh follows.
template <class T, class Reader>
void EditToVtrReal(VtrHandle vtr, Reader read) {
    VtrBuffer buffer;
    if (!ReadVtr(vtr, buffer)) return;
    T present;
    std::memcpy(&present, buffer.bytes, sizeof(T));
    if (auto value = read(present)) {
        std::memcpy(buffer.bytes, &*value, sizeof(T));
        WriteVtr(vtr, buffer);
        RequestWindowUpdate();
    }
}
}  // namespace

void EditToVTRFloat(ui::Control edit, VtrHandle vtr) {
    EditToVtrReal<float>(vtr, [&](float present) { return ReadEditFloat(edit, present); });
}
void EditToVTRFloatPrec(ui::Control edit, VtrHandle vtr, int decimals) {
    EditToVtrReal<float>(vtr, [&](float present) { return ReadEditFloatPrec(edit, present, decimals); });
}
void EditToVTRDoublePrec(ui::Control edit, VtrHandle vtr, int decimals) {
    EditToVtrReal<double>(vtr, [&](double present) { return ReadEditDoublePrec(edit, present, decimals); });
}

}  // namespace mavo
