// The live sample of the current style: painted a few strokes at a time by a timer
// while the advanced settings are open, so that every change shows at once. A click
// pauses the painting, another resumes it.
#pragma once

#include <QWidget>
#include <memory>

class QTimer;

namespace osk {
class StyleSample;
}

class StylePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 50;
    static constexpr int kStepsPerTick = 10;

    explicit StylePreview(QWidget* parent = nullptr);

    // Restarts the timer.
    void createTimer();
    void destroyTimer();
    bool timerRunning() const { return timer != nullptr; }
    // One tick of the timer.
    void processPreview();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer* timer = nullptr;
};

// The current style's sample; null without a core, a style or a usable sample.
std::shared_ptr<osk::StyleSample> currentStyleSample();
