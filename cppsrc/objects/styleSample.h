// The live sample of a style: one of the preview photographs painted with the
// style a few strokes at a time, so that the user interface stays responsive
// while it fills in. The sample's settings (how many strokes, their angle,
// automatic or fixed-direction strokes, which photograph) and the last picture
// are kept in the style's row of table styles.
//
// The sample takes the preview size, the brushes and textures and the list of
// preview photographs from the application core. Without a core (tests and
// command-line tools) it keeps the photograph's stored size and paints nothing.
#pragma once

#include <memory>
#include <string>

#include "algo/Point.h"
#include "image/ImageRGBA.h"
#include "rendering/PaintEngine.h"
#include "rendering/StrokeData.h"

namespace sqlite3x {
class sqlite3_connection;
}

namespace osk {

class Style;

class StyleSample {
public:
    // Problems with the stored preview data. Deliberately not a std::exception:
    // callers that show these catch them by this type.
    class Error {
    public:
        explicit Error(std::string message_) : message(std::move(message_)) {}
        std::string message;
    };

    // Reads the sample settings of the style's row and loads its photograph; the
    // sample counts as finished. Throws "StyleSample::setup: Object not found!"
    // when there is no such row, "StyleSample::loadPreviewImage: Object not
    // found!" when it names no preview photograph, and Error when the stored
    // pictures are missing or inconsistent.
    StyleSample(sqlite3x::sqlite3_connection* connection, int styleId, Style& style);
    // The engines borrow the images, the settings and the changed rectangle.
    StyleSample(const StyleSample&) = delete;
    StyleSample& operator=(const StyleSample&) = delete;

    void setup();
    // Reloads the photograph, its feature map and the stored picture and builds
    // the engines; on failure the sample stays as it was.
    void loadPreviewImage();
    // Loads the two notices shown over an unfinished sample, once for all samples.
    static void InitializeImages();

    // Paints up to count further steps, each a burst of strokes placed at a
    // random point (clock-seeded); nothing when finished or paused.
    void doSteps(int count);
    bool isReady() const { return m_currentStep >= m_stepsNeeded; }
    // A white picture and no step painted.
    void reset();

    int stepsNeeded() const { return m_stepsNeeded; }
    int currentStep() const { return m_currentStep; }
    int angle() const { return m_angle; }
    bool automatic() const { return m_automatic; }
    // Each setter restarts the sample; nothing is written to the database.
    void stepsNeeded(int n);
    void currentStep(int n);
    void angle(int value);
    void automatic(bool flag);

    bool isStopped() const { return stopped; }
    void toggleStartStop() { stopped = !stopped; }

    // The picture to show: while unfinished, a copy with the paused or the
    // updating notice in its centre; once finished, the picture itself.
    ImageRGBAPtr image() const;
    const ImageRGBAPtr& preview() const { return m_preview; }
    const ImageRGBAPtr& source() const { return m_source; }

    // A fixed-direction step strokes straight from its point p to p + strokeOffset():
    // the style's line length (at least 15 for pen and ink) at twice angle()
    // degrees, so 45 points along +y and 90 along -x.
    Point<int> strokeOffset() const;

    int previewImageId() const { return m_previewImageId; }
    // Switches to the preview photograph with this row id: stores it in the
    // style's row at once, reloads and restarts. On failure the row and the
    // sample keep the previous photograph.
    void previewImageID(int id);
    // Position of the photograph in the core's preview list ("Key not found"
    // when it is not there), and switching by position.
    int previewImagePos() const;
    void previewImagePos(int pos);

    // Writes previewImage_id of the style's row; Error "Error updating style
    // PreviewImageId" unless exactly that row changed.
    void updatePreviewImageId();
    // Writes the settings and the picture (JPEG, as it is, finished or not) into
    // the style's row; Error "Error updating style preview" unless exactly that
    // row changed.
    void save();

private:
    // A sample read from the database counts as finished.
    void markFinished();

    int styleId;
    sqlite3x::sqlite3_connection* connection;
    int m_stepsNeeded = 1000;
    int m_currentStep = 1001;
    int m_angle = 45;
    bool m_automatic = false;
    int m_previewImageId = -1;
    ImageRGBAPtr m_source;
    ImageRGBAPtr m_feature;
    ImageRGBAPtr m_preview;
    std::shared_ptr<PaintEngineNF> engineNF;
    std::shared_ptr<PaintEngine> engine;
    Rect<int> changed{Rect<int>::Zeros};
    Style& style;
    ApplySettings settings;
    bool stopped = false;

    static ImageRGBAPtr m_stoppedImage;
    static ImageRGBAPtr m_updatingImage;
};

}  // namespace osk
