#include "SimChatRecords.h"

#include "SimDataSet.h"

#include <QJsonArray>

SimChatRecords::SimChatRecords(const SimDataSet &data)
{
    for (const QJsonValue &record : data.friendMessages()) {
        QJsonObject row = record.toObject();
        const QJsonObject sender = data.user(row.value("uiId").toInt());
        row.insert("uiName", sender.value("nickName"));
        row.insert("uiHeadimg", sender.value("headimg"));
        m_records.addFriendRecord(row);
    }
    for (const QJsonValue &record : data.courseMessages()) {
        QJsonObject row = record.toObject();
        const QJsonObject sender = data.user(row.value("uiId").toInt());
        row.insert("uiNickname", sender.value("nickName"));
        row.insert("uiHeadimg", sender.value("headimg"));
        m_records.addCourseRecord(row);
    }
}

void SimChatRecords::install(FakePlatform &platform)
{
    m_records.install(platform);
}
