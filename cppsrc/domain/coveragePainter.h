// Paints the open project until a chosen share of the picture has been painted.
// Painted means the paint shows: a sample whose colour moved only a little from the
// canvas's (the faint rim of a stroke) is still bare, and where the photo itself has
// the canvas's colour there is nothing to show, so those places count as done.
// It starts as apply-all does, at random points; once most of the picture is
// covered, random points mostly land on paint already there, so the last stretch
// aims its bursts at the places still bare. Coverage is measured on a grid of
// sample pixels: a sample counts as painted once it differs from the canvas the
// run started from. A sample that stays bare after a few bursts aimed at it (the
// paint happened to match the canvas) is given up, so every run ends. Decisions
// are taken after fixed numbers of bursts, never by the clock, so that with the
// same seed two runs paint the same painting however fast the machine is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "algo/Random.h"
#include "image/ImageRGBA.h"

namespace osk {

class AeIntf;
class Atelier;

class CoveragePainter {
public:
    // target: the share of the picture to paint, 0 < target <= 1.
    CoveragePainter(Atelier& core, AeIntf& facade, double target);
    CoveragePainter(const CoveragePainter&) = delete;
    CoveragePainter& operator=(const CoveragePainter&) = delete;

    // Paints for about `seconds` of processor time; false once the target is reached
    // or the run cannot paint (refusal() says why).
    bool runSlice(double seconds);

    // Share of the sample pixels painted (given-up samples not counted).
    double coverage() const;
    bool done() const { return done_; }
    long applications() const { return applications_; }
    const std::string& refusal() const { return refusal_; }

private:
    enum class Phase { Random, Aimed };

    // Whether the paint at sample i shows against the canvas.
    bool shows(const ImageRGBA& painting, std::size_t i) const;
    // Updates the bare samples from the painting.
    void measure();
    void randomSlice(double seconds);
    void aimedSlice(double seconds);
    bool finished() const;
    void finish();

    Atelier& core_;
    AeIntf& facade_;
    std::unique_ptr<RandomCoords> points_;
    double target_;
    Phase phase_ = Phase::Random;
    bool done_ = false;
    bool ownsUndo_ = false;  // the run opened the undo snapshot and commits it
    std::string refusal_;
    long applications_ = 0;
    long maxApplications_ = 0;

    // Sample grid.
    int step_ = 1;
    int visible_ = 0;  // 0: any change of colour counts as paint
    std::vector<Point<int>> samples_;
    std::vector<uint32_t> canvas_;        // each sample's pixel when the run started
    std::vector<unsigned char> state_;    // 0 bare, 1 painted, 2 given up
    std::vector<unsigned char> attempts_;  // bursts aimed at each bare sample
    long painted_ = 0;
    long givenUp_ = 0;
    std::vector<int> queue_;              // bare samples still to aim at, in random order
    RandomInt shuffle_;
};

}  // namespace osk
