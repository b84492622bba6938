// The canvas controller: the zoom and the blend of the painting over the photo that
// the canvas shows, the progress of project set-up, and the apply-all sheet, whose
// run it cuts into slices posted to the event loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "domain/applyAllController.h"

class QWidget;
class ApplyAllDialog;
namespace osk {
class AeIntf;
}

class PaintViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(bool zoomInAllowed READ zoomInAllowed NOTIFY zoomChanged)
    Q_PROPERTY(bool zoomOutAllowed READ zoomOutAllowed NOTIFY zoomChanged)
    Q_PROPERTY(int alphaBlend READ alphaBlend WRITE setAlphaBlend NOTIFY alphaBlendChanged)
    Q_PROPERTY(bool alphaBlendEnabled READ alphaBlendEnabled NOTIFY alphaBlendEnabledChanged)
    Q_PROPERTY(int applyAllSteps READ applyAllSteps WRITE setApplyAllSteps NOTIFY applyAllChanged)
    Q_PROPERTY(int applyAllDetailPasses READ applyAllDetailPasses WRITE setApplyAllDetailPasses NOTIFY
                   applyAllChanged)
    Q_PROPERTY(int applyAllProgress READ applyAllProgress NOTIFY applyAllChanged)
    Q_PROPERTY(QString applyAllButtonCaption READ applyAllButtonCaption NOTIFY applyAllChanged)
    Q_PROPERTY(bool applyAllDoneEnabled READ applyAllDoneEnabled NOTIFY applyAllChanged)

public:
    // Processor time of one apply-all slice, in seconds; a slice paints at least one step.
    static constexpr double kSliceSeconds = 0.25;
    // The most detail passes the apply-all sheet offers.
    static constexpr int kMaxDetailPasses = 3;

    explicit PaintViewController(QObject* parent = nullptr);
    ~PaintViewController() override;

    // The window the apply-all sheet opens on.
    void setSheetParent(QWidget* window) { sheetParent_ = window; }

    int zoom() const;
    void setZoom(int percent);
    void zoomIn();
    void zoomOut();
    bool zoomInAllowed() const;
    bool zoomOutAllowed() const;

    int alphaBlend() const;
    void setAlphaBlend(int percent);
    bool alphaBlendEnabled() const;

    // Installs progressBarCallback as the core's set-up progress callback.
    void setProgressCallback();
    bool progressBarCallback(int percent);

    // Apply-all: the menu commands, the sheet's buttons and its bound values.
    void applyAll();
    void repeatApplyAll();
    void applyAllStartStopContinue();
    void applyAllDone();
    bool applyAllAllowed() const;
    int applyAllSteps() const { return steps_; }
    void setApplyAllSteps(int steps);
    // Detail passes after each run's steps: 0 (none, the default) to kMaxDetailPasses.
    int applyAllDetailPasses() const { return detailPasses_; }
    void setApplyAllDetailPasses(int passes);
    // The detail pass a run is painting, from 1; 0 while it paints its steps.
    int applyAllDetailPass() const;
    int applyAllProgress() const;
    QString applyAllButtonCaption() const;
    bool applyAllDoneEnabled() const;
    // Why the last run stopped before its end; empty otherwise.
    QString applyAllStopReason() const;
    osk::ApplyAllController::State applyAllState() const;
    ApplyAllDialog* applyAllSheet() const;
    void setSliceSeconds(double seconds) { sliceSeconds_ = seconds; }

    // The core is about to be replaced (database reset): nothing may keep its facade.
    void forgetCore();

signals:
    void zoomChanged();
    void alphaBlendChanged();
    void alphaBlendEnabledChanged();
    void applyAllChanged();
    // A slice painted; the canvas shows the painting grow.
    void applyAllSlicePainted();

private:
    void projectStarted();
    void startApplyAllSlice();
    void queueSliceWhileRunning(const osk::ApplyAllController& controller);
    void openSheet();
    // The run of the current facade, made when first needed; null without a facade.
    osk::ApplyAllController* run() const;

    QPointer<QWidget> sheetParent_;
    QPointer<ApplyAllDialog> sheet_;
    int steps_ = 50;
    int detailPasses_ = 0;
    double sliceSeconds_ = kSliceSeconds;
    mutable std::unique_ptr<osk::ApplyAllController> run_;
    mutable osk::AeIntf* runFacade_ = nullptr;
};
