#include "classroom/CentreMediaHolder.h"

#include <QDebug>
#include <QMetaObject>

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

// The holder as the layer's threads see it: null once the holder is gone. Shared by the
// routes of every object the holder made, so one reset detaches them all.
struct HolderLink
{
    std::mutex mutex;
    CentreMediaHolder *holder = nullptr;  // guarded by mutex
};

// What a centre object's callback reaches. It lives until the object is deleted: the
// holder keeps the current one, a discarding thread its object's until the delete
// returned, so the callback never meets a dangling route.
struct CentreMediaHolder::Route : std::enable_shared_from_this<Route>
{
    std::shared_ptr<HolderLink> link;
    bool isUploadAsked = false;  // GUI thread only
};

namespace {

// The threads that delete discarded centre objects. Joined as they are found finished,
// and all of them at the end of the program, so none outlives it unjoined.
class DiscardedObjects
{
public:
    static DiscardedObjects &instance()
    {
        static DiscardedObjects discarded;
        return discarded;
    }

    ~DiscardedObjects() { waitForAll(); }

    void discard(center_media *object, std::shared_ptr<void> route)
    {
        auto deleteObject = [object, route]() mutable {
            delete object;
            route.reset();  // no callback comes after the delete returned
        };
        std::lock_guard<std::mutex> lock(m_mutex);
        joinFinished();
        try {
            m_deleting.push_back(std::async(std::launch::async, deleteObject));
        } catch (const std::system_error &error) {
            // No thread to be had: the GUI waits rather than leak a running object.
            qWarning() << "CentreMediaHolder: deleting on the GUI thread:" << error.what();
            deleteObject();
        }
    }

    void waitForAll()
    {
        std::vector<std::future<void>> deleting;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            deleting.swap(m_deleting);
        }
        for (std::future<void> &running : deleting)
            running.wait();
    }

private:
    // Under m_mutex.
    void joinFinished()
    {
        std::vector<std::future<void>> running;
        for (std::future<void> &deleting : m_deleting) {
            if (deleting.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                running.push_back(std::move(deleting));
        }
        m_deleting.swap(running);
    }

    std::mutex m_mutex;
    std::vector<std::future<void>> m_deleting;  // guarded by m_mutex
};

} // namespace

CentreMediaHolder::CentreMediaHolder(QObject *parent) : QObject(parent), m_link(std::make_shared<HolderLink>())
{
    m_link->holder = this;
}

CentreMediaHolder::~CentreMediaHolder()
{
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->holder = nullptr;
    }
    discard();
}

bool CentreMediaHolder::create(unsigned roomId, unsigned userId, const QString &mediaServer, quint16 mediaPort,
                               const QString &centreHost, quint16 centrePort)
{
    if (m_object)
        return false;
    auto route = std::make_shared<Route>();
    route->link = m_link;
    const QByteArray mediaAddress = mediaServer.toLatin1();
    const QByteArray centreAddress = centreHost.toLatin1();
    m_object = center_media::create(roomId, userId, mediaAddress.constData(), mediaPort, VIDEO_FORMAT_H264, false,
                                    centreAddress.constData(), centrePort, &CentreMediaHolder::record_msg,
                                    route.get());
    if (!m_object)
        return false;
    m_route = std::move(route);
    return true;
}

void CentreMediaHolder::uploadRecord(const QByteArray &text)
{
    if (!m_object)
        return;
    m_route->isUploadAsked = true;
    m_object->upload_record(text.constData(), text.size());
}

void CentreMediaHolder::discard()
{
    if (!m_object)
        return;
    DiscardedObjects::instance().discard(std::exchange(m_object, nullptr), std::move(m_route));
}

void CentreMediaHolder::record_msg(void *user, record_msg_t status, void *)
{
    qDebug() << "DialogClassroom::record_msg:t=" << int(status);
    std::shared_ptr<Route> route = static_cast<Route *>(user)->shared_from_this();
    std::lock_guard<std::mutex> lock(route->link->mutex);
    CentreMediaHolder *holder = route->link->holder;
    if (!holder)
        return;
    // Queued to the holder's thread; dropped there with the holder if it goes first.
    QMetaObject::invokeMethod(
        holder, [holder, route, status] { holder->deliver(*route, int(status)); }, Qt::QueuedConnection);
}

void CentreMediaHolder::deliver(const Route &route, int status)
{
    const bool isCurrent = m_route.get() == &route;
    if (isCurrent || route.isUploadAsked)
        emit signal_record_msg(status, isCurrent);
}

void CentreMediaHolder::waitForDiscarded()
{
    DiscardedObjects::instance().waitForAll();
}
