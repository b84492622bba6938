/*
 * Turns the template's source text into records and reads typed values out of their entries.
 * parseRecords walks the text one line at a time, skipping blanks and '#' comments. Each bracketed
 * header opens a Record, and every other line becomes an Entry of the most recent record.
 * readRecords feeds it a whole file and passes only the last path component as the name used in
 * messages. The value readers number, integer, numbers and colour check an entry's text and report
 * through Record::fail, which throws a TemplateError starting with "file:line: ", so each error
 * points back at its source line.
 */
#include "TemplateText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace corvina_template {

namespace {

// Strips only spaces and tabs. An all-blank string gives an empty string, which is how
// parseRecords recognises blank lines.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Bytes are read as unsigned, so anything from 0x80 up (UTF-8 included) fails, as do control
// characters such as a tab inside the line.
bool isPrintableAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The whole text as one finite number, or false.
bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    // strtod sets errno on overflow but never clears it, so it is reset first; a leftover value
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The end check rejects trailing text such as "3px", and isfinite rejects "inf" and "nan",
    // which strtod itself accepts.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

std::string Record::where(const Entry* entry) const {
    // With no entry, the record's header line is reported instead.
    return file + ":" + std::to_string(entry ? entry->line : line) + ": ";
}

void Record::fail(const Entry& entry, const std::string& what) const { throw TemplateError(where(&entry) + what); }

// Header-level failures also name the record, as in "styles.txt:12: [style Oil] ...".
void Record::fail(const std::string& what) const {
    throw TemplateError(where() + "[" + kind + " " + name + "] " + what);
}

std::vector<Record> parseRecords(const std::string& text, const std::string& fileName) {
    std::vector<Record> records;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        // Every physical line is counted, comments and blanks included, so reported numbers match
        // the file as seen in an editor.
        ++lineNumber;
        // getline leaves the '\r' of Windows line endings, which would otherwise end up in values
        // and break the ']' check.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = trim(raw);
        // '#' only starts a comment at the beginning of the trimmed line; later in a line it stays
        // part of the value, which colour relies on.
        if (line.empty() || line[0] == '#') continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        if (!isPrintableAscii(line)) throw TemplateError(where + "only printable ASCII characters are allowed");
        if (line[0] == '[') {
            if (line.back() != ']') throw TemplateError(where + "a record header ends with ']'");
            const std::string header = trim(line.substr(1, line.size() - 2));
            // The kind runs up to the first space and the trimmed rest is the name: "[style  Oil
            // Paint ]" gives kind "style" and name "Oil Paint". "[settings]" gives an empty name.
            const auto space = header.find(' ');
            Record record;
            record.file = fileName;
            record.line = lineNumber;
            record.kind = header.substr(0, space);
            record.name = space == std::string::npos ? std::string() : trim(header.substr(space + 1));
            if (record.kind.empty()) throw TemplateError(where + "a record header needs a kind, as in [style Name]");
            records.push_back(record);
            continue;
        }
        if (records.empty()) throw TemplateError(where + "settings must follow a [kind name] header");
        Entry entry;
        entry.line = lineNumber;
        // Without '=' the whole line is the key and the value stays empty, as with a bare "frame".
        // "a = b = c" splits at the first '=' and gives the value "b = c".
        const auto equals = line.find('=');
        entry.key = trim(line.substr(0, equals));
        if (equals != std::string::npos) entry.value = trim(line.substr(equals + 1));
        // Rejects keys with inner spaces such as "line width = 3", and lines like "= 3" whose key
        // is empty.
        if (entry.key.empty() || entry.key.find(' ') != std::string::npos)
            throw TemplateError(where + "expected 'key = value', not '" + line + "'");
        records.back().entries.push_back(entry);
    }
    return records;
}

std::vector<Record> readRecords(const std::string& path) {
    // Binary mode keeps any '\r' for parseRecords to remove itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TemplateError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    const auto slash = path.find_last_of('/');
    return parseRecords(text.str(), slash == std::string::npos ? path : path.substr(slash + 1));
}

double number(const Record& record, const Entry& entry) {
    double value = 0;
    if (!parseNumber(entry.value, value)) record.fail(entry, entry.key + " wants a number, not '" + entry.value + "'");
    return value;
}

int integer(const Record& record, const Entry& entry) {
    const double value = number(record, entry);
    // The 1e9 bound keeps the cast within int range: "1e3" passes as 1000, while "2.5" and "3e10"
    // fail.
    if (value != std::floor(value) || std::fabs(value) > 1e9)
        record.fail(entry, entry.key + " wants a whole number, not '" + entry.value + "'");
    return static_cast<int>(value);
}

std::vector<double> numbers(const Record& record, const Entry& entry, size_t count) {
    std::istringstream words(entry.value);
    std::vector<double> values;
    std::string word;
    bool valid = true;
    // Reading stops at the first word that is not a number; a count mismatch also fails, so with
    // count 3 both "1 2" and "1 2 3 4" are rejected.
    while (valid && words >> word) {
        double value = 0;
        valid = parseNumber(word, value);
        values.push_back(value);
    }
    if (!valid || values.size() != count)
        record.fail(entry, entry.key + " wants " + std::to_string(count) + " number(s) separated by spaces, not '" +
                               entry.value + "'");
    return values;
}

uint32_t colour(const Record& record, const Entry& entry) {
    const std::string& text = entry.value;
    const bool hex =
        text.size() == 7 && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) record.fail(entry, entry.key + " wants a colour written #rrggbb, not '" + text + "'");
    // At most six hex digits are read, so the value fits in 24 bits.
    const uint32_t rgb = static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    // Bytes are swapped into the pixel word: "#ff8000" gives rgb 0xFF8000, r 0xFF, g 0x80, b 0x00
    // and the result 0xFF0080FF.
    return 0xFF000000u | b << 16 | g << 8 | r;
}

}  // namespace corvina_template
