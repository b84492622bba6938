// The template and the program's core: the core paints every style's sample
// into the template, and it must start on the finished file.
#pragma once

#include <string>

namespace corvina_template {

// Paints the sample of every style of the database file the way the program
// does (its photo, its number of steps, automatic or straight strokes) and
// stores the picture in the style's row. The random sources start from the same
// seed for every style, so the same database always gets the same pictures.
void renderStyleSamples(const std::string& databasePath);

// Starts the program's core on a copy of the database file, as a first launch
// does; the error when that fails, else empty. The file itself is not touched.
std::string coreStartFailure(const std::string& databasePath);

}  // namespace corvina_template
