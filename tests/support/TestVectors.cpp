/*
 * Reads the vector files in two layouts. ReadVectors gathers "name = value" lines into blocks,
 * each a TVector tagged with the latest "[section]" and its file:line, and the sectioned overload
 * filters that list. ForEachTestVector keeps one field map for the whole file and hands it to the
 * callback at each Test line, so fields not set again carry over to later vectors.
 */
#include "TestVectors.h"

#include <fstream>
#include <stdexcept>
#include <utility>

namespace kxtest {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

const std::string& TVector::operator[](const std::string& name) const {
    const auto field = fields.find(name);
    if (field == fields.end()) throw std::out_of_range("no field " + name + " in the vector at " + where);
    return field->second;
}

std::vector<TVector> ReadVectors(const std::string& path) {
    std::ifstream file(std::string(KX_TESTDATA_DIR) + "/" + path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<TVector> vectors;
    std::string section;
    bool inBlock = false;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        line = Trimmed(line);
        // A blank line or a section header ends the current block, so the next field line starts a
        // new TVector; a header also names the section that later blocks are tagged with.
        if (line.empty() || line[0] == '[') {
            inBlock = false;
            if (!line.empty()) section = line.substr(1, line.find(']') - 1);
            continue;
        }
        if (line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not a field: " + line);
        if (!inBlock) vectors.push_back({section, path + ":" + std::to_string(number), {}});
        inBlock = true;
        const std::string name = Trimmed(line.substr(0, equals));
        // emplace refuses a name the block already holds, so a repeated field throws rather than
        // replacing the first value.
        if (!vectors.back().fields.emplace(name, Trimmed(line.substr(equals + 1))).second)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + name + " given twice");
    }
    return vectors;
}

std::vector<TVector> ReadVectors(const std::string& path, const std::string& section) {
    std::vector<TVector> chosen;
    for (TVector& vector : ReadVectors(path))
        if (vector.section == section) chosen.push_back(std::move(vector));
    return chosen;
}

void ForEachTestVector(const std::filesystem::path& file,
                       const std::function<void(TFieldMap& fields, const std::string& test)>& Test) {
    std::ifstream in(file);
    TFieldMap fields;
    std::string line, name;
    bool continued = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool more = !line.empty() && line.back() == '\\';
        line = line.substr(0, line.find('#'));
        if (more && !line.empty() && line.back() == '\\') line.pop_back();
        // Only a line that does not continue the previous one is split at its first colon; its
        // field is cleared and then appended to, so a field set again is replaced, while
        // continuation lines append to the same name; a line with no colon sets nothing.
        if (!continued) {
            const size_t colon = line.find(':');
            name = colon == std::string::npos ? std::string() : line.substr(0, colon);
            line = colon == std::string::npos ? std::string() : line.substr(colon + 1);
            if (!name.empty()) fields[name].clear();
        }
        if (!name.empty()) fields[name] += line;
        continued = more;
        // The callback runs only once the Test value is complete, after its last continuation
        // line, with the surrounding blanks trimmed.
        if (!continued && name == "Test") Test(fields, Trimmed(fields[name]));
    }
}

}  // namespace kxtest
