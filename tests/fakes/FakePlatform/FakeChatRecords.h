#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class FakePlatform;

// The platform's chat records (service path cs): friendChat/queryList and
// courseChat/queryChatRecordByTime, answered from the records added here, newest
// first, `rows` per page; saveOrUpdate with flag 3 of either removes the record with the
// uuid. Install once; it must outlive the platform's requests.
class FakeChatRecords
{
public:
    // A record as the platform stores it: friend records carry uiId, reviceUiId,
    // ucrContent, ucrType, createTime, uuid...; course records ciId, uiId, ccrContent,
    // ccrType, createTime, uuid...
    void addFriendRecord(const QJsonObject &record) { m_friendRecords.append(record); }
    void addCourseRecord(const QJsonObject &record) { m_courseRecords.append(record); }
    int recordCount() const { return m_friendRecords.size() + m_courseRecords.size(); }
    // Told the uuid of every record a removal takes out, for a keeper of other copies.
    void setOnRemoved(std::function<void(const QString &uuid)> onRemoved) { m_onRemoved = std::move(onRemoved); }

    void install(FakePlatform &platform);

    // One page of `records` (sorted newest first) as a reply body: rows and totalPages.
    static QJsonObject page(QList<QJsonObject> records, const QJsonObject &params);

private:
    QList<QJsonObject> m_friendRecords;
    QList<QJsonObject> m_courseRecords;
    std::function<void(const QString &uuid)> m_onRemoved;
};
