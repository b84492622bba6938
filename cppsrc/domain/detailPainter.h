// Detail passes: after an automatic painting, paints again with the same style at
// smaller sizes, only where the painting still differs from the photograph, so that
// what was smaller than a stroke (eyes, twigs, window frames) comes back while the
// broad areas keep their big brush marks.
//
// Pass k paints with the current style's stroke width and length divided by 2^k
// (never below the smallest the style's parameters allow) and the spread of a burst
// divided alike. It compares the painting with the photograph on a grid of cells of
// about the pass's stroke length, both averaged over blocks of about half a stroke
// width so that brush texture does not count, and aims bursts at the cells whose
// difference is above a threshold, each at the cell's block that differs most. The
// cells found are painted in random order, then measured again; a pass ends when no
// cell is above the threshold, when each cell still above it has had its bursts, or
// when the pass's stroke budget is spent. Every decision depends on counts and on
// the painting, never on the clock, so with the same seed a run repeats exactly.
//
// The passes are one undo step. A caller that wants the painting before the passes
// and the passes as one undo step opens the snapshot itself before the first run
// (manuallySaveUndo) and commits it after the passes: the painter commits only a
// snapshot it opened.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "algo/Random.h"
#include "objects/style.h"

namespace osk {

class AeIntf;
class Atelier;
class ImageRGBA;
class Project;

class DetailPainter {
public:
    // passes: how many passes, each at half the size of the one before; 0 paints nothing.
    DetailPainter(Atelier& core, AeIntf& facade, int passes);
    DetailPainter(const DetailPainter&) = delete;
    DetailPainter& operator=(const DetailPainter&) = delete;

    // Paints for about `seconds` of processor time; false once every pass is done or
    // the run cannot paint (refusal() says why).
    bool runSlice(double seconds);

    bool done() const { return done_; }
    int passes() const { return passes_; }
    // The pass being painted, from 1; passes() + 1 once done.
    int currentPass() const { return pass_; }
    // Share of the run done, by passes and by each pass's stroke budget: for a progress bar.
    double progress() const;
    // Bursts painted by all passes.
    long bursts() const { return totalBursts_; }
    const std::string& refusal() const { return refusal_; }

private:
    struct Cell {
        double difference;
        int index;
    };

    // Empty when the run can paint on.
    std::string reasonNotToPaint() const;
    void startPass();
    // Block means of the photograph, `block_` pixels square, three channels a block.
    void measurePhoto();
    // Closes the cells with little structure in the photograph: they keep the broad strokes.
    void closeFlatCells(const ImageRGBA& features);
    // Mean difference of the cell's blocks between painting and photograph; aim receives
    // the middle of the block that differs most.
    double cellDifference(int index, Point<int>& aim) const;
    // Compares the painting with the photograph and queues the cells to paint; false when none.
    bool measure();
    // Paints at the next cell of the queue unless it no longer differs.
    void paintNext();
    void endPass();
    void finish();

    Atelier& core_;
    AeIntf& facade_;
    std::weak_ptr<Project> project_;
    int passes_;
    int pass_ = 0;
    bool done_ = false;
    bool ownsUndo_ = false;
    std::string refusal_;
    long totalBursts_ = 0;

    // The current pass.
    Style style_;
    int areaSize_ = 0;
    int block_ = 1;                 // pixels a block is wide
    int blocksX_ = 0, blocksY_ = 0;
    int cellBlocks_ = 1;            // blocks a cell is wide
    int cellsX_ = 0, cellsY_ = 0;
    std::vector<float> photoMeans_;
    std::vector<unsigned char> attempts_;  // bursts aimed at each cell in this pass
    std::vector<Point<int>> targets_;      // where the next burst at each cell goes
    std::vector<int> queue_;               // cells still to paint in this round, painted from the back
    long bursts_ = 0;                      // bursts of this pass
    long maxBursts_ = 0;
    RandomInt shuffle_;
};

}  // namespace osk
