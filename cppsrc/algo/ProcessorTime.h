// Processor time, which slices of painting are measured in: unlike the wall clock,
// it does not run on while other programs have the processor.
#pragma once

#include <ctime>

namespace osk {

inline double processorSecondsSince(std::clock_t start) {
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace osk
