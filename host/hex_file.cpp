/*
 * Turns the text of an Intel HEX file into address blocks and copies them into the host's code
 * memory. LoadHexFile reads the file, has ParseHex check it completely, compares the image's end
 * with the size of code memory and then copies. ParseHex works on a local image, so the caller's
 * image changes only on success.
 */
#include "host/hex_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/host_interface.h"
#include "host/host.h"

namespace mavo::host {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, size_t line, const std::string& message) {
    if (error) *error = "line " + std::to_string(line) + ": " + message;
    return false;
}

}  // namespace

bool ParseHex(const std::string& text, HexImage* image, std::string* error) {
    HexImage result;
    uint32_t base = 0;
    bool ended = false;
    size_t lineNumber = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // Blank lines are skipped but still counted, so messages name the line an editor shows.
        if (line.empty()) continue;
        if (ended) return Fail(error, lineNumber, "record after the end-of-file record");
        if (line[0] != ':') return Fail(error, lineNumber, "record does not start with ':'");
        // The shortest record is a colon and five bytes, 11 characters, as in ":00000001FF". The
        // even digit count lets the loop below read line[i + 1].
        if ((line.size() - 1) % 2 != 0 || line.size() < 11)
            return Fail(error, lineNumber, "record too short or of odd length");
        std::vector<uint8_t> bytes;
        for (size_t i = 1; i < line.size(); i += 2) {
            const int hi = HexDigit(line[i]);
            const int lo = HexDigit(line[i + 1]);
            if (hi < 0 || lo < 0) return Fail(error, lineNumber, "invalid hex digit");
            bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        const size_t count = bytes[0];
        // The five are the count byte, two address bytes, the type and the checksum.
        if (bytes.size() != count + 5)
            return Fail(error, lineNumber,
                        "byte count " + std::to_string(count) + " does not match the record length");
        // The checksum byte is summed too, so a good record gives 0 modulo 256: 00+00+00+01+FF is
        // 0x100, which leaves 0.
        uint8_t sum = 0;
        for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
        if (sum != 0) return Fail(error, lineNumber, "checksum mismatch");
        const uint32_t offset = static_cast<uint32_t>(bytes[1] << 8 | bytes[2]);
        const uint8_t type = bytes[3];
        const uint8_t* data = bytes.data() + 4;
        switch (type) {
        case 0x00: {
            if (count == 0) break;
            // A record does not wrap within its 64 KiB segment as the address is formed.
            const uint32_t address = base + offset;
            result.blocks.push_back({address, std::vector<uint8_t>(data, data + count)});
            // Records may come in any address order, so the end is the highest seen, not the last.
            result.end = std::max<uint32_t>(result.end, address + static_cast<uint32_t>(count));
            break;
        }
        case 0x01:
            if (count != 0) return Fail(error, lineNumber, "end-of-file record with data");
            ended = true;
            break;
        case 0x02:
            if (count != 2) return Fail(error, lineNumber, "extended segment address record needs 2 bytes");
            // A segment counts in 16-byte units: 0x1000 gives base 0x10000. The linear form below
            // shifts by 16, so 0x0001 gives the same base.
            base = static_cast<uint32_t>(data[0] << 8 | data[1]) << 4;
            break;
        case 0x04:
            if (count != 2) return Fail(error, lineNumber, "extended linear address record needs 2 bytes");
            base = static_cast<uint32_t>(data[0] << 8 | data[1]) << 16;
            break;
        case 0x03:
        case 0x05:
            // Start addresses are checked for length and then ignored; loading does not set the
            // program counter.
            if (count != 4) return Fail(error, lineNumber, "start address record needs 4 bytes");
            break;
        default:
            return Fail(error, lineNumber, "unknown record type " + std::to_string(type));
        }
    }
    if (!ended) return Fail(error, lineNumber, "no end-of-file record");
    *image = std::move(result);
    return true;
}

bool LoadHexFile(const std::string& path, Host& host, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = path + ": cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        if (error) *error = path + ": cannot read the file";
        return false;
    }
    HexImage image;
    std::string message;
    if (!ParseHex(text.str(), &image, &message)) {
        if (error) *error = path + ": " + message;
        return false;
    }
    uint32_t size = 0;
    uint8_t* code = host.SpaceData(Space::Code >> 24, &size);
    if (!code || image.end > size) {
        if (error)
            *error = path + ": data beyond the end of code memory (" + std::to_string(size) + " bytes)";
        return false;
    }
    // Blocks go in file order, so where two overlap the later record wins. Code bytes that no
    // record covers keep their old contents.
    for (const auto& block : image.blocks)
        std::copy(block.bytes.begin(), block.bytes.end(), code + block.address);
    return true;
}

}  // namespace mavo::host
