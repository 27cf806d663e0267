/*
 * Turns the host's text into the device key, library names and option flags by reading pairs of
 * tokens, an option letter and then its value. Each value is stored as soon as it is read, so a
 * later syntax error doesn't undo earlier options. Names from the start record are added last and
 * share the library limit with those of the line.
 */
#include "core/parameter_line.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/module_state.h"

namespace mavo {

char DeviceKey[DeviceKeySize] = {};
char LibraryNames[MaxLibraries][LibraryNameSize] = {};
int LibraryCount = 0;
uint32_t OptionFlags = 0;

namespace {

enum class TokenKind { End, Word, Option, Error };

// Blank-separated tokens; double quotes group and are not copied; outside quotes a '-'
// starting a token makes an option of the next character, a '-' inside a token is an error.
class Tokenizer {
public:
    explicit Tokenizer(const char* text) : p_(text) {}

    TokenKind Next(std::string& token) {
        token.clear();
        while (*p_ == ' ') ++p_;
        if (*p_ == '\0') return TokenKind::End;
        if (*p_ == '-') {
            ++p_;
            // Only one character is taken, so the value may follow directly: "-PABC" and "-P ABC"
            // both give P and then ABC.
            if (*p_ != '\0') token.push_back(*p_++);
            return TokenKind::Option;
        }
        bool quoted = false;
        for (; *p_ != '\0'; ++p_) {
            char c = *p_;
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == ' ') {
                ++p_;
                return TokenKind::Word;
            } else if (!quoted && c == '-') {
                // A name with a '-' inside has to be quoted: AB-1 is an error, "AB-1" yields the
                // word AB-1.
                return TokenKind::Error;
            } else {
                token.push_back(c);
            }
        }
        // Reached at the end of the text, also with a quote still open; the characters collected
        // so far count as a word.
        return TokenKind::Word;
    }

private:
    const char* p_;
};

void CopyCut(char* out, size_t size, const char* text) {
    size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void AddLibrary(const char* name) {
    // Names beyond the thirtieth are dropped and the parse still succeeds.
    if (LibraryCount >= MaxLibraries) return;
    CopyCut(LibraryNames[LibraryCount], LibraryNameSize, name);
    ++LibraryCount;
}

// The value as "%x" reads it: optional white space and sign, optional 0x, hex digits.
bool ReadHex(const std::string& text, uint32_t& out) {
    const char* s = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    const char* digits = s;
    if (*digits == '+' || *digits == '-') ++digits;
    if (!std::isxdigit(static_cast<unsigned char>(*digits))) return false;
    // strtoull stops at the first character that is no hex digit, and a minus sign wraps: the text
    // -1 becomes 0xFFFFFFFF after the cast.
    out = static_cast<uint32_t>(std::strtoull(s, nullptr, 16));
    return true;
}

}  // namespace

int ParseParameterLine(const char* text, bool appendExtraLibraries) {
    LibraryCount = 0;
    Tokenizer tokens(text ? text : "");
    std::string option, value;
    for (;;) {
        TokenKind kind = tokens.Next(option);
        if (kind == TokenKind::End) break;
        if (kind != TokenKind::Option) return 0;
        TokenKind valueKind = tokens.Next(value);
        if (valueKind == TokenKind::Error) return 0;
        switch (std::toupper(static_cast<unsigned char>(option.empty() ? '\0' : option[0]))) {
        case 'D':
            AddLibrary(value.c_str());
            break;
        case 'O':
            if (!ReadHex(value, OptionFlags)) return 0;
            break;
        case 'P':
            // A key needs a value, so a line that is just -P fails and leaves the key as it was.
            if (valueKind != TokenKind::Word) return 0;
            CopyCut(DeviceKey, DeviceKeySize, value.c_str());
            break;
        default:
            break;  // an unknown option's value is skipped
        }
        if (valueKind == TokenKind::End) break;
    }
    if (appendExtraLibraries && StartRecord && StartRecord->ExtraLibraries) {
        for (char** name = StartRecord->ExtraLibraries; *name; ++name) AddLibrary(*name);
    }
    return 1;
}

bool DeviceKeyIs(const char* key) { return strcasecmp(DeviceKey, key) == 0; }

}  // namespace mavo
