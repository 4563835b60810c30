/*
 * Builds what the side buttons pass on from plain ids and flags. documentPicker starts from
 * mediaPicker and overrides the filter and the three permissions, so the room, teacher and class
 * fields follow one rule for both. In documentPicker the class state swaps two permissions:
 * sharing during a class, converting outside one. chatPictureMessage fills a BoardMessage::Shown
 * and leaves the message itself to BoardMessage.
 */
#include "classroom/SideButtonRules.h"

#include "blackboard/BoardMessage.h"

#include <QFileInfo>

namespace {

const char *const kMediaTypes = "1,7,8,9";  // folders, audio, video, platform video
const char *const kDocumentTypes = "1,2,3,4,5";  // folders, documents, pictures

} // namespace

// A new field must be added here too, or two contexts that differ only in it compare equal.
bool SideButtonRules::PickerContext::operator==(const PickerContext &other) const
{
    return temporaryRoom == other.temporaryRoom && roomId == other.roomId && teacherId == other.teacherId
           && typeFilter == other.typeFilter && allowConvert == other.allowConvert && allowShare == other.allowShare
           && allowPlay == other.allowPlay && classRunning == other.classRunning;
}

SideButtonRules::PickerContext SideButtonRules::mediaPicker(bool temporaryRoom, int roomId, int teacherId,
                                                             bool classRunning)
{
    PickerContext context;
    context.temporaryRoom = temporaryRoom;
    // In a temporary room -1 replaces both ids, even when the caller passes real ones.
    context.roomId = temporaryRoom ? -1 : roomId;
    context.teacherId = temporaryRoom ? -1 : teacherId;
    context.typeFilter = QString::fromLatin1(kMediaTypes);
    context.allowConvert = false;
    context.allowShare = true;
    context.allowPlay = !classRunning;
    context.classRunning = classRunning;
    return context;
}

SideButtonRules::PickerContext SideButtonRules::documentPicker(bool temporaryRoom, int roomId, int teacherId,
                                                                bool classRunning)
{
    PickerContext context = mediaPicker(temporaryRoom, roomId, teacherId, classRunning);
    context.typeFilter = classRunning ? QString::fromLatin1(kDocumentTypes) : QString();
    context.allowConvert = !classRunning;
    context.allowShare = classRunning;
    context.allowPlay = true;
    return context;
}

bool SideButtonRules::isChatOperator(int classingUserId, int operatorUserId, int ownUserId)
{
    // The class is checked as well, because a matching operator id alone does not show that one
    // runs.
    return classingUserId != -1 && operatorUserId == ownUserId;
}

bool SideButtonRules::showsShareAction(int scene)
{
    return scene == 1;
}

QJsonObject SideButtonRules::chatPictureMessage(const QString &picturePath, int uploaderId, int senderId)
{
    // The name is empty for an empty path and also for one that ends in "/".
    const QString name = QFileInfo(picturePath).fileName();
    if (name.isEmpty())
        return {};
    BoardMessage::Shown shown;
    shown.fileType = BoardMessage::ShowsPicture;
    shown.fileName = name;
    shown.uploaderUserId = uploaderId;
    shown.originalSize = false;
    return BoardMessage::showPicture(senderId, shown);
}
