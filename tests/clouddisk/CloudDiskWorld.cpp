/*
 * Prepares a seeded fake platform once and gives tests short ways to read what was sent, shown and
 * stored. The constructor starts the platform, points the global server addresses at it and waits
 * for the sensitive words; reset() then replaces only the disk simulator, the request log and the
 * logged-in user. The login state, DataCenter and g_pDialogTip are process-wide, so what a test
 * changes there stays until something sets it again.
 */
#include "CloudDiskWorld.h"

#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include <QSignalSpy>
#include <QTest>

CloudDiskWorld::CloudDiskWorld()
{
    QString error;
    // A failed load, like a failed listen() below, returns before the disk is made. isReady() then
    // stays false, and disk() must not be used.
    if (!m_data.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error)) {
        qWarning("seed: %s", qPrintable(error));
        return;
    }
    m_keywords = std::make_unique<SimKeywords>(m_data);
    m_keywords->install(platform);
    m_school = std::make_unique<SimSchool>(m_data);
    m_school->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    if (!platform.listen())
        return;
    // The address includes the port, so it is read only after listen() has succeeded.
    g_strServerIp = platform.hostAndPort();
    g_strFdfsServer = platform.hostAndPort();
    // Made only if there is none yet; the destructor leaves it in place.
    if (!g_pDialogTip)
        g_pDialogTip = new DialogTip;
    DataCenter *cache = DataCenter::instance();
    cache->addCourse(2001, QStringLiteral("初二数学提高班"), QString(), 1001, QStringLiteral("王老师"));
    cache->addCourse(2002, QStringLiteral("几何入门"), QString(), 1001, QStringLiteral("王老师"));
    cache->setTeachingCourseIds({2001, 2002});
    // The sensitive words come from the platform, as at start-up.
    cache->queryKeywords();
    // The words arrive asynchronously. Once this one is refused, the list is in use; after 5
    // seconds without that the world counts as not ready.
    m_isReady = QTest::qWaitFor([cache] { return !cache->checkKeywords(QStringLiteral("赌博")); }, 5000);
    reset();
}

CloudDiskWorld::~CloudDiskWorld() = default;

void CloudDiskWorld::reset()
{
    m_disk = std::make_unique<SimCloudDisk>(m_data);
    m_disk->install(platform);
    platform.clearRequests();
    g_nUserId = 1001;
}

QList<QJsonObject> CloudDiskWorld::requests(const QString &method) const
{
    QList<QJsonObject> found;
    for (const FakeRequest &request : platform.requests()) {
        if (request.pathWord == "fms" && request.service == "fileResource" && request.method == method) {
            QJsonObject params = request.params;
            // Taken out of the copy, so tests can compare the remaining parameters while the
            // recorded request stays whole.
            params.remove("sign");
            found << params;
        }
    }
    return found;
}

QList<WidgetCloudResourceItem *> CloudDiskWorld::shownRows(const FormCloudDisk &page)
{
    QList<WidgetCloudResourceItem *> rows;
    // The row widgets are numbered 0 to 9 in their object names, and going through them in that
    // order gives the list from top to bottom.
    for (int i = 0; i < 10; ++i) {
        auto *row = page.findChild<WidgetCloudResourceItem *>(QStringLiteral("widgetList_%1").arg(i));
        if (row && !row->isHidden())
            rows << row;
    }
    return rows;
}

QStringList CloudDiskWorld::shownNames(const FormCloudDisk &page)
{
    QStringList names;
    for (const WidgetCloudResourceItem *row : shownRows(page))
        names << row->nodeName();
    return names;
}

QStringList CloudDiskWorld::childNames(const ResourceNode *folder)
{
    QStringList names;
    // A null folder and one without a child list both give an empty result.
    if (folder && folder->children) {
        for (const ResourceNode *node : *folder->children)
            names << node->nfrName;
    }
    return names;
}

ResourceNode *CloudDiskWorld::child(const ResourceNode *folder, const QString &name)
{
    if (!folder || !folder->children)
        return nullptr;
    // The first match wins if two children share a name.
    for (ResourceNode *node : *folder->children) {
        if (node->nfrName == name)
            return node;
    }
    return nullptr;
}
