#include "algo/Random.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace osk {

namespace {
// Set by seedClockFrom; the program paints on one thread.
std::optional<boost::random::mt19937> seedSequence;
}  // namespace

uint32_t RandomBase::clockSeed() {
    if (seedSequence) return (*seedSequence)();
    std::srand(static_cast<unsigned>(std::clock()));
    return static_cast<uint32_t>(std::rand());
}

void RandomBase::seedClockFrom(uint32_t seed) { seedSequence.emplace(seed); }

void RandomBase::useProcessorClock() { seedSequence.reset(); }

void RandomBase::randomize(uint32_t seed) {
    if (seed == 0) seed = clockSeed();
    generator.seed(seed);
}

namespace {
int checkedHigh(int low, int high) {
    if (low > high) throw std::runtime_error("Invalid random range");
    return high;
}
}  // namespace

RandomInt::RandomInt(int low, int high) : distribution(low, checkedHigh(low, high)) {}

RandomCoords::RandomCoords(const Point<int>& maxPoint) : RandomCoords(maxPoint, RandomBase::clockSeed()) {}

// Seeds go to the generators as they are: a first x draw of 0 seeds y with 0,
// not from the clock, so a seeded sequence always repeats.
RandomCoords::RandomCoords(const Point<int>& maxPoint, uint32_t seed)
    : xGenerator(0, maxPoint.x), yGenerator(0, maxPoint.y) {
    xGenerator.engine().seed(seed);
    yGenerator.engine().seed(static_cast<uint32_t>(xGenerator()));
}

Point<int> RandomCoords::operator()() {
    const int y = yGenerator();
    const int x = xGenerator();
    return Point<int>(x, y);
}

}  // namespace osk
