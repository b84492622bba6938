/*
 * Runs the live style sample. A QTimer owned by the widget calls processPreview every kIntervalMs;
 * each tick advances the current style's sample by kStepsPerTick steps and repaints. The timer is
 * dropped once the sample is ready, the advanced settings are closed or there is no sample. Every
 * paint and click fetches the sample again through currentStyleSample, so nothing of the style is
 * kept here. Style notifications restart the timer only while the widget is shown, and a click
 * pauses or resumes the sample and drops or restarts the timer to match.
 */
#include "StylePreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <stdexcept>

#include "NotificationHub.h"
#include "domain/Atelier.h"
#include "imageConversion.h"
#include "objects/style.h"
#include "objects/styleSample.h"

// Every failure becomes null, so callers only need a null check and never see the sample's
// exceptions.
std::shared_ptr<osk::StyleSample> currentStyleSample() {
    if (!osk::atelierGlobal) return nullptr;
    const std::shared_ptr<osk::Style> style = osk::atelierGlobal->currentStyle();
    if (!style) return nullptr;
    try {
        return style->sample();
    } catch (const std::exception&) {
        return nullptr;  // the style's row names no usable preview photo
    } catch (const osk::StyleSample::Error&) {
        return nullptr;  // the stored preview pictures are damaged
    }
}

StylePreview::StylePreview(QWidget* parent) : QWidget(parent) {
    setToolTip(QStringLiteral("Click to pause or resume the sample"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    NotificationHub& hub = NotificationHub::instance();
    for (const QString& name : {Notification::StyleChanged, Notification::StyleEdited})
        hub.observe(name, this, [this](QObject*, const QVariantMap&) {
            if (!isHidden()) createTimer();
        });
}

QSize StylePreview::sizeHint() const {
    // The width stays at 300 and the height follows the core's preview proportions. A 400×300
    // preview gives 300 × 300 / 400 = 225. With no core or a zero width, the size falls back to
    // 300×225.
    if (osk::atelierGlobal && osk::atelierGlobal->previewWidth > 0)
        return QSize(300, static_cast<int>(300.0 * osk::atelierGlobal->previewHeight / osk::atelierGlobal->previewWidth));
    return QSize(300, 225);
}

void StylePreview::createTimer() {
    // Dropping the old timer first means at most one timer ticks. The new one is a child of the
    // widget, so it is deleted along with the widget.
    destroyTimer();
    timer = new QTimer(this);
    timer->setInterval(kIntervalMs);
    connect(timer, &QTimer::timeout, this, &StylePreview::processPreview);
    timer->start();
}

void StylePreview::destroyTimer() {
    delete timer;
    timer = nullptr;
}

void StylePreview::processPreview() {
    if (!osk::atelierGlobal) return;
    if (!osk::atelierGlobal->showingAdvancedSettings) {
        destroyTimer();
        return;
    }
    const std::shared_ptr<osk::StyleSample> sample = currentStyleSample();
    // A sample that reports ready loses its timer but still gets this tick's doSteps call and
    // repaint. A missing sample stops at the next line.
    if (!sample || sample->isReady()) destroyTimer();
    if (!sample) return;
    sample->doSteps(kStepsPerTick);
    update();
}

void StylePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The base colour is filled before anything else, so with no sample or an invalid picture the
    // view is shown empty.
    painter.fillRect(rect(), palette().base());
    const std::shared_ptr<osk::StyleSample> sample = currentStyleSample();
    const osk::ImageRGBAPtr picture = sample ? sample->image() : nullptr;
    if (!picture || !picture->isValid()) return;
    const QImage shown = createOpaqueQImageFromImageRGBA(*picture);
    // The sample keeps its proportions, centred in the view.
    const QSize fitted = shown.size().scaled(size(), Qt::KeepAspectRatio);
    // Centring example: a 400×300 picture in a 300×300 widget scales to 300×225 and is placed at y
    // = (300 − 225) / 2 = 37.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown);
}

// Accepting the press makes the matching release come to this widget, where the click is handled.
void StylePreview::mousePressEvent(QMouseEvent* event) { event->accept(); }

void StylePreview::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::shared_ptr<osk::StyleSample> sample = currentStyleSample();
    if (!sample) return;
    sample->toggleStartStop();
    if (sample->isStopped()) {
        // A paused sample paints nothing: the timer can rest until the next click.
        destroyTimer();
        update();
    } else {
        // A resumed sample needs ticks again, and createTimer replaces any timer left over.
        createTimer();
    }
}
