// The parameter-line parser: tokens, options and the parsed state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "core/parameter_line.h"

namespace mavo {
namespace {

// Feeds text lines to ParseParameterLine and checks the global state it fills: DeviceKey,
// OptionFlags, and LibraryNames with LibraryCount. The table cases preset the key and flags, so a
// line that leaves them alone can be told from one that sets them. The single tests cover
// consecutive parses, the limits of the list and its buffers, and the libraries taken from
// StartRecord. The state outlives a call, so each test first sets up what it later relies on.
std::vector<std::string> Libraries() {
    return std::vector<std::string>(LibraryNames, LibraryNames + LibraryCount);
}

struct ParseCase {
    const char* line;
    int answer;
    const char* key;  // expected key after the parse (the key before is "old")
    uint32_t flags;   // expected flags (before: 0xA5)
    // Needs no preset, because an accepted line starts the list anew.
    std::vector<std::string> libraries;
};

// GoogleTest finds this overload by argument lookup and prints the line instead of the raw bytes
// of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '\'' << c.line << '\''; }

class ParameterLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParameterLineTest, Parses) {
    const ParseCase& c = GetParam();
    std::snprintf(DeviceKey, sizeof(DeviceKey), "old");
    OptionFlags = 0xA5;
    EXPECT_EQ(ParseParameterLine(c.line, false), c.answer) << c.line;
    // A rejected line is checked for its answer only, so the key, flags and libraries in the error
    // rows are never compared.
    if (c.answer == 0) return;
    EXPECT_STREQ(DeviceKey, c.key);
    EXPECT_EQ(OptionFlags, c.flags);
    EXPECT_EQ(Libraries(), c.libraries);
}

// Option letters match in either case, and a value may touch its letter or follow blanks. -O reads
// hex with or without 0x, so "1F" gives 0x1F. Quotes protect blanks and dashes: "-dash-in-quotes"
// is a valid name, while the bare dash in -P5-2 is an error. The value of -X changes nothing but
// must still be well formed, so "-X a-b" fails.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParameterLineTest,
    ::testing::Values(
        // Keys, options and values.
        ParseCase{"", 1, "old", 0xA5, {}},
        ParseCase{"   ", 1, "old", 0xA5, {}},
        ParseCase{"-p52", 1, "52", 0xA5, {}},
        ParseCase{"-P 52", 1, "52", 0xA5, {}},
        ParseCase{"-PuPsD33", 1, "uPsD33", 0xA5, {}},
        ParseCase{"-P\"uPSD33\"", 1, "uPSD33", 0xA5, {}},
        ParseCase{"-X abc -P52", 1, "52", 0xA5, {}},
        ParseCase{"-O 1F", 1, "old", 0x1F, {}},
        ParseCase{"-o0x700 -PSP35", 1, "SP35", 0x700, {}},
        ParseCase{"-D a.so -D b.so -P51", 1, "51", 0xA5, {"a.so", "b.so"}},
        ParseCase{"-D \"/opt/my libs/add on.so\"", 1, "old", 0xA5, {"/opt/my libs/add on.so"}},
        ParseCase{"-D \"-dash-in-quotes\"", 1, "old", 0xA5, {"-dash-in-quotes"}},
        ParseCase{"-D \"unterminated quote", 1, "old", 0xA5, {"unterminated quote"}},
        ParseCase{"-P52 -", 1, "52", 0xA5, {}},
        // Syntax errors.
        ParseCase{"52", 0, "", 0, {}},
        ParseCase{"-P52 extra", 0, "", 0, {}},
        ParseCase{"-P5-2", 0, "", 0, {}},
        ParseCase{"-O zz", 0, "", 0, {}},
        ParseCase{"-O", 0, "", 0, {}},
        ParseCase{"-P", 0, "", 0, {}},
        ParseCase{"-P -D x.so", 0, "", 0, {}},
        ParseCase{"-D a-b.so", 0, "", 0, {}},
        ParseCase{"-X a-b", 0, "", 0, {}}));

TEST(ParameterLine, StateStaysWhereALineIsSilent) {
    ASSERT_EQ(ParseParameterLine("-P51 -O 3 -D a.so", false), 1);
    ASSERT_EQ(ParseParameterLine("-D b.so", false), 1);
    EXPECT_STREQ(DeviceKey, "51");
    EXPECT_EQ(OptionFlags, 3u);
    EXPECT_EQ(Libraries(), std::vector<std::string>{"b.so"});  // the list restarts
    // An empty line names no library, yet it still empties the list.
    ASSERT_EQ(ParseParameterLine("", false), 1);
    EXPECT_EQ(LibraryCount, 0);
}

TEST(ParameterLine, KeyComparesWithoutCase) {
    ASSERT_EQ(ParseParameterLine("-PuPsD33", false), 1);
    EXPECT_TRUE(DeviceKeyIs("uPSD33"));
    EXPECT_TRUE(DeviceKeyIs("UPSD33"));
    // The whole key must match; a prefix is not enough.
    EXPECT_FALSE(DeviceKeyIs("uPSD3"));
}

TEST(ParameterLine, KeepsThirtyLibraries) {
    std::string line;
    // Names run from lib0 to lib30. The last one finds the list full and is dropped, and the parse
    // still answers 1.
    for (int i = 0; i < 31; ++i) line += " -D lib" + std::to_string(i) + ".so";
    ASSERT_EQ(ParseParameterLine(line.c_str(), false), 1);
    ASSERT_EQ(LibraryCount, 30);
    EXPECT_STREQ(LibraryNames[0], "lib0.so");
    EXPECT_STREQ(LibraryNames[29], "lib29.so");
}

TEST(ParameterLine, ExtraLibrariesFollowTheDashDNames) {
    static HostStartRecord record;
    // Writable arrays, since a string literal does not convert to the char* entries of the list.
    char x[] = "x.so", y[] = "y.so";
    char* extra[] = {x, y, nullptr};
    record.ExtraLibraries = extra;
    StartRecord = &record;

    ASSERT_EQ(ParseParameterLine("-D a.so", true), 1);
    EXPECT_EQ(Libraries(), (std::vector<std::string>{"a.so", "x.so", "y.so"}));
    // With false the record is ignored, although StartRecord still points to it.
    ASSERT_EQ(ParseParameterLine("-D a.so", false), 1);
    EXPECT_EQ(Libraries(), std::vector<std::string>{"a.so"});

    std::string line;
    // Names d0 to d28 take indexes 0 to 28, which leaves one place: x.so gets index 29 and y.so is
    // dropped.
    for (int i = 0; i < 29; ++i) line += " -D d" + std::to_string(i);
    ASSERT_EQ(ParseParameterLine(line.c_str(), true), 1);
    EXPECT_EQ(LibraryCount, 30);
    EXPECT_STREQ(LibraryNames[29], "x.so");

    record.ExtraLibraries = nullptr;
    ASSERT_EQ(ParseParameterLine("-D a.so", true), 1);
    EXPECT_EQ(LibraryCount, 1);
    // The pointer is global, so it is cleared before another test can use this record.
    StartRecord = nullptr;
}

// Keys longer than 263 characters and names longer than 267 are cut to their buffers.
TEST(ParameterLine, CutsOverlongValues) {
    const std::string key(300, 'K'), name(400, 'n'), quoted(5000, 'q');
    ASSERT_EQ(ParseParameterLine(("-P" + key + " -D " + name).c_str(), false), 1);
    EXPECT_EQ(std::string(DeviceKey), key.substr(0, 263));
    EXPECT_EQ(std::string(LibraryNames[0]), name.substr(0, 267));
    // The name is cut, but parsing must go on behind the closing quote, or -P52 would be lost.
    ASSERT_EQ(ParseParameterLine(("-D \"" + quoted + "\" -P52").c_str(), false), 1);
    EXPECT_EQ(std::string(LibraryNames[0]), quoted.substr(0, 267));
    EXPECT_STREQ(DeviceKey, "52");
}

TEST(ParameterLine, NullTextParsesAsEmpty) {
    std::snprintf(DeviceKey, sizeof(DeviceKey), "52");
    EXPECT_EQ(ParseParameterLine(nullptr, false), 1);
    EXPECT_STREQ(DeviceKey, "52");
}

}  // namespace
}  // namespace mavo
