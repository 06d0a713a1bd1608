// Shared by the cipher tests: hex text, the vector files in tests/data/ciphers/, and reproducible
// random bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Each test file gets its own copy, so these names cannot collide with other tests' helpers.
namespace {

using Bytes = std::vector<uint8_t>;

// Bytes of a hex text; white space anywhere in it is ignored.
inline Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    bool high = true;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int nibble = std::isdigit(static_cast<unsigned char>(c))
                               ? c - '0'
                               : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high) bytes.push_back(static_cast<uint8_t>(nibble << 4));
        else bytes.back() |= static_cast<uint8_t>(nibble);
        high = !high;
    }
    return bytes;
}

inline std::string ToHex(const Bytes& bytes) {
    std::string hex;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
    }
    return hex;
}

using Fields = std::vector<std::string>;

// The lines of one section of a vector file, split at blanks: those after the line "[Section]",
// up to the next such line; the empty name takes the lines before any section. Blank lines and
// '#' comments are dropped; CR line ends are accepted.
inline std::vector<Fields> ReadSection(const std::string& fileName,
                                      const std::string& section = "") {
    const std::string path = std::string(KX_TESTDATA_DIR) + "/ciphers/" + fileName;
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << "cannot open " << path;
    std::vector<Fields> lines;
    std::string current, line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line[start] == '[') {
            current = line.substr(start + 1, line.find(']') - start - 1);
            continue;
        }
        if (current != section) continue;
        std::istringstream words(line);
        Fields fields;
        for (std::string word; words >> word;) fields.push_back(word);
        lines.push_back(fields);
    }
    return lines;
}

// The records of a vector file without sections: one per line, each a list of hex fields.
inline std::vector<std::vector<Bytes>> ReadVectorFile(const std::string& fileName) {
    std::vector<std::vector<Bytes>> records;
    for (const Fields& line : ReadSection(fileName)) {
        std::vector<Bytes> record;
        for (const std::string& field : line) record.push_back(FromHex(field));
        records.push_back(record);
    }
    return records;
}

// Random bytes from a fixed seed, so that any failure replays exactly.
class RandomBytes {
public:
    explicit RandomBytes(uint32_t seed = 20260101) : FEngine(seed) {}
    Bytes operator()(size_t count) {
        Bytes bytes(count);
        for (auto& b : bytes) b = static_cast<uint8_t>(FEngine());
        return bytes;
    }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(FEngine);
    }
    uint32_t Word() { return static_cast<uint32_t>(FEngine()); }

private:
    std::mt19937 FEngine;
};

}  // namespace
