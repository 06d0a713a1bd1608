// Shared by the block cipher tests: hex text, vector files and reproducible random bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Kept out of the global namespace so that helpers of other test files can never clash with these.
namespace {

using Bytes = std::vector<uint8_t>;

// Hex digits to bytes; blanks between the digits are skipped.
inline Bytes FromHex(std::string_view hex) {
    std::string digits;
    for (char c : hex)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    Bytes bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The records of a vector file in tests/data/ciphers/: one per line, each a list of hex fields;
// blank lines and lines starting with '#' are skipped, and CR line ends are accepted.
inline std::vector<std::vector<Bytes>> ReadVectorFile(const std::string& name) {
    const std::string path = std::string(KX_TESTDATA_DIR) + "/ciphers/" + name;
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << "cannot open " << path;
    std::vector<std::vector<Bytes>> records;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::vector<Bytes> record;
        for (std::string field; fields >> field;) record.push_back(FromHex(field));
        records.push_back(record);
    }
    return records;
}

// Random bytes from a fixed seed, so that any failure replays exactly.
class RandomBytes {
public:
    Bytes operator()(size_t count) {
        Bytes bytes(count);
        for (auto& b : bytes) b = static_cast<uint8_t>(FEngine());
        return bytes;
    }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(FEngine);
    }

private:
    std::mt19937 FEngine{20260101};
};

}  // namespace
