/*
 * Parses a card leniently: a problem is reported through the pointer, and reading goes on
 * regardless.
 */
#include "classroom/ClassroomCard.h"

#include "core/RoomMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

constexpr int kOrdinaryClassroom = 1;

} // namespace

ClassroomCard ClassroomCard::read(const QString &content, QString *problem)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content.toUtf8(), &error);
    // Written only on failure, so after a good read the caller's string keeps its earlier content.
    if (problem && error.error != QJsonParseError::NoError)
        *problem = error.errorString();
    else if (problem && !document.isObject())
        *problem = QStringLiteral("not an object");
    // For an array or a failed parse this object is empty, which leaves option empty too.
    const QJsonObject object = document.object();
    ClassroomCard card;
    card.lessonId = RoomMessage::number(object, "lessonId");
    card.classroomType = RoomMessage::number(object, "classroomType");
    card.option = object.value("option").toString();
    return card;
}

bool ClassroomCard::isOrdinaryStart() const
{
    return option == QLatin1String("start") && classroomType == kOrdinaryClassroom;
}
