// Shows the chat page in a course chat with rows of every kind and its members, the
// classroom chat dialog or the picture viewer, over the simulator on loopback fakes, for
// looking at them:
//   KUVO_SOURCE_DIR=<source> build/bin/tests/chat_page_preview page|dialog|viewer
#include "ChatFakes.h"
#include "SimChatFiles.h"
#include "TestHome.h"

#include "chat/DialogCourseChat.h"
#include "chat/DialogShowRawImage.h"
#include "chat/FormChat.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cstdio>

namespace {

// These ids must exist in the seed: the teacher is the user who logs in, and seedVoice looks for a
// voice of this student in this course.
constexpr int kTeacher = 1001;
constexpr int kStudent = 1002;
constexpr int kCourse = 2001;

// Gift, card and recall messages carry a JSON object as text inside their "content" string, so the
// object is turned into one line first.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Every measure derives from the size, so the picture and its reduced copy show the same scene. At
// 1600x900 the circle is centred on (1200, 300) with radius 180; at 160x90 it is on (120, 30) with
// radius 18.
QImage sketch(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // A new QImage holds undefined pixels, so the whole area is filled before anything is drawn on
    // it.
    p.fillRect(image.rect(), QColor(120, 190, 255));
    p.setBrush(QColor(255, 210, 80));
    p.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), size.height() / 5, size.height() / 5);
    p.setBrush(QColor(70, 150, 90));
    p.drawRect(0, size.height() * 2 / 3, size.width(), size.height() / 3);
    return image;
}

// The picture of the sample rows in the chat cache as if fetched before; the seed's files,
// its voice among them, in the file server's store, fetched when a row shows them.
void placeFiles(const ChatFakes &fakes)
{
    // The cache is laid out by room and then by sender, here chats/2001/1002/. The folder must
    // match the room and sender of the picture row, and the reduced copy has the same name with
    // "_lite" before the extension.
    const QString folder = g_strAppDataPath + QStringLiteral("chats/%1/%2/").arg(kCourse).arg(kStudent);
    QDir().mkpath(folder);
    sketch(QSize(1600, 900)).save(folder + "blackboard.png");
    sketch(QSize(160, 90)).save(folder + "blackboard_lite.png");
    // A failure is only reported: the preview still opens, with rows whose files cannot be
    // fetched. The file server is dereferenced here, so startAs must have succeeded.
    if (!SimChatFiles::store(fakes.seed, *fakes.files))
        std::fprintf(stderr, "chat_page_preview: the seed's chat files could not be stored\n");
}

// The name of the student's voice in the seed's course chat.
QString seedVoice(const SimDataSet &seed)
{
    // The first record that matches type, sender and course wins. Without one the name is empty,
    // and the voice row is stored with empty content.
    for (const QJsonValue &value : seed.courseMessages()) {
        const QJsonObject record = value.toObject();
        if (record.value("ccrType").toInt() == ChatVoice && record.value("uiId").toInt() == kStudent
            && record.value("ciId").toInt() == kCourse)
            return record.value("ccrContent").toString();
    }
    return QString();
}

// Ids and type are written as text because storeRows reads them back with toString().toInt(),
// which would give 0 for a JSON number. The minute is padded to two digits, so 5 becomes
// "19:05:00" and fits the "mm" of the date format used there.
QJsonObject message(int type, const QString &content, int sender, const QString &uuid, int minute)
{
    return {{"content", content},
            {"msgSendTime", QStringLiteral("2026-12-17 19:%1:00").arg(minute, 2, 10, QLatin1Char('0'))},
            {"reviceUserId", "*"},
            {"roomId", QString::number(kCourse)},
            {"sendUserId", QString::number(sender)},
            {"sendUserImg", "/image/default.png"},
            {"sendUsername", sender == kTeacher ? "王老师" : "李同学"},
            {"typeId", QString::number(type)},
            {"voiceSeconds", "3"},
            {"uuid", uuid}};
}

void storeRows(const SimDataSet &seed)
{
    const QJsonObject card{{"roomId", "2001"},       {"courseName", "初二数学提高班"}, {"lessonId", "3001"},
                           {"sendPhone", "13800000001"}, {"classroomType", "1"},      {"duration", "45"},
                           {"option", "stop"}};
    const QJsonObject gift{{"sendUsername", "李同学"}, {"reviceUsername", "王老师"}, {"giftName", "鲜花"},
                           {"giftCount", "3"},       {"giftId", "1"},             {"giftUrl", "/gift/flower.png"}};
    // The order matters at the end: the text p-8 is stored first, then the recall p-9, whose inner
    // JSON names p-8 as its target.
    const QList<QJsonObject> rows{
        message(ChatText, "同学们晚上好，今晚讲因式分解。", kTeacher, "p-1", 1),
        message(ChatText, "老师好！第三题我还是不太懂，能再讲一遍吗？", kStudent, "p-2", 2),
        message(ChatPicture, "blackboard.png", kStudent, "p-3", 3),
        message(ChatVoice, seedVoice(seed), kStudent, "p-4", 4),
        message(ChatGift, compact(gift), kStudent, "p-5", 5),
        message(ChatNoticeCard, "明天的课提前到七点。", kTeacher, "p-6", 6),
        message(ChatClassroomCard, compact(card), kStudent, "p-7", 7),
        message(ChatText, "这条会被撤回", kStudent, "p-8", 8),
        message(ChatRecall, compact({{"content", "李同学撤回了一条消息"}, {"uuid", "p-8"}}), kStudent, "p-9", 9),
    };
    ChatClient *client = ChatClient::instance();
    // Time, sender and type are taken from the row itself, so the arguments cannot disagree with
    // the JSON stored beside them.
    for (const QJsonObject &row : rows)
        client->storeMessage(kCourse, -1, QDateTime::fromString(row.value("msgSendTime").toString(), "yyyy-MM-dd hh:mm:ss"),
                             row.value("sendUserId").toString().toInt(), row.value("typeId").toString().toInt(), row, true,
                             row.value("typeId").toString() != "100");
}

} // namespace

int main(int argc, char *argv[])
{
    // The home comes first because logging in derives the data folder from the home path.
    TestHome home;
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("page");
    // The fakes live on main's stack and so outlast each app.exec() below; the windows can fetch
    // files for as long as they are open.
    ChatFakes fakes;
    QString error;
    if (!fakes.startAs(kTeacher, &error)) {
        std::fprintf(stderr, "chat_page_preview: %s\n", qPrintable(error));
        return 1;
    }
    // Both steps depend on startAs, which sets the data path and creates the file server. They run
    // before a window is built, so the chat opens with its rows and cached picture in place.
    placeFiles(fakes);
    storeRows(fakes.seed);
    if (what == "page") {
        // The page deletes itself when closed, so it must come from new and not be a local
        // variable.
        auto *page = new FormChat;
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->resize(1000, 760);
        page->switchChat(FormChat::CourseChat, kCourse);
        page->show();
        return app.exec();
    }
    if (what == "dialog") {
        auto *dialog = new DialogCourseChat;
        dialog->openChat(kCourse, -1, -1, true);
        dialog->setMenuVisible(1);
        dialog->move(200, 100);
        dialog->show();
        return app.exec();
    }
    if (what == "viewer") {
        auto *viewer = new DialogShowRawImage;
        // Room, sender and name are those placeFiles saved the large picture under.
        viewer->showChatImage(kCourse, kStudent, "blackboard.png");
        viewer->move(100, 60);
        viewer->show();
        return app.exec();
    }
    // Reached only with an unknown word, and only after the fakes have started. Exit code 2 stands
    // for wrong usage, 1 for a failed start.
    std::fprintf(stderr, "usage: chat_page_preview page|dialog|viewer\n");
    return 2;
}
