#pragma once

#include "center_media.h"

#include <QObject>
#include <QString>

#include <memory>

struct HolderLink;

// Owns the classroom's centre object (at most one) and carries its statuses to the GUI
// thread. Deleting a centre object joins its thread and, while an upload runs, waits
// for the upload to end, so the holder never deletes one on the GUI thread: discard()
// hands it to a thread of its own. A discarded object's statuses still arrive, marked
// as not current, when an upload was asked of it (its "stored" is news for the user);
// nothing arrives once the holder is gone. GUI thread only.
class CentreMediaHolder : public QObject
{
    Q_OBJECT
public:
    explicit CentreMediaHolder(QObject *parent = nullptr);
    // Discards the current object; does not wait for it.
    ~CentreMediaHolder() override;

    // A new centre object for the room and user at the recording centre; false when the
    // layer refused the arguments. One exists already: false, and nothing changes.
    bool create(unsigned roomId, unsigned userId, const QString &mediaServer, quint16 mediaPort,
                const QString &centreHost, quint16 centrePort);
    bool exists() const { return m_object != nullptr; }
    // The current object for its operations; null when none exists.
    center_media *object() const { return m_object; }
    // Marks that the current object was asked to store its recording.
    void uploadRecord(const QByteArray &text);
    // The current object goes: deleted on a thread of its own. Nothing when none exists.
    void discard();

    // The status callback handed to center_media::create: runs on the layer's thread
    // and only queues the status for the holder.
    static void record_msg(void *user, record_msg_t status, void *);

    // Waits until every discarded object is deleted; for tests and the end of the program.
    static void waitForDiscarded();

signals:
    // A status of the current object, or of a discarded one that was storing a recording
    // (isCurrent false); on the GUI thread.
    void signal_record_msg(int status, bool isCurrent);

private:
    struct Route;
    void deliver(const Route &route, int status);

    std::shared_ptr<HolderLink> m_link;
    center_media *m_object = nullptr;
    std::shared_ptr<Route> m_route;  // of m_object
};
