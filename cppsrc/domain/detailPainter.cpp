#include "domain/detailPainter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "algo/ProcessorTime.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "objects/parameters.h"
#include "rendering/PaintEngine.h"
#include "rendering/StrokeLayer.h"

namespace osk {

namespace {

// A cell is about one stroke length of the pass wide.
constexpr double kCellPerLength = 1.0;
// A block, over which both pictures are averaged, is half a stroke width wide: brush
// texture finer than that does not count as a difference.
constexpr double kBlockPerWidth = 0.5;
// Strokes of a burst start within this share of a cell from its aim.
constexpr double kSpreadPerCell = 0.5;
// Mean difference of a cell's blocks, per channel out of 255, above which it is painted.
constexpr double kThreshold = 12.0;
// Share of the cells, those with the most structure in the photograph, a pass may paint;
// the rest keeps the broad strokes of the painting.
constexpr double kStructuredShare = 0.25;
// Mean gradient of a cell (as the feature map holds it) at or below which it is never painted.
constexpr double kFlatGradient = 3.0;
// Bursts a pass aims at one cell at most.
constexpr unsigned char kAttempts = 2;
// A pass's strokes cover at most this share of the picture's area.
constexpr double kBudget = 0.5;
// The fewest strokes a burst places: a pass mends cells, it does not cover the picture again.
constexpr int kBurstDensity = 1;
// Bursts between two looks at the clock.
constexpr int kBurstsPerCheck = 4;

// value within the range the parameter table allows for the basic parameter `name`;
// value itself when the table has no row for it.
double withinParameterRange(const char* name, double value) {
    Parameter parameter;
    if (!parameters || !parameters->find("basic", name, parameter)) return value;
    return std::clamp(value, parameter.min, std::max(parameter.min, parameter.max));
}

}  // namespace

DetailPainter::DetailPainter(Atelier& core, AeIntf& facade, int passes)
    : core_(core), facade_(facade), passes_(std::max(0, passes)), shuffle_(0, INT_MAX - 1) {
    shuffle_.randomize(0);
    project_ = core_.projectPtr();
    refusal_ = reasonNotToPaint();
    if (!refusal_.empty() || passes_ == 0) {
        done_ = true;
        pass_ = passes_ + 1;
        return;
    }
    const auto& undo = core_.project().undoQueue();
    ownsUndo_ = undo && !undo->hasPendingFrame();
    if (ownsUndo_) facade_.manuallySaveUndo();
    pass_ = 1;
    startPass();
}

std::string DetailPainter::reasonNotToPaint() const {
    std::string reason = facade_.applyAllRefusal();
    if (!reason.empty()) return reason;
    // The grids belong to the picture the run started on.
    if (project_.lock() != core_.projectPtr()) return "The picture changed during the run.";
    if (!core_.currentStyle()) return "Choose a style before painting.";
    return std::string();
}

double DetailPainter::progress() const {
    if (done_) return 1.0;
    const double inPass = static_cast<double>(bursts_) / static_cast<double>(std::max(1L, maxBursts_));
    return (pass_ - 1 + std::min(1.0, inPass)) / passes_;
}

void DetailPainter::startPass() {
    const Style& base = *core_.currentStyle();
    const double scale = core_.settings.scale;
    const double factor = std::ldexp(1.0, -pass_);

    // The style's own copy at the pass's size: everything else that makes its character stays.
    style_ = base;
    BasicSettings& basic = style_.settings.basic;
    const double width = withinParameterRange("width", basic.renderWidth * factor);
    const int length = static_cast<int>(std::lround(withinParameterRange("length", basic.lineLength * factor)));
    if (width < basic.renderWidth) basic.renderWidth = roundRenderWidth(width);
    if (length < basic.lineLength) basic.lineLength = length;

    const double strokeWidth = std::max(1.0, effectiveRenderWidth(style_) * scale);
    const double strokeLength = std::max(1.0, effectiveLineLength(style_) * scale);
    const double cell = std::max(2.0, strokeLength * kCellPerLength);
    areaSize_ = static_cast<int>(std::lround(cell * kSpreadPerCell / scale));

    const Project& project = core_.project();
    const double pixels = static_cast<double>(project.width()) * project.height();
    const int strokes = std::max(1, strokesPerBurst(kBurstDensity, core_.settings.scale, effectiveLineLength(style_),
                                                    effectiveRenderWidth(style_)));
    maxBursts_ = std::max(1L, std::lround(kBudget * pixels / (strokes * strokeWidth * strokeLength)));
    bursts_ = 0;

    block_ = std::max(1, static_cast<int>(std::lround(strokeWidth * kBlockPerWidth)));
    cellBlocks_ = std::max(1, static_cast<int>(std::lround(cell / block_)));
    blocksX_ = (project.width() + block_ - 1) / block_;
    blocksY_ = (project.height() + block_ - 1) / block_;
    cellsX_ = (blocksX_ + cellBlocks_ - 1) / cellBlocks_;
    cellsY_ = (blocksY_ + cellBlocks_ - 1) / cellBlocks_;
    measurePhoto();
    attempts_.assign(static_cast<std::size_t>(cellsX_) * cellsY_, 0);
    targets_.assign(attempts_.size(), Point<int>(0, 0));
    closeFlatCells(project.features());
    queue_.clear();
}

void DetailPainter::measurePhoto() {
    const ImageRGBA& image = core_.project().source();
    std::vector<float>& means = photoMeans_;
    means.assign(static_cast<std::size_t>(blocksX_) * blocksY_ * 3, 0.0f);
    std::vector<uint32_t> sums(static_cast<std::size_t>(blocksX_) * 3);
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    for (int by = 0; by < blocksY_; ++by) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int firstRow = by * block_, endRow = std::min(height, firstRow + block_);
        for (int y = firstRow; y < endRow; ++y) {
            const uint32_t* row = image.row(y);
            for (int x = 0; x < width; ++x) {
                uint32_t* sum = &sums[static_cast<std::size_t>(x / block_) * 3];
                const uint32_t pixel = row[x];
                sum[0] += pixel & 0xFF;
                sum[1] += (pixel >> 8) & 0xFF;
                sum[2] += (pixel >> 16) & 0xFF;
            }
        }
        for (int bx = 0; bx < blocksX_; ++bx) {
            const int count = (std::min(width, (bx + 1) * block_) - bx * block_) * (endRow - firstRow);
            float* mean = &means[(static_cast<std::size_t>(by) * blocksX_ + bx) * 3];
            for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(sums[static_cast<std::size_t>(bx) * 3 + c]) / count;
        }
    }
}

void DetailPainter::closeFlatCells(const ImageRGBA& features) {
    std::vector<double> gradient(attempts_.size(), 0.0);
    std::vector<int> count(attempts_.size(), 0);
    const int cellSize = block_ * cellBlocks_;
    for (int y = 0; y < static_cast<int>(features.height); ++y) {
        const uint32_t* row = features.row(y);
        const std::size_t rowStart = static_cast<std::size_t>(y / cellSize) * cellsX_;
        for (int x = 0; x < static_cast<int>(features.width); ++x) {
            gradient[rowStart + x / cellSize] += row[x] & 0x7F;
            ++count[rowStart + x / cellSize];
        }
    }
    for (std::size_t i = 0; i < gradient.size(); ++i) gradient[i] /= std::max(1, count[i]);
    // The level the most structured cells are above.
    std::vector<double> sorted(gradient);
    const auto kept = static_cast<std::ptrdiff_t>(std::lround(kStructuredShare * static_cast<double>(sorted.size())));
    double level = kFlatGradient;
    if (kept < static_cast<std::ptrdiff_t>(sorted.size())) {
        const auto at = sorted.end() - kept - 1;
        std::nth_element(sorted.begin(), at, sorted.end());
        level = std::max(level, *at);
    }
    for (std::size_t i = 0; i < gradient.size(); ++i)
        if (gradient[i] <= level) attempts_[i] = kAttempts;
}

double DetailPainter::cellDifference(int index, Point<int>& aim) const {
    const ImageRGBA& painting = core_.project().result();
    const int width = static_cast<int>(painting.width), height = static_cast<int>(painting.height);
    const int cx = index % cellsX_, cy = index / cellsX_;
    double total = 0.0, worst = -1.0;
    int blocks = 0;
    for (int by = cy * cellBlocks_; by < std::min(blocksY_, (cy + 1) * cellBlocks_); ++by)
        for (int bx = cx * cellBlocks_; bx < std::min(blocksX_, (cx + 1) * cellBlocks_); ++bx) {
            const int firstColumn = bx * block_, endColumn = std::min(width, firstColumn + block_);
            const int firstRow = by * block_, endRow = std::min(height, firstRow + block_);
            uint32_t sum[3] = {0, 0, 0};
            for (int y = firstRow; y < endRow; ++y) {
                const uint32_t* row = painting.row(y);
                for (int x = firstColumn; x < endColumn; ++x) {
                    sum[0] += row[x] & 0xFF;
                    sum[1] += (row[x] >> 8) & 0xFF;
                    sum[2] += (row[x] >> 16) & 0xFF;
                }
            }
            const float pixels = static_cast<float>((endColumn - firstColumn) * (endRow - firstRow));
            const float* photo = &photoMeans_[(static_cast<std::size_t>(by) * blocksX_ + bx) * 3];
            double difference = 0.0;
            for (int c = 0; c < 3; ++c) difference += std::fabs(static_cast<float>(sum[c]) / pixels - photo[c]);
            difference /= 3.0;
            total += difference;
            ++blocks;
            if (difference > worst) {
                worst = difference;
                aim = Point<int>((firstColumn + endColumn) / 2, (firstRow + endRow) / 2);
            }
        }
    return blocks > 0 ? total / blocks : 0.0;
}

bool DetailPainter::measure() {
    std::vector<Cell> cells;
    for (int index = 0; index < static_cast<int>(attempts_.size()); ++index) {
        if (attempts_[index] >= kAttempts) continue;
        const double difference = cellDifference(index, targets_[index]);
        if (difference > kThreshold) cells.push_back({difference, index});
    }
    // When the budget cannot paint them all, the cells that differ most go first.
    const std::size_t room = static_cast<std::size_t>(std::max(0L, maxBursts_ - bursts_));
    if (cells.size() > room) {
        std::nth_element(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(room), cells.end(),
                         [](const Cell& a, const Cell& b) {
                             return a.difference > b.difference || (a.difference == b.difference && a.index < b.index);
                         });
        cells.resize(room);
        std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.index < b.index; });
    }
    queue_.clear();
    for (const Cell& cell : cells) queue_.push_back(cell.index);
    // Random order: painted in reading order, each row of bursts would cover the last.
    for (std::size_t i = queue_.size(); i > 1; --i)
        std::swap(queue_[i - 1], queue_[static_cast<std::size_t>(shuffle_()) % i]);
    return !queue_.empty();
}

void DetailPainter::paintNext() {
    const int index = queue_.back();
    queue_.pop_back();
    // The bursts at its neighbours may have mended it since it was measured.
    if (cellDifference(index, targets_[index]) <= kThreshold) return;
    ++attempts_[index];
    {
        // The spread and density of the burst, for the burst only: the settings are the user's.
        struct BurstSettings {
            ApplySettings& settings;
            const int areaSize = settings.areaSize, density = settings.density;
            ~BurstSettings() {
                settings.areaSize = areaSize;
                settings.density = density;
            }
        } saved{core_.settings};
        core_.settings.areaSize = areaSize_;
        core_.settings.density = kBurstDensity;
        core_.project().autoPaint(targets_[index], 1.0f, style_);
    }
    ++bursts_;
    ++totalBursts_;
}

void DetailPainter::endPass() {
    if (++pass_ > passes_) {
        done_ = true;
        return;
    }
    startPass();
}

bool DetailPainter::runSlice(double seconds) {
    if (done_) return false;
    refusal_ = reasonNotToPaint();
    if (!refusal_.empty()) {
        // The project closed or changed, or the tool changed, under the run.
        done_ = true;
        finish();
        return false;
    }
    const std::clock_t start = std::clock();
    int sinceCheck = 0;
    while (!done_) {
        if (queue_.empty() && (bursts_ >= maxBursts_ || !measure())) {
            endPass();
            continue;
        }
        paintNext();
        if (++sinceCheck == kBurstsPerCheck) {
            sinceCheck = 0;
            if (processorSecondsSince(start) >= seconds) break;
        }
    }
    if (done_) finish();
    return !done_;
}

void DetailPainter::finish() {
    if (ownsUndo_) facade_.manuallyCommitSavedUndo();
    ownsUndo_ = false;
}

}  // namespace osk
