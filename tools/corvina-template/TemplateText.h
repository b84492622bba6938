// The readable text format of the template's sources under data/template/:
//
//   # a comment line
//   [kind name]          starts a record; the name may hold spaces
//   key = value          one setting of the record
//   word                 a bare key (for example a pattern's "frame")
//
// Keys keep their order and may repeat. Every error names the file and line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvina_template {

// A mistake in the template's sources or in what they describe.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Entry {
    std::string key;
    std::string value;
    int line = 0;
};

struct Record {
    std::string file;  // for messages
    int line = 0;      // of the [kind name] header
    std::string kind;
    std::string name;
    std::vector<Entry> entries;

    // "file:line: what" for an entry (or the header when entry is null).
    std::string where(const Entry* entry = nullptr) const;
    [[noreturn]] void fail(const Entry& entry, const std::string& what) const;
    [[noreturn]] void fail(const std::string& what) const;
};

// Parses the text of one source file; fileName only appears in messages.
std::vector<Record> parseRecords(const std::string& text, const std::string& fileName);
// Reads and parses a file; a file that cannot be read is a TemplateError.
std::vector<Record> readRecords(const std::string& path);

// Values of an entry. Each throws a TemplateError naming the entry when the text
// is not what is asked for.
double number(const Record& record, const Entry& entry);
int integer(const Record& record, const Entry& entry);
// Exactly `count` numbers separated by spaces.
std::vector<double> numbers(const Record& record, const Entry& entry, size_t count);
// "#rrggbb" as a pixel word (0xAABBGGRR), opaque.
uint32_t colour(const Record& record, const Entry& entry);

}  // namespace corvina_template
