// Host command lines: parsing only (Host::ExecuteCommand carries them out).
//
//   ASSIGN WIN <SIN >SOUT       connect a serial window to an input and an output VTR
//   ASSIGN WIN2 <S1IN >S1OUT
//   _break_ = 1                 stop the run (0 withdraws the request)
//   NAME = value                assign a VTR: 0x55, 85, -1, 2.5, 1e-3
//
// Keywords and window names are case-insensitive; VTR names are taken as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mavo::host {

struct ParsedNumber {
    double value = 0;
    bool integer = false;  // written as a whole number (hex or decimal without point/exponent)
    int64_t integerValue = 0;
};

struct ParsedCommand {
    enum class Kind { Assign, Break, SetVtr };
    Kind kind = Kind::SetVtr;
    std::string window;  // Assign: "WIN", "WIN2" (upper case)
    std::string input;   // Assign: input VTR name
    std::string output;  // Assign: output VTR name
    std::string name;    // SetVtr: VTR name
    ParsedNumber number; // Break, SetVtr
};

// One command line (no newline inside; surrounding blanks allowed). False with a message.
bool ParseCommand(std::string_view line, ParsedCommand* command, std::string* error);

// A number as commands write it: decimal or 0x hex integers with an optional sign, or a
// decimal fraction / exponent form. False for anything else (also for inf and nan).
bool ParseCommandNumber(std::string_view text, ParsedNumber* number);

}  // namespace mavo::host
