#pragma once

#include <QJsonObject>
#include <QString>

// What the classroom window's side buttons hand to the dialogs they open: the cloud-disk
// pickers of shared documents and pictures, and of audio and video, and the classroom chat with the board message of a
// chat picture it shares. Pure.
class SideButtonRules
{
public:
    // The arguments of DialogCloudDisk::showForClassroom.
    struct PickerContext
    {
        bool temporaryRoom = false;
        int roomId = -1;
        int teacherId = -1;
        QString typeFilter;
        bool allowConvert = false;
        bool allowShare = false;
        bool allowPlay = false;
        bool classRunning = false;

        bool operator==(const PickerContext &other) const;
    };

    // Folders, audio and video only. A temporary room has no course, so neither its room
    // nor a teacher's granted resources: the picker opens on the own disk. A file plays
    // inside the picker only while no class runs; during one it is shared instead.
    static PickerContext mediaPicker(bool temporaryRoom, int roomId, int teacherId, bool classRunning);
    // The cloud button's picker: documents and pictures to share while a class runs;
    // outside a class every type, where documents may be converted and files played.
    static PickerContext documentPicker(bool temporaryRoom, int roomId, int teacherId, bool classRunning);

    // Whether the member may act for the class in the chat: a class runs and he holds the
    // operating right.
    static bool isChatOperator(int classingUserId, int operatorUserId, int ownUserId);
    // The chat's "共享" action puts a picture on the board, which only the coaching scene shows.
    static bool showsShareAction(int scene);

    // Board message 72 that shows a chat picture, fitted, on every board. Boards look the
    // file up by its bare name in the uploader's folder of the room, where the chat keeps
    // its pictures too, so any folder of `picturePath` is dropped. Empty when no picture
    // was chosen: a nameless 72 would make every board report a failed picture.
    static QJsonObject chatPictureMessage(const QString &picturePath, int uploaderId, int senderId);
};
