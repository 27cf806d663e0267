// Intel HEX parsing and loading into code memory.
#include <cstdio>
#include <fstream>
#include <string>

#include "host/hex_file.h"
#include "tests/cpu/cpu_fixture.h"

namespace mavo::test {
namespace {

using host::HexImage;
using host::ParseHex;

// Checks Intel HEX handling in two stages: ParseHex turns text into address blocks or an error
// message, and LoadHexFile brings a file into the host's code memory. The parser tests work on
// strings alone, while the load tests write a temporary file and read the memory back through the
// fixture's host. Errors found in the text carry the number of the offending line, counted from 1.
TEST(HexFileTest, ParsesDataAndAddressRecords) {
    const std::string text =
        ":0300000002003EBD\n"
        ":02000004000AF0\n"        // linear base 0A0000h
        ":020010001234A8\r\n"      // CRLF line end
        ":020000021000EC\n"        // segment base 10000h
        ":01000500AA50\n"
        "\n"
        ":00000001FF\n";
    HexImage image;
    std::string error;
    ASSERT_TRUE(ParseHex(text, &image, &error)) << error;
    // Only data records make blocks; address records, the empty line and the end record do not.
    ASSERT_EQ(image.blocks.size(), 3u);
    EXPECT_EQ(image.blocks[0].address, 0u);
    EXPECT_EQ(image.blocks[0].bytes, (std::vector<uint8_t>{0x02, 0x00, 0x3E}));
    EXPECT_EQ(image.blocks[1].address, 0x0A0010u);
    // The segment value 1000h counts 16-byte units, giving 10000h, and it replaces the linear
    // base: 10000h + 5 = 10005h.
    EXPECT_EQ(image.blocks[2].address, 0x10005u);
    // One past the highest byte, 0A0010h + 2, although the last block lies lower.
    EXPECT_EQ(image.end, 0x0A0012u);
}

TEST(HexFileTest, BadRecordsNameTheirLine) {
    // All bytes of a record, checksum included, must add up to zero in the low byte. 03 + 02 + 3E
    // is 43h, and BD makes it 100h; with BE the sum is 101h and the first case fails.
    struct Case {
        const char* text;
        // Null marks a text that must parse, here a lone end record.
        const char* message;
    } cases[] = {
        {":0300000002003EBE\n:00000001FF\n", "line 1: checksum mismatch"},
        {":00000001FF\n", nullptr},
        {":0300000002003EBD\n0300000002003EBB\n", "line 2: record does not start with ':'"},
        {":0300000002003EBD\n:03000000020G3EBD\n", "line 2: invalid hex digit"},
        {":0400000002003EBD\n", "line 1: byte count 4 does not match the record length"},
        {":0300000002003EBD\n", "line 1: no end-of-file record"},
        {":00000001FF\n:0300000002003EBD\n", "line 2: record after the end-of-file record"},
        {":0300000702003EB6\n:00000001FF\n", "line 1: unknown record type 7"},
        {":030\n", "line 1: record too short or of odd length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HexImage image;
        std::string error;
        const bool ok = ParseHex(c.text, &image, &error);
        if (!c.message) {
            EXPECT_TRUE(ok);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(error, c.message);
    }
}

class HexLoadTest : public CpuFixture {
protected:
    std::string Write(const std::string& text) {
        const std::string path = ::testing::TempDir() + "/mavo_hex_test.hex";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Each call overwrites the same file.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(HexLoadTest, LoadsIntoCodeMemoryOrNothing) {
    std::string error;
    // A known old value shows that loading replaces what was there.
    host().PokeMemory(Space::Code | 0x10, 0x77);
    ASSERT_TRUE(host::LoadHexFile(Write(":020010001234A8\n:00000001FF\n"), host(), &error)) << error;
    EXPECT_EQ(host().PeekMemory(Space::Code | 0x10), 0x12);
    EXPECT_EQ(host().PeekMemory(Space::Code | 0x11), 0x34);

    // A bad second record leaves the first unstored.
    EXPECT_FALSE(host::LoadHexFile(Write(":02002000567810\n:02003000123489\n:00000001FF\n"), host(), &error));
    EXPECT_NE(error.find("line 2: checksum mismatch"), std::string::npos);
    // The first record is valid on its own, so this byte stays zero only if nothing is stored
    // before the whole file has parsed.
    EXPECT_EQ(host().PeekMemory(Space::Code | 0x20), 0x00);

    // Beyond the 64 KiB of code memory.
    EXPECT_FALSE(host::LoadHexFile(Write(":020000040001F9\n:0100000055AA\n:00000001FF\n"), host(), &error));
    // Base 0001h puts the byte at 10000h, one past FFFFh. Both checksums are right, so the address
    // alone causes the refusal.
    EXPECT_NE(error.find("beyond the end of code memory"), std::string::npos);

    EXPECT_FALSE(host::LoadHexFile("/nonexistent/firmware.hex", host(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace mavo::test
