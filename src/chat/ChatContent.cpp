/*
 * Reads gifts, classroom cards and notices out of message text that is itself JSON. Each reader
 * passes the text through parseObject and then picks its keys one by one, falling back to defaults
 * instead of failing. No state is kept between calls.
 */
#include "ChatContent.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ChatContent {

namespace {

bool parseObject(const QString &content, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    *object = document.object();   // an array or a scalar gives an empty object
    return true;
}

} // namespace

Gift gift(const QString &content)
{
    Gift gift;
    QJsonObject object;
    // The emptiness check also rejects "{}" and arrays, which parse without an error.
    if (!parseObject(content, &object) || object.isEmpty())
        return gift;
    gift.valid = true;
    gift.pictureUrl = object.value(QStringLiteral("giftUrl")).toString();
    // One step for all four, so a name holding "%2" stays as it was typed.
    gift.remark = QStringLiteral("%1送给%2\n%3个%4")
                      .arg(object.value(QStringLiteral("sendUsername")).toString(),
                           object.value(QStringLiteral("reviceUsername")).toString(),
                           object.value(QStringLiteral("giftCount")).toString(),
                           object.value(QStringLiteral("giftName")).toString());
    return gift;
}

namespace {

// Accepts decimal text only: "12" gives 12, while "12a", a bare JSON number or a value beyond int
// gives -1. Zero and negative text pass as they are.
int idOf(const QJsonValue &value)
{
    bool ok = false;
    const int id = value.toString().toInt(&ok, 10);
    return ok ? id : -1;
}

} // namespace

ClassroomCard classroomCard(const QString &content)
{
    ClassroomCard card;
    QJsonObject object;
    if (!parseObject(content, &object) || object.isEmpty())
        return card;
    // Valid says only that there was an object to read; the ids can still be -1 and have to be
    // checked separately.
    card.valid = true;
    card.courseId = idOf(object.value(QStringLiteral("roomId")));
    card.lessonId = idOf(object.value(QStringLiteral("lessonId")));
    card.courseName = object.value(QStringLiteral("courseName")).toString();
    card.sendPhone = object.value(QStringLiteral("sendPhone")).toString();
    const QString type = object.value(QStringLiteral("classroomType")).toString();
    // Compared as text, so "01" or a bare number 1 gives 0.
    card.classroomType = type == QStringLiteral("1") ? 1 : type == QStringLiteral("2") ? 2 : 0;
    const QString option = object.value(QStringLiteral("option")).toString();
    if (option == QStringLiteral("start"))
        card.option = ClassroomCard::Option::Start;
    else if (option == QStringLiteral("stop"))
        card.option = ClassroomCard::Option::Stop;
    return card;
}

QString classroomCardText(const QString &sendUsername, const ClassroomCard &card)
{
    // One step for all three, so a name holding "%2" stays as it was typed.
    return QStringLiteral("%1 (%2)创建了教室：%3").arg(sendUsername, card.sendPhone, card.courseName);
}

QString noticeText(const QString &content)
{
    QJsonObject object;
    // No emptiness check is needed here, since a missing key already reads as an empty string.
    if (!parseObject(content, &object))
        return QString();
    return object.value(QStringLiteral("content")).toString();
}

} // namespace ChatContent
