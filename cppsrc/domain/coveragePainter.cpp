#include "domain/coveragePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"

namespace osk {

namespace {

// Random points stop paying once this share is painted: most of them then land on paint.
constexpr double kAimedFrom = 0.85;
// About this many samples whatever the picture's size: enough for a coverage to the
// tenth of a percent, few enough to measure often.
constexpr double kSampleCount = 250000.0;
// Bursts between two measurements.
constexpr int kBurstsPerCheck = 16;
// Bursts aimed at a sample that stays bare before it is given up.
constexpr unsigned char kAttempts = 3;
// Aimed bursts place this share of a normal burst's strokes: holes are small.
constexpr int kAimedDensityDivisor = 4;
enum SampleState : unsigned char { Bare = 0, Painted = 1, GivenUp = 2 };

double processorSeconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

CoveragePainter::CoveragePainter(Atelier& core, AeIntf& facade, double target)
    : core_(core), facade_(facade), target_(std::clamp(target, 0.0, 1.0)), shuffle_(0, INT_MAX - 1) {
    refusal_ = facade_.applyAllRefusal();
    if (!refusal_.empty()) {
        done_ = true;
        return;
    }
    Project& project = core_.project();
    const int width = project.width(), height = project.height();
    points_ = std::make_unique<RandomCoords>(facade_.size());
    shuffle_.randomize(0);
    step_ = std::max(1, static_cast<int>(std::lround(std::sqrt(double(width) * height / kSampleCount))));
    const ImageRGBA& canvas = project.result();
    for (int y = step_ / 2; y < height; y += step_)
        for (int x = step_ / 2; x < width; x += step_) {
            samples_.emplace_back(x, y);
            canvas_.push_back(canvas.at(x, y));
        }
    state_.assign(samples_.size(), Bare);
    attempts_.assign(samples_.size(), 0);

    // A generous cap: thirty times the bursts that would tile the picture once.
    const double radius = std::max(10.0, core_.settings.areaSize * static_cast<double>(core_.settings.scale));
    maxApplications_ = std::max(200L, std::lround(30.0 * width * height / (M_PI * radius * radius)));
    done_ = samples_.empty();
    // One undo step for the whole run, as apply-all keeps it.
    if (!done_) facade_.manuallySaveUndo();
}

double CoveragePainter::coverage() const {
    return samples_.empty() ? 1.0 : static_cast<double>(painted_) / static_cast<double>(samples_.size());
}

bool CoveragePainter::finished() const {
    if (applications_ >= maxApplications_) return true;
    return static_cast<double>(painted_ + givenUp_) >= target_ * static_cast<double>(samples_.size());
}

void CoveragePainter::measure() {
    const ImageRGBA& painting = core_.project().result();
    for (std::size_t i = 0; i < samples_.size(); ++i)
        if (state_[i] == Bare && painting.at(samples_[i].x, samples_[i].y) != canvas_[i]) {
            state_[i] = Painted;
            ++painted_;
        }
}

bool CoveragePainter::runSlice(double seconds) {
    if (done_) return false;
    if (phase_ == Phase::Random)
        randomSlice(seconds);
    else
        aimedSlice(seconds);
    if (done_) finish();
    return !done_;
}

void CoveragePainter::finish() { facade_.manuallyCommitSavedUndo(); }

// Apply-all's own painting at random points, measured every few bursts.
void CoveragePainter::randomSlice(double seconds) {
    const std::clock_t start = std::clock();
    do {
        Rect<int> rect(Rect<int>::Empty);
        int progress = 0;
        facade_.applyAll(rect, kBurstsPerCheck, progress, 1e9, *points_);
        if (progress == 0) {
            // The facade refused: the project closed or the tool changed.
            refusal_ = facade_.applyAllRefusal();
            done_ = true;
            return;
        }
        applications_ += progress;
        measure();
        if (finished()) {
            done_ = true;
            return;
        }
        if (coverage() >= std::min(target_, kAimedFrom)) {
            phase_ = Phase::Aimed;
            return;
        }
    } while (processorSeconds(start) < seconds);
}

// Bursts at bare samples in random order; the run ends when none is left.
void CoveragePainter::aimedSlice(double seconds) {
    const std::clock_t start = std::clock();
    const ImageRGBA& painting = core_.project().result();
    const int density = core_.settings.density;
    core_.settings.density = std::max(1, density / kAimedDensityDivisor);
    int sinceCheck = 0;
    while (true) {
        if (queue_.empty()) {
            for (std::size_t i = 0; i < samples_.size(); ++i)
                if (state_[i] == Bare) queue_.push_back(static_cast<int>(i));
            if (queue_.empty()) {
                done_ = true;
                break;
            }
            for (std::size_t i = queue_.size() - 1; i > 0; --i)
                std::swap(queue_[i], queue_[static_cast<std::size_t>(shuffle_()) % (i + 1)]);
        }
        const int i = queue_.back();
        queue_.pop_back();
        if (state_[i] != Bare) continue;
        if (painting.at(samples_[i].x, samples_[i].y) != canvas_[i]) {
            state_[i] = Painted;
            ++painted_;
            continue;
        }
        if (attempts_[i]++ >= kAttempts) {
            state_[i] = GivenUp;
            ++givenUp_;
            continue;
        }
        core_.autoPaint(samples_[i], 1.0f);
        ++applications_;
        if (++sinceCheck == kBurstsPerCheck) {
            sinceCheck = 0;
            measure();
            if (finished()) {
                done_ = true;
                break;
            }
            if (processorSeconds(start) >= seconds) break;
        }
    }
    core_.settings.density = density;
}

}  // namespace osk
