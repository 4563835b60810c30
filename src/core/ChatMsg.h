#pragma once

#include <QDateTime>
#include <QJsonObject>

// One entry of a chat history, held by value in the lists of ChatClient.
struct ChatMsg
{
    QDateTime time;        // the message's send time
    int sendUserId = 0;
    int typeId = 0;        // a ChatMessageType code, 999 once the message was taken back
    bool read = false;     // read mark; for a voice message also "played"
    QJsonObject message;   // the whole chat message as received, sent or loaded
};
