// The named notifications through which the parts of the desktop application
// talk to each other. post() delivers at once; enqueue() delivers once the event
// loop is idle, and a name already waiting is not queued twice (so a button
// pressed twice cannot start two chains of apply-all slices).
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace Notification {
inline const QString NeedsRepaintAll = QStringLiteral("NeedsRepaintAll");
inline const QString UpdateStatusInformation = QStringLiteral("UpdateStatusInformation");
inline const QString ProjectStarted = QStringLiteral("ProjectStarted");
inline const QString ShowProjectSetup = QStringLiteral("ShowProjectSetupNotification");
inline const QString EndProjectSetup = QStringLiteral("EndProjectSetupNotification");
inline const QString StartApplyAll = QStringLiteral("StartApplyAll");
inline const QString BottomProgBarAdvanced = QStringLiteral("BottomProgBarAdvanced");
inline const QString ToolChanged = QStringLiteral("toolChanged");
inline const QString StyleEdited = QStringLiteral("styleEdited");
inline const QString StyleChanged = QStringLiteral("styleChanged");
inline const QString StyleFolderChanged = QStringLiteral("styleFolderChanged");
inline const QString SolidColorMixChanged = QStringLiteral("solidColorMixChanged");
inline const QString ColorPaletteColorAdded = QStringLiteral("colorPaletteColorAdded");
inline const QString ColorPaletteLightnessChanged = QStringLiteral("colorPaletteLightnessChanged");
}  // namespace Notification

class NotificationHub : public QObject {
    Q_OBJECT
public:
    static NotificationHub& instance();

    void post(const QString& name, QObject* sender = nullptr, const QVariantMap& userInfo = {});
    void enqueue(const QString& name, QObject* sender = nullptr);

    // Calls handler(sender, userInfo) for every notification of this name while
    // receiver lives.
    template <typename Handler>
    QMetaObject::Connection observe(const QString& name, QObject* receiver, Handler handler) {
        return connect(this, &NotificationHub::posted, receiver,
                       [name, handler](const QString& posted, QObject* sender, const QVariantMap& userInfo) {
                           if (posted == name) handler(sender, userInfo);
                       });
    }

signals:
    void posted(const QString& name, QObject* sender, const QVariantMap& userInfo);

private:
    QSet<QString> queued_;
};
