// Running one painter process per job, a few at a time: corvina paint with several
// photos and corvina gallery both paint that way.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace corvina {

// Starts jobs 0 .. count - 1, at most `parallel` at a time. start(i) returns the
// process of job i, or a negative id when it could not be started; finished(i, ok)
// is told how each job ended (ok: the process exited with code 0).
void runPainterProcesses(std::size_t count, int parallel, const std::function<pid_t(std::size_t)>& start,
                         const std::function<void(std::size_t, bool)>& finished);

}  // namespace corvina
