#pragma once

#include "SimCloudDisk.h"
#include "SimDataSet.h"
#include "SimKeywords.h"
#include "SimSchool.h"

#include "FakePlatform/FakePlatform.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class FormCloudDisk;
class WidgetCloudResourceItem;
struct ResourceNode;

// The cloud disk's world for a test: the simulator's seeded disk, sensitive words and
// balances on a fake platform, the login state of the teacher 1001 who teaches the
// courses 2001 and 2002, and g_pDialogTip. reset() gives every test a fresh disk.
class CloudDiskWorld
{
public:
    CloudDiskWorld();
    ~CloudDiskWorld();

    bool isReady() const { return m_isReady; }
    // A fresh disk as seeded, no recorded requests, the teacher logged in.
    void reset();

    FakePlatform platform;
    SimCloudDisk &disk() { return *m_disk; }

    // The parameters of the requests for an fms fileResource method, in order.
    QList<QJsonObject> requests(const QString &method) const;

    // The names the page's shown rows carry, top to bottom.
    static QStringList shownNames(const FormCloudDisk &page);
    static QList<WidgetCloudResourceItem *> shownRows(const FormCloudDisk &page);
    // The names of a loaded folder's children, in order.
    static QStringList childNames(const ResourceNode *folder);
    static ResourceNode *child(const ResourceNode *folder, const QString &name);

private:
    SimDataSet m_data;
    std::unique_ptr<SimCloudDisk> m_disk;
    std::unique_ptr<SimKeywords> m_keywords;
    std::unique_ptr<SimSchool> m_school;
    bool m_isReady = false;
};
