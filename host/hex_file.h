// Intel HEX firmware images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mavo::host {

class Host;

// The data records of a HEX file, in file order.
struct HexImage {
    struct Block {
        uint32_t address;
        std::vector<uint8_t> bytes;
    };
    std::vector<Block> blocks;
    uint32_t end = 0;  // one past the highest address written (0 for an empty image)
};

// Parses the text of an Intel HEX file (data, end-of-file, extended segment and linear
// address and start address records). Every record's checksum is checked; a malformed
// record gives false and a message naming its line.
bool ParseHex(const std::string& text, HexImage* image, std::string* error);

// Reads and parses a file, then stores its bytes in code memory. Nothing is stored unless
// the whole file is valid and fits the code space.
bool LoadHexFile(const std::string& path, Host& host, std::string* error);

}  // namespace mavo::host
