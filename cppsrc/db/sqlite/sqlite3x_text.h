// Conversions between the wide strings of the interface and SQLite's UTF-8.
// Invalid sequences are dropped rather than thrown on.
#pragma once

#include <boost/locale/encoding_utf.hpp>

#include <string>

namespace sqlite3x {

inline std::string toUtf8(const std::wstring& text) {
    return boost::locale::conv::utf_to_utf<char>(text.data(), text.data() + text.size());
}

inline std::wstring toWide(const char* text, size_t bytes) {
    if (!text || bytes == 0) return std::wstring();
    return boost::locale::conv::utf_to_utf<wchar_t>(text, text + bytes);
}

}  // namespace sqlite3x
