/*
 * Keeps one hub for the whole process and forwards each post as the posted signal, which observe()
 * filters by name. enqueue defers a post to the event loop and keeps at most one pending delivery
 * per name.
 */
#include "NotificationHub.h"

#include <QPointer>

NotificationHub& NotificationHub::instance() {
    static NotificationHub hub;
    return hub;
}

void NotificationHub::post(const QString& name, QObject* sender, const QVariantMap& userInfo) {
    emit posted(name, sender, userInfo);
}

void NotificationHub::enqueue(const QString& name, QObject* sender) {
    if (queued_.contains(name)) return;
    queued_.insert(name);
    // If the sender is deleted before delivery, the QPointer turns it into null.
    QPointer<QObject> guardedSender(sender);
    // A posted call runs once the events already waiting are handled.
    QMetaObject::invokeMethod(
        this,
        [this, name, guardedSender] {
            queued_.remove(name);
            post(name, guardedSender.data());
        },
        Qt::QueuedConnection);
}
