// Writing a file so that it is replaced whole or not at all.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace osk {

// Writes through `writer` into a new file beside `path`, flushes it to disk and only then
// renames it over `path`. When the writer returns false or any step fails, the temporary
// file is removed, `path` keeps its previous content, and the result is false.
bool replaceFile(const std::string& path, const std::function<bool(std::ostream&)>& writer);

}  // namespace osk
