// The desktop canvas with a 12-megapixel photo at 100 %: the time from one drag
// event of the Auto tool to the end of the repaint of the area it changed (the
// offscreen platform draws into memory as a screen would), the same drag without
// the repaint, and the wall time of apply-all slices (the window answers between
// two slices). The photo comes from the shared photo folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

#include "MainWindow.h"
#include "NotificationHub.h"
#include "Prompts.h"
#include "domain/Atelier.h"
#include "domain/aeInterface.h"
#include "domain/project.h"
#include "domain/startup.h"
#include "menu.h"
#include "paintView.h"

namespace {

const char* const kPhoto = CORVINA_SHARED_DIR "/photos/mountain_sunset_4272x2848.jpg";

// The application with the photo open, made once for all benchmarks.
class OpenCanvas {
public:
    static OpenCanvas* instance() {
        static std::unique_ptr<OpenCanvas> canvas = [] {
            auto made = std::make_unique<OpenCanvas>();
            return made->ready ? std::move(made) : nullptr;
        }();
        return canvas.get();
    }

    OpenCanvas() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("CORVINA_DATA_DIR", QFile::encodeName(data.path()));
        qputenv("CORVINA_TEMPLATE", CORVINA_BUILD_TEMPLATE);
        application = std::make_unique<QApplication>(argc, argv);
        osk::initAe();
        if (!osk::atelierGlobal || !std::filesystem::exists(kPhoto)) return;
        window = std::make_unique<MainWindow>(prompts);
        window->resize(1280, 820);
        window->show();
        osk::ImageRGBA photo;
        if (!loadImage(QString::fromUtf8(kPhoto), photo)) return;
        const bool opened = newProjectFromImage(photo, 1.0f, [](int&, int&, bool& onPhoto, unsigned&) {
            onPhoto = false;
            return true;
        });
        if (!opened) return;
        NotificationHub::instance().post(Notification::ProjectStarted);
        QCoreApplication::processEvents();
        ready = true;
    }

    ~OpenCanvas() {
        window.reset();
        osk::atelierGlobal.reset();
    }

    PaintView& view() { return window->paintView(); }

    void send(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        PaintView& target = view();
        QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }

    // A point of a wavy line across the visible part of the canvas.
    QPoint pathPoint(int step) const {
        const QRect visible = window->paintView().visibleRegion().boundingRect();
        const double t = (step % 400) / 400.0;
        return QPoint(visible.left() + static_cast<int>(visible.width() * (0.1 + 0.8 * t)),
                      visible.top() + static_cast<int>(visible.height() * (0.5 + 0.3 * std::sin(t * 12.0))));
    }

    int argc = 1;
    char name[16] = "bench_canvas";
    char* argv[2] = {name, nullptr};
    QTemporaryDir data;
    std::unique_ptr<QApplication> application;
    DialogPrompts prompts;
    std::unique_ptr<MainWindow> window;
    bool ready = false;
};

OpenCanvas* canvasOrSkip(benchmark::State& state) {
    OpenCanvas* canvas = OpenCanvas::instance();
    if (!canvas) state.SkipWithError("needs the template database and the shared photo mountain_sunset_4272x2848.jpg");
    return canvas;
}

// One drag event with the Auto tool, then the repaint of what it changed.
void BM_CanvasDragEventWithRepaint(benchmark::State& state) {
    OpenCanvas* canvas = canvasOrSkip(state);
    if (!canvas) return;
    int step = 0;
    canvas->send(QEvent::MouseButtonPress, canvas->pathPoint(step), Qt::LeftButton);
    for (auto _ : state) {
        canvas->send(QEvent::MouseMove, canvas->pathPoint(++step), Qt::LeftButton);
        // The repaint the event asked for: drawn into the window's backing store and flushed.
        QCoreApplication::processEvents();
    }
    canvas->send(QEvent::MouseButtonRelease, canvas->pathPoint(step), Qt::NoButton);
    QCoreApplication::processEvents();
    state.counters["megapixels"] = osk::atelierGlobal->project().width() * osk::atelierGlobal->project().height() / 1e6;
}
BENCHMARK(BM_CanvasDragEventWithRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same events straight to the facade: the painting alone.
void BM_FacadeDragEvent(benchmark::State& state) {
    OpenCanvas* canvas = canvasOrSkip(state);
    if (!canvas) return;
    osk::AeIntf& facade = *osk::atelierIntfGlobal;
    int step = 0;
    const auto point = [&](int i) {
        const QPoint p = canvas->pathPoint(i);
        return osk::Point<int>(p.x(), p.y());
    };
    osk::Rect<int> rect(osk::Rect<int>::Zeros);
    facade.mouseDown(point(step), 1.0f, 0, rect);
    for (auto _ : state) facade.mouseDrag(point(++step), 1.0f, 0, rect);
    facade.mouseUp(0, rect);
}
BENCHMARK(BM_FacadeDragEvent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Apply-all slices of 0.25 s of processor time. The longest slice is reported in
// processor time and in wall time (which other programs on the machine stretch).
void BM_ApplyAllSlice(benchmark::State& state) {
    OpenCanvas* canvas = canvasOrSkip(state);
    if (!canvas) return;
    osk::ApplyAllController run(*osk::atelierIntfGlobal);
    run.start(1000000);
    double longestWall = 0, longestProcessor = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::clock_t start = std::clock();
        run.runSlice(0.25);
        longestProcessor = std::max(longestProcessor, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        longestWall = std::max(longestWall, clock.nsecsElapsed() / 1e9);
    }
    run.startStopContinue();
    run.runSlice(0.25);
    state.counters["longest_cpu_s"] = longestProcessor;
    state.counters["longest_wall_s"] = longestWall;
}
BENCHMARK(BM_ApplyAllSlice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

}  // namespace
