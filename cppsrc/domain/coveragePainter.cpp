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
// tenth of a percent, few enough to measure after every slice.
constexpr double kSampleCount = 250000.0;
// Bursts aimed at a sample that stays bare before it is given up.
constexpr unsigned char kAttempts = 3;
enum SampleState : unsigned char { Bare = 0, Painted = 1, GivenUp = 2 };

double processorSeconds(std::clock_t since) { return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC; }

}  // namespace

CoveragePainter::CoveragePainter(Atelier& core, AeIntf& facade, double target)
    : core_(core), facade_(facade), controller_(facade), target_(std::clamp(target, 0.0, 1.0)),
      shuffle_(0, INT_MAX - 1) {
    shuffle_.randomize(0);
    Project& project = core_.project();
    const int width = project.width(), height = project.height();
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
    controller_.start(static_cast<int>(std::min<long>(maxApplications_ + 1, INT_MAX)));
    refusal_ = controller_.stopReason();
    done_ = !refusal_.empty() || samples_.empty();
}

double CoveragePainter::coverage() const {
    return samples_.empty() ? 1.0 : static_cast<double>(painted_) / static_cast<double>(samples_.size());
}

bool CoveragePainter::finished() const {
    if (applications_ >= maxApplications_) return true;
    return samples_.empty() || static_cast<double>(painted_ + givenUp_) >= target_ * samples_.size();
}

long CoveragePainter::measure() {
    const ImageRGBA& painting = core_.project().result();
    long bare = 0;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (state_[i] != Bare) continue;
        if (painting.at(samples_[i].x, samples_[i].y) != canvas_[i]) {
            state_[i] = Painted;
            ++painted_;
        } else {
            ++bare;
        }
    }
    return bare;
}

bool CoveragePainter::runSlice(double seconds) {
    if (done_) return false;
    if (phase_ == Phase::Random) {
        const int before = controller_.progress();
        const ApplyAllController::Slice slice = controller_.runSlice(seconds);
        if (slice == ApplyAllController::Slice::Refused) {
            refusal_ = controller_.stopReason();
            done_ = true;
            return false;
        }
        applications_ += std::max(0, controller_.progress() - before);
        measure();
        if (coverage() >= std::min(target_, kAimedFrom)) phase_ = Phase::Aimed;
    } else if (!aimedSlice(seconds)) {
        done_ = true;
    }
    if (finished()) done_ = true;
    if (done_ && controller_.state() == ApplyAllController::Running) {
        // Pausing the run closes its undo step.
        controller_.startStopContinue();
        controller_.runSlice(0.0);
    }
    return !done_;
}

// Bursts at bare samples in random order; false when no bare sample is left.
bool CoveragePainter::aimedSlice(double seconds) {
    const std::clock_t start = std::clock();
    const ImageRGBA& painting = core_.project().result();
    if (queue_.empty()) {
        for (std::size_t i = 0; i < samples_.size(); ++i)
            if (state_[i] == Bare) queue_.push_back(static_cast<int>(i));
        if (queue_.empty()) return false;
        for (std::size_t i = queue_.size() - 1; i > 0; --i)
            std::swap(queue_[i], queue_[static_cast<std::size_t>(shuffle_()) % (i + 1)]);
    }
    int sinceCheck = 0;
    while (!queue_.empty() && applications_ < maxApplications_) {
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
        if (++sinceCheck == 32) {
            sinceCheck = 0;
            if (processorSeconds(start) >= seconds) break;
        }
    }
    measure();
    return true;
}

}  // namespace osk
