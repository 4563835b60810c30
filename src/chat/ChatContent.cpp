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

QString noticeText(const QString &content)
{
    QJsonObject object;
    if (!parseObject(content, &object))
        return QString();
    return object.value(QStringLiteral("content")).toString();
}

} // namespace ChatContent
