// The parameter line: device key (-P), add-on libraries (-D) and option flags (-O).
#pragma once

#include <cstdint>

namespace mavo {

// Parsed state. A parse sets the key only when its line has -P and the flags only when it
// has -O; the library list is refilled from its first slot by every parse.
constexpr int DeviceKeySize = 264;     // at most 263 characters
constexpr int MaxLibraries = 30;
constexpr int LibraryNameSize = 268;   // at most 267 characters
extern char DeviceKey[DeviceKeySize];
extern char LibraryNames[MaxLibraries][LibraryNameSize];
extern int LibraryCount;
extern uint32_t OptionFlags;

// 1 when the text parses, 0 on a syntax error (the state may then be partly updated).
// With appendExtraLibraries the names of HostStartRecord::ExtraLibraries follow the -D
// names. Longer keys and names are cut to their buffers. A null text parses as empty.
int ParseParameterLine(const char* text, bool appendExtraLibraries);

// Compares the parsed device key with `key`, without regard to case.
bool DeviceKeyIs(const char* key);

}  // namespace mavo
