// The second client of the chat end-to-end test, in a process of its own: the login
// state is process-wide, so each chatting user needs one.
//
//   chat_member USER_ID API_HOST:PORT CHAT_PORT FILE_PORT
//
// It logs in as the seeded user, joins its rooms, says "ready" and then reads commands,
// one a line, from standard input, each acted on by the chat page as a user would:
//   open friend|course ID       text WORDS                picture PATH
//   voice PATH SECONDS          gift RECEIVER COUNT NAME ID URL
//   recall UUID                 forge UUID (a recall of someone else's message)
//   reopen                      report (prints "report " and the rows as one line of JSON)
// Every message box is closed and printed as "notice <text>".
#include "ChatLogin.h"
#include "SimDataSet.h"
#include "MemberSide.h"

#include "chat/ChatMessageView.h"
#include "chat/FormChat.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

FormChat *g_page = nullptr;

using MemberSide::say;

QString md5Of(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

// A row as the test reads it: who sent what, the information line of a withdrawal, and
// the fingerprint of the file the row fetched (a picture's reduced copy, a voice).
QJsonObject rowReport(WidgetChatMsgListItem *row)
{
    QJsonObject report{{"uuid", row->uuid()}, {"sender", row->senderId()}, {"type", row->contentType()}};
    if (qobject_cast<WidgetChatMsgInfo *>(row)) {
        report.insert("info", row->findChild<QLabel *>("labelInfo")->text());
        return report;
    }
    report.insert("content", row->contentText());
    const QString folder = g_strAppDataPath + QStringLiteral("chats/%1/%2/")
                                                  .arg(g_page->chatType() == FormChat::FriendChat ? 888 : g_page->targetId())
                                                  .arg(row->senderId());
    if (row->contentType() == ChatPicture) {
        QString lite = row->contentText();
        lite.insert(lite.lastIndexOf('.'), QStringLiteral("_lite"));
        report.insert("file", md5Of(folder + lite));
    } else if (row->contentType() == ChatVoice) {
        report.insert("file", md5Of(folder + row->contentText()));
    } else if (row->contentType() == ChatGift) {
        report.insert("gift", row->findChild<QLabel *>("labelGiftRemark")->text());
    }
    return report;
}

QJsonObject report()
{
    QJsonArray rows;
    for (int i = 0; i < g_page->messageView()->rowCount(); ++i) {
        if (WidgetChatMsgListItem *row = g_page->messageView()->rowAt(i))
            rows.append(rowReport(row));
    }
    return {{"rows", rows}};
}

void selectRow(const QString &uuid)
{
    auto *list = g_page->findChild<QListWidget *>("listWidget");
    for (int i = 0; i < list->count(); ++i) {
        if (g_page->messageView()->rowAt(i) && g_page->messageView()->rowAt(i)->uuid() == uuid)
            list->setCurrentRow(i);
    }
}

void forgeRecall(const QString &target)
{
    const bool isFriend = g_page->chatType() == FormChat::FriendChat;
    const int room = isFriend ? 888 : g_page->targetId();
    ChatClient::instance()->sendMessage(room,
                                        ChatClient::makeRecallMessage(room, target,
                                                                      g_strNickName + QStringLiteral("撤回了一条消息"),
                                                                      ChatRecall, g_nUserId, g_strNickName,
                                                                      isFriend ? g_page->targetId() : -1),
                                        isFriend ? QStringLiteral("888") : QStringLiteral("*"));
}

void run(const QString &line)
{
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == "open") {
        g_page->switchChat(words.value(1) == "friend" ? FormChat::FriendChat : FormChat::CourseChat,
                           words.value(2).toInt());
    } else if (command == "text") {
        g_page->findChild<QTextEdit *>("TEditWords")->setPlainText(line.mid(5));
        g_page->findChild<QPushButton *>("PButtonChatSend")->click();
    } else if (command == "picture") {
        g_page->sendPicture(words.value(1));
    } else if (command == "voice") {
        g_page->sendVoice(words.value(1), words.value(2).toInt());
    } else if (command == "gift") {
        g_page->sendGift(words.value(1).toInt(), words.value(2).toInt(), words.value(3), words.value(4).toInt(),
                         words.value(5));
    } else if (command == "recall") {
        selectRow(words.value(1));
        g_page->slot_msg_control_recall();
    } else if (command == "forge") {
        forgeRecall(words.value(1));
    } else if (command == "reopen") {
        const int kind = g_page->chatType();
        const int target = g_page->targetId();
        g_page->switchChat(FormChat::NoChat, -1);
        g_page->switchChat(kind, target);
    } else if (command == "report") {
        say("report " + QString::fromUtf8(QJsonDocument(report()).toJson(QJsonDocument::Compact)));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: chat_member USER_ID API_HOST:PORT CHAT_PORT FILE_PORT TICKET\n");
        return 2;
    }
    SimDataSet seed;
    QString error;
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const int userId = arguments.at(1).toInt();
    ChatLogin::logIn(seed, userId, arguments.at(2), arguments.at(3).toInt(), arguments.at(4).toInt(), arguments.at(5));
    ChatClient *client = ChatClient::instance();
    client->joinRoom(userId, FriendRoomId, "127.0.0.1", arguments.at(3).toUShort());
    for (int course : DataCenter::instance()->courseIdList())
        client->joinRoom(userId, course, "127.0.0.1", arguments.at(3).toUShort());
    FormChat page;
    g_page = &page;
    page.resize(900, 700);
    page.show();

    MemberSide::readCommands(&app, &run);
    MemberSide::closeNotices(&app);
    QTimer::singleShot(0, [] { say("ready"); });
    return app.exec();
}
