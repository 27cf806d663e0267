/*
 * Parses one command line into a ParsedCommand, either NAME = value or ASSIGN with a window, an
 * input and an output. ParseCommand takes the first name and from it chooses ParseAssign or the
 * value path, which relies on ParseCommandNumber. Failures return false, and the two command
 * parsers also put a message in error. Parsing is purely textual: whether a VTR or window of that
 * name exists is not checked here.
 */
#include "host/command_line.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace mavo::host {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Reads a name at `pos`; empty when none.
std::string_view TakeName(std::string_view s, size_t* pos) {
    // Without a name, pos stays where it was, so the caller can still inspect the character there.
    size_t start = *pos;
    if (start >= s.size() || !IsNameStart(s[start])) return {};
    size_t end = start + 1;
    while (end < s.size() && IsNameChar(s[end])) ++end;
    *pos = end;
    return s.substr(start, end - start);
}

void SkipBlanks(std::string_view s, size_t* pos) {
    while (*pos < s.size() && IsBlank(s[*pos])) ++*pos;
}

// Parses what follows the word ASSIGN. The two operands may come in either order and blanks
// between them are optional: "WIN2 >S0OUT<S0IN" gives window WIN2, input S0IN and output S0OUT.
bool ParseAssign(std::string_view rest, ParsedCommand* command, std::string* error) {
    size_t pos = 0;
    SkipBlanks(rest, &pos);
    std::string window = Upper(TakeName(rest, &pos));
    // Accepts WIN followed by digits or nothing, in either case: "win2" is stored as WIN2, while
    // "WINX" fails in the digit loop. VTR names keep their case.
    bool windowOk = window.size() >= 3 && window.compare(0, 3, "WIN") == 0;
    for (size_t i = 3; windowOk && i < window.size(); ++i)
        windowOk = std::isdigit(static_cast<unsigned char>(window[i])) != 0;
    if (!windowOk) {
        *error = "ASSIGN: expected a window name (WIN, WIN2) after ASSIGN";
        return false;
    }
    command->window = window;
    bool haveInput = false, haveOutput = false;
    for (;;) {
        SkipBlanks(rest, &pos);
        if (pos >= rest.size()) break;
        char direction = rest[pos];
        if (direction != '<' && direction != '>') {
            *error = "ASSIGN " + window + ": expected <INPUT and >OUTPUT VTR names";
            return false;
        }
        ++pos;
        SkipBlanks(rest, &pos);
        std::string_view name = TakeName(rest, &pos);
        if (name.empty()) {
            *error = std::string("ASSIGN ") + window + ": missing VTR name after '" + direction + "'";
            return false;
        }
        // A reference, so that setting it below marks the direction as used.
        bool& have = direction == '<' ? haveInput : haveOutput;
        if (have) {
            *error = std::string("ASSIGN ") + window + ": '" + direction + "' given twice";
            return false;
        }
        have = true;
        (direction == '<' ? command->input : command->output) = std::string(name);
    }
    if (!haveInput || !haveOutput) {
        *error = "ASSIGN " + window + ": expected <INPUT and >OUTPUT VTR names";
        return false;
    }
    // Set last: after a failure kind keeps its default, though window, input or output may already
    // be filled.
    command->kind = ParsedCommand::Kind::Assign;
    return true;
}

}  // namespace

// Tries hexadecimal, then plain decimal, then a fraction or exponent form. The first two give an
// exact integerValue with value as its double; number is written only on success.
bool ParseCommandNumber(std::string_view text, ParsedNumber* number) {
    text = Trim(text);
    if (text.empty()) return false;
    size_t pos = 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    std::string_view body = text.substr(pos);
    if (body.empty()) return false;
    // A bare "0x" is too short for this branch and is refused later, because x is not allowed in
    // the decimal forms.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        uint64_t value = 0;
        for (size_t i = 2; i < body.size(); ++i) {
            int digit = std::isxdigit(static_cast<unsigned char>(body[i]))
                            ? (std::isdigit(static_cast<unsigned char>(body[i]))
                                   ? body[i] - '0'
                                   : std::toupper(static_cast<unsigned char>(body[i])) - 'A' + 10)
                            : -1;
            // Checked before the multiplication: a value above UINT64_MAX >> 4 would lose its top
            // bits when shifted by one more digit.
            if (digit < 0 || value > (UINT64_MAX >> 4)) return false;
            value = value * 16 + static_cast<uint64_t>(digit);
        }
        // The limit applies to the magnitude, so the negation below cannot overflow; the lowest
        // 64-bit value is refused as well.
        if (value > static_cast<uint64_t>(INT64_MAX)) return false;
        number->integer = true;
        number->integerValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
        number->value = static_cast<double>(number->integerValue);
        return true;
    }
    bool allDigits = true;
    for (char c : body) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (allDigits) {
        uint64_t value = 0;
        for (char c : body) {
            uint64_t digit = static_cast<uint64_t>(c - '0');
            // Tests value * 10 + digit against INT64_MAX without overflowing. After
            // 922337203685477580 a digit 7 just fits, while 8 lowers the quotient to
            // 922337203685477579 and fails.
            if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 10) return false;
            value = value * 10 + digit;
        }
        number->integer = true;
        number->integerValue = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
        number->value = static_cast<double>(number->integerValue);
        return true;
    }
    // Decimal fraction or exponent form: digits, one point, optional exponent.
    bool sawDigit = false;
    // Restricts the characters first, since strtod would also take "inf", "nan" and hexadecimal
    // fractions.
    for (char c : body) {
        if (std::isdigit(static_cast<unsigned char>(c))) sawDigit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') return false;
    }
    if (!sawDigit) return false;
    // strtod needs a terminated string, which a view does not guarantee. The copy includes the
    // sign.
    std::string copy(text);
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // The end check refuses leftovers such as the ".2" in "1.5.2"; a value too large for a double,
    // such as 1e999, fails too.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
    // The written form decides: "1.0" is not an integer here, so _break_ = 1.0 is refused.
    number->integer = false;
    number->integerValue = 0;
    number->value = value;
    return true;
}

bool ParseCommand(std::string_view line, ParsedCommand* command, std::string* error) {
    *command = ParsedCommand{};
    std::string_view text = Trim(line);
    if (text.empty()) {
        *error = "empty command";
        return false;
    }
    size_t pos = 0;
    std::string_view first = TakeName(text, &pos);
    if (first.empty()) {
        *error = "cannot parse command \"" + std::string(text) + "\"";
        return false;
    }
    // ASSIGN counts as the keyword only before a blank or the end of the line. "ASSIGN=5"
    // therefore sets a VTR of that name, while "ASSIGN = 5" goes to ParseAssign and fails.
    if (Upper(first) == "ASSIGN" && (pos >= text.size() || IsBlank(text[pos]))) {
        if (!ParseAssign(text.substr(pos), command, error)) return false;
        return true;
    }
    SkipBlanks(text, &pos);
    if (pos >= text.size() || text[pos] != '=') {
        *error = "cannot parse command \"" + std::string(text) + "\" (expected NAME = value or ASSIGN)";
        return false;
    }
    // Everything after the first equals sign is the value, so "A=1=2" fails as the number "1=2".
    std::string_view valueText = Trim(text.substr(pos + 1));
    if (valueText.empty()) {
        *error = "missing value after \"" + std::string(first) + " =\"";
        return false;
    }
    if (!ParseCommandNumber(valueText, &command->number)) {
        *error = "invalid value \"" + std::string(valueText) + "\" for " + std::string(first);
        return false;
    }
    // Unlike ASSIGN, this name is compared with its case: "_BREAK_ = 1" becomes a SetVtr command.
    if (first == "_break_") {
        if (!command->number.integer) {
            *error = "_break_ takes 0 or 1";
            return false;
        }
        command->kind = ParsedCommand::Kind::Break;
        return true;
    }
    command->kind = ParsedCommand::Kind::SetVtr;
    command->name = std::string(first);
    return true;
}

}  // namespace mavo::host
