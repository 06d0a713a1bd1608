// The one reader of the vector files in tests/data/ (their layout: tests/data/README.md).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestHex.h"

namespace kxtest {

// One vector: the fields of one block and the section it stands in.
struct TVector {
    std::string section;
    std::string where;  // "file:line" of the block, for failure messages
    std::map<std::string, std::string> fields;

    bool Has(const std::string& name) const { return fields.count(name) != 0; }
    // The value of a field; an absent one throws std::out_of_range naming the block, so a test
    // never runs on a value the file does not hold.
    const std::string& operator[](const std::string& name) const;
    Bytes Hex(const std::string& name) const { return FromHex((*this)[name]); }
    int Number(const std::string& name) const { return std::stoi((*this)[name]); }
};

// The vectors of tests/data/<path>, in file order. A file that cannot be read, or a line that is
// neither a field, a section, a comment nor blank, throws std::runtime_error.
std::vector<TVector> ReadVectors(const std::string& path);

// Only the vectors of one section.
std::vector<TVector> ReadVectors(const std::string& path, const std::string& section);

// Calls Test(fields, test name) at every "Test:" line of a vector file in Crypto++'s TestVectors
// format, read in place: "Name: value" fields that hold until set again, "\" continuing a value on
// the next line, "#" a comment. Values are kept as written, without comments. A file that cannot be
// read calls nothing.
using TFieldMap = std::map<std::string, std::string>;
void ForEachTestVector(const std::filesystem::path& file,
                       const std::function<void(TFieldMap& fields, const std::string& test)>& Test);

}  // namespace kxtest
