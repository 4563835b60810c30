/*
 * Answers chat history queries from two lists in memory and takes records out of them again. The
 * query handlers filter a list into a copy, which page() sorts and cuts, while the removal handler
 * changes the lists themselves. The handlers capture this, so they see the records present when a
 * request comes, not those present at install().
 */
#include "FakeChatRecords.h"

#include "FakePlatform.h"

#include <algorithm>

namespace {

// Either user may be the sender, so both directions match: a record from 5 to 8 is found for (8,
// 5) too.
bool isBetween(const QJsonObject &record, int userA, int userB)
{
    const int sender = record.value("uiId").toInt();
    const int receiver = record.value("reviceUiId").toInt();
    return (sender == userA && receiver == userB) || (sender == userB && receiver == userA);
}

} // namespace

void FakeChatRecords::install(FakePlatform &platform)
{
    platform.addRoute("cs", "friendChat", "queryList", [this](const QJsonObject &params) {
        // Requests carry ids as text and records carry them as numbers, hence the two ways of
        // converting.
        const int user = params.value("reviceUiId").toString().toInt();
        const int peer = params.value("uiId").toString().toInt();
        QList<QJsonObject> records;
        for (const QJsonObject &record : m_friendRecords)
            if (isBetween(record, user, peer))
                records.append(record);
        return FakePlatform::okReply(page(records, params));
    });
    platform.addRoute("cs", "courseChat", "queryChatRecordByTime", [this](const QJsonObject &params) {
        const int course = params.value("ciId").toString().toInt();
        QList<QJsonObject> records;
        for (const QJsonObject &record : m_courseRecords)
            if (record.value("ciId").toInt() == course)
                records.append(record);
        return FakePlatform::okReply(page(records, params));
    });
    // Flag 3 takes a record out, wherever it is; the chat views send it before the recall
    // or removal notice.
    for (const char *service : {"friendChat", "courseChat"}) {
        platform.addRoute("cs", service, "saveOrUpdate", [this](const QJsonObject &params) {
            if (params.value("flag").toString() != QStringLiteral("3"))
                return FakePlatform::errorReply(QStringLiteral("不支持的操作"));
            const QString uuid = params.value("uuid").toString();
            const auto hasUuid = [&uuid](const QJsonObject &record) { return record.value("uuid").toString() == uuid; };
            for (QList<QJsonObject> *records : {&m_friendRecords, &m_courseRecords})
                records->erase(std::remove_if(records->begin(), records->end(), hasUuid), records->end());
            // Runs after the erase, and also when no record had the uuid.
            if (m_onRemoved)
                m_onRemoved(uuid);
            return FakePlatform::okReply();
        });
    }
}

QJsonObject FakeChatRecords::page(QList<QJsonObject> records, const QJsonObject &params)
{
    // createTime is "yyyy-MM-dd hh:mm:ss": text order is time order.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("createTime").toString() > b.value("createTime").toString();
    });
    // Missing or unreadable text converts to 0, which qMax lifts to 1, so the division below never
    // meets a zero.
    const int rows = qMax(1, params.value("rows").toString().toInt());
    const int page = qMax(1, params.value("page").toString().toInt());
    QJsonArray pageRows;
    // With 25 records, rows 10 and page 3, i runs from 20 to 24 and totalPages is (25 + 9) / 10 =
    // 3. An empty list gives 0 pages.
    for (int i = (page - 1) * rows; i < records.size() && i < page * rows; ++i)
        pageRows.append(records.at(i));
    return {{"rows", pageRows}, {"totalPages", (records.size() + rows - 1) / rows}};
}
