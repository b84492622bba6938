#include "domain/coveragePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "algo/ProcessorTime.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"

namespace osk {

namespace {

// Random points stop paying once this share is painted: from there on most of each
// burst lands on paint, while bursts aimed at the holes look the same and cost less.
constexpr double kAimedFrom = 0.5;
// About this many samples whatever the picture's size: enough for a coverage to the
// tenth of a percent, few enough to measure often.
constexpr double kSampleCount = 250000.0;
// Bursts between two measurements.
constexpr int kBurstsPerCheck = 16;
// Bursts aimed at a sample that stays bare before it is given up.
constexpr unsigned char kAttempts = 3;
// Aimed bursts place this share of a normal burst's strokes, this much closer to the hole.
constexpr int kAimedDensityDivisor = 4;
constexpr int kAimedAreaDivisor = 5;
// A sample counts as painted once its colour is this far from the canvas's in some
// channel: the faint edge of a stroke over white still looks like a hole.
constexpr int kVisible = 24;
enum SampleState : unsigned char { Bare = 0, Painted = 1, GivenUp = 2 };

int colourDistance(uint32_t a, uint32_t b) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return distance;
}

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

    // Where the photo has the canvas's colour (white sky on a white canvas), paint
    // cannot show: those places count as done from the start. Not when most of the
    // picture is like that (painting over the photo itself): then every change counts.
    const ImageRGBA& photo = project.source();
    std::vector<std::size_t> matching;
    for (std::size_t i = 0; i < samples_.size(); ++i)
        if (colourDistance(photo.at(samples_[i].x, samples_[i].y), canvas_[i]) < kVisible) matching.push_back(i);
    if (matching.size() * 2 < samples_.size()) {
        visible_ = kVisible;
        for (std::size_t i : matching) state_[i] = GivenUp;
        givenUp_ = static_cast<long>(matching.size());
    }

    // A generous cap: thirty times the bursts that would tile the picture once.
    const double radius = std::max(10.0, core_.settings.areaSize * static_cast<double>(core_.settings.scale));
    maxApplications_ = std::max(200L, std::lround(30.0 * width * height / (M_PI * radius * radius)));
    done_ = samples_.empty();
    // One undo step for the whole run, as apply-all keeps it; a snapshot the caller holds
    // open (a run followed by detail passes) stays the caller's to commit.
    const auto& undo = project.undoQueue();
    ownsUndo_ = !done_ && undo && !undo->hasPendingFrame();
    if (ownsUndo_) facade_.manuallySaveUndo();
}

double CoveragePainter::coverage() const {
    return samples_.empty() ? 1.0 : static_cast<double>(painted_) / static_cast<double>(samples_.size());
}

bool CoveragePainter::finished() const {
    if (applications_ >= maxApplications_) return true;
    return static_cast<double>(painted_ + givenUp_) >= target_ * static_cast<double>(samples_.size());
}

bool CoveragePainter::shows(const ImageRGBA& painting, std::size_t i) const {
    const uint32_t pixel = painting.at(samples_[i].x, samples_[i].y);
    return visible_ > 0 ? colourDistance(pixel, canvas_[i]) >= visible_ : pixel != canvas_[i];
}

void CoveragePainter::measure() {
    const ImageRGBA& painting = core_.project().result();
    for (std::size_t i = 0; i < samples_.size(); ++i)
        if (state_[i] == Bare && shows(painting, i)) {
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

void CoveragePainter::finish() {
    if (ownsUndo_) facade_.manuallyCommitSavedUndo();
}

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
    } while (processorSecondsSince(start) < seconds);
}

// Bursts at bare samples in random order; the run ends when none is left.
void CoveragePainter::aimedSlice(double seconds) {
    const std::clock_t start = std::clock();
    const ImageRGBA& painting = core_.project().result();
    // Holes are small: a few strokes starting close to one fill it, where a whole burst
    // spread around it would mostly repaint paint.
    const int density = core_.settings.density, area = core_.settings.areaSize;
    core_.settings.density = std::max(1, density / kAimedDensityDivisor);
    core_.settings.areaSize = area / kAimedAreaDivisor;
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
        if (shows(painting, i)) {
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
            if (processorSecondsSince(start) >= seconds) break;
        }
    }
    core_.settings.density = density;
    core_.settings.areaSize = area;
}

}  // namespace osk
