/*
 * Keeps up to `parallel` jobs running, and at least one. It starts jobs in index order until that
 * many are running, then blocks in waitpid for any child, maps the pid back to its job and reports
 * it, so finished calls arrive in the order the processes end, not by index.
 */
#include "PainterProcesses.h"

#include <sys/wait.h>

#include <algorithm>
#include <map>

namespace corvina {

void runPainterProcesses(std::size_t count, int parallel, const std::function<pid_t(std::size_t)>& start,
                         const std::function<void(std::size_t, bool)>& finished) {
    const std::size_t atOnce = static_cast<std::size_t>(std::max(1, parallel));
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, done = 0;
    while (done < count) {
        while (running.size() < atOnce && next < count) {
            const pid_t pid = start(next);
            // A job that could not start counts as done at once and is reported as failed without
            // taking a slot.
            if (pid < 0) {
                ++done;
                finished(next, false);
            } else {
                running[pid] = next;
            }
            ++next;
        }
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        const std::size_t index = it->second;
        running.erase(it);
        ++done;
        finished(index, WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace corvina
