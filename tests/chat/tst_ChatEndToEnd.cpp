/*
 * Plays one long conversation between two running clients over shared fake servers, once as a
 * friend chat and once as a course chat. What A sends is awaited on the message server first,
 * which yields its uuid, and then looked up in B's rows by that uuid. What B sends starts as a
 * command line to its program and is awaited as a new row in A's page. The steps depend on their
 * order: each send by A raises the server's count by one, and the uuids of A's first text and
 * picture are used again for the recalls.
 */
#include "chat/ChatMessageView.h"
#include "chat/DialogShowRawImage.h"
#include "chat/FormChat.h"
#include "chat/NetworkImageLabel.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "core/LoginState.h"
#include "voicenote.h"

#include "ChatFakes.h"
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "MemberProgram.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

namespace {

constexpr int kTeacher = 1001;   // client A: the page in this process
constexpr int kStudent = 1002;   // client B: the chat member program
constexpr int kCourse = 2001;
constexpr int kStepMs = 20000;   // a step of two clients and three servers on a busy machine

// A file that cannot be opened gives an empty string, so a repeated comparison simply goes on
// until the file is there. One side of a comparison must be a file known to exist, or two empty
// strings would match.
QString md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

// Puts the suffix before the last dot: "a.png" becomes "a_lite.png". The name must contain a dot.
// The parameter is a copy, so the caller's string stays as it was.
QString liteName(QString name)
{
    return name.insert(name.lastIndexOf('.'), QStringLiteral("_lite"));
}

// Client B and what it printed.
class Member
{
public:
    // Needs servers that are already started, since their ports and a ticket issued for the
    // student are passed on the command line.
    Member(ChatFakes &fakes)
        : m_program("chat_member", {QString::number(kStudent), fakes.platform.hostAndPort(),
                                    QString::number(fakes.messages.port()), QString::number(fakes.files->port()),
                                    QString::fromLatin1(fakes.messages.issueTicket(kStudent))})
    {
    }

    void send(const QString &command) { m_program.send(command.toUtf8()); }
    bool hasSaid(const QString &line) const { return m_program.hasSaid(line); }
    QStringList notices() const { return m_program.notices(); }

    // B's rows now; empty when it does not answer.
    QJsonArray rows() { return m_program.report().value("rows").toArray(); }

    // B's row with the uuid, waiting until `isWanted` holds for it.
    template <typename Wanted>
    QJsonObject rowWhen(const QString &uuid, Wanted isWanted)
    {
        QJsonObject found;
        // Each round asks B for a fresh report. The result of the wait is ignored: on a timeout
        // the object stays empty, its values read as empty strings, and the caller's comparison
        // fails there.
        QTest::qWaitFor([&] {
            for (const QJsonValue &row : rows()) {
                if (row.toObject().value("uuid").toString() == uuid && isWanted(row.toObject())) {
                    found = row.toObject();
                    return true;
                }
            }
            return false;
        }, kStepMs);
        return found;
    }

private:
    MemberProgram m_program;
};

} // namespace

// Client A (the chat page in this process, the teacher) and client B (the same page in
// the chat member program, the student) over the fake platform, message server and file
// server: every kind of message both ways, in a friend chat and a course chat, files
// byte for byte, and a recall seen by both.
class tst_ChatEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exchangeAndRecall_data();
    void exchangeAndRecall();

private:
    WidgetChatMsgListItem *rowOf(const QString &uuid) const;
    QString sentUuid(int index) const;
    // A's newest message from B of the kind, once it came; empty when none.
    QString waitForRowFrom(int sender, int type, int after);

    ChatFakes m_fakes;
    QTemporaryDir m_files;
    // Declared after the servers and therefore destroyed before them.
    std::unique_ptr<FormChat> m_page;
};

void tst_ChatEndToEnd::initTestCase()
{
    QString error;
    QVERIFY2(m_fakes.start(&error), qPrintable(error));
    m_fakes.logIn(kTeacher);
    // The teacher enters the course room on login, before any chat page exists.
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.messages.joinedCount(kCourse), 1, kStepMs);
    // A voice of two seconds, recorded once, sent by both.
    QDir().mkpath(m_files.filePath("voice"));
    ManualMicrophone microphone(0);
    {
        std::unique_ptr<libvoicenote_record> recorder(
            libvoicenote_record::create(m_files.filePath("voice/rec_voice_e2e.wq").toUtf8().constData(), 0));
        QVERIFY(recorder);
        for (int ms = 0; ms < 2000; ms += 20)
            microphone.advance(20);
    }
    QVERIFY(QFileInfo(m_files.filePath("voice/rec_voice_e2e.wq")).size() > 0);
}

// Also serves as the test for a recall: the notice that takes a message's place does not carry its
// uuid, so the search then gives null.
WidgetChatMsgListItem *tst_ChatEndToEnd::rowOf(const QString &uuid) const
{
    for (int i = 0; i < m_page->messageView()->rowCount(); ++i) {
        WidgetChatMsgListItem *row = m_page->messageView()->rowAt(i);
        if (row && row->uuid() == uuid)
            return row;
    }
    return nullptr;
}

QString tst_ChatEndToEnd::waitForRowFrom(int sender, int type, int after)
{
    QString uuid;
    QTest::qWaitFor([&] {
        // Looks from row `after` to the end without stopping at a match, so the newest one wins.
        // The callers pass the same start for each kind and tell the rows apart by type: 0 text,
        // 10 picture, 20 voice, 50 gift.
        for (int i = after; i < m_page->messageView()->rowCount(); ++i) {
            WidgetChatMsgListItem *row = m_page->messageView()->rowAt(i);
            if (row && row->senderId() == sender && row->contentType() == type)
                uuid = row->uuid();
        }
        return !uuid.isEmpty();
    }, kStepMs);
    return uuid;
}

void tst_ChatEndToEnd::exchangeAndRecall_data()
{
    QTest::addColumn<int>("kind");
    // The room under which the file server and the local folders keep the files. In a friend chat
    // it differs from what the page is opened with, which is the friend's user id.
    QTest::addColumn<int>("room");
    QTest::newRow("friend chat") << int(FormChat::FriendChat) << 888;
    QTest::newRow("course chat") << int(FormChat::CourseChat) << kCourse;
}

void tst_ChatEndToEnd::exchangeAndRecall()
{
    QFETCH(int, kind);
    QFETCH(int, room);
    const bool isFriend = kind == FormChat::FriendChat;
    m_page = std::make_unique<FormChat>();
    m_page->show();
    m_page->switchChat(kind, isFriend ? kStudent : kCourse);
    Member student(m_fakes);
    QTRY_VERIFY_WITH_TIMEOUT(student.hasSaid("ready"), kStepMs);
    // Both clients must be in both rooms before the first message goes out, so that nothing is
    // sent to a room B has yet to enter.
    QTRY_VERIFY_WITH_TIMEOUT(m_fakes.messages.joinedCount(kCourse) == 2 && m_fakes.messages.joinedCount(888) == 2,
                             kStepMs);
    student.send(isFriend ? QString("open friend %1").arg(kTeacher) : QString("open course %1").arg(kCourse));
    const QString tag = isFriend ? "friend" : "course";

    // Text, both ways.
    const int sentBefore = m_fakes.messagesFrom(kTeacher).size();
    m_page->findChild<QTextEdit *>("TEditWords")->setPlainText("你好，" + tag);
    m_page->findChild<QPushButton *>("PButtonChatSend")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.messagesFrom(kTeacher).size(), sentBefore + 1, kStepMs);
    const QString myText = m_fakes.messagesFrom(kTeacher).last().value("uuid").toString();
    QCOMPARE(student.rowWhen(myText, [](const QJsonObject &) { return true; }).value("content").toString(),
             "你好，" + tag);
    // Taken once for all kinds that B sends; its rows come after this point.
    const int rowsBefore = m_page->messageView()->rowCount();
    student.send("text 老师好，" + tag);
    const QString hisText = waitForRowFrom(kStudent, 0, rowsBefore);
    QVERIFY(!hisText.isEmpty());
    QCOMPARE(rowOf(hisText)->contentText(), "老师好，" + tag);

    // Pictures: B gets A's reduced copy, A shows B's and fetches the full one whole.
    const QString mine = m_files.filePath(tag + "-mine.png");
    QImage(1280, 720, QImage::Format_RGB32).save(mine);
    m_page->sendPicture(mine);
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.messagesFrom(kTeacher).size(), sentBefore + 2, kStepMs);
    const QJsonObject myPicture = m_fakes.messagesFrom(kTeacher).last();
    // The message carries the name of the full picture; the reduced copy lies beside it on the
    // server under the derived name.
    const QString myLite = m_fakes.files->storedPath(room, kTeacher, liteName(myPicture.value("content").toString()));
    // B's row shows up before its file has been fetched, so the wait is for the checksum and not
    // just for the row.
    const QJsonObject seenPicture =
        student.rowWhen(myPicture.value("uuid").toString(), [](const QJsonObject &row) { return !row.value("file").toString().isEmpty(); });
    QCOMPARE(seenPicture.value("file").toString(), md5Of(myLite));

    QImage his(300, 200, QImage::Format_RGB32);
    his.fill(Qt::red);
    const QString hisPath = m_files.filePath(tag + "-his.png");
    his.save(hisPath);
    student.send("picture " + hisPath);
    const QString hisPicture = waitForRowFrom(kStudent, 10, rowsBefore);
    QVERIFY(!hisPicture.isEmpty());
    auto *thumbnail = rowOf(hisPicture)->findChild<NetworkImageLabel *>("labelImage");
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnail->pixmap(Qt::ReturnByValue).isNull(), kStepMs);
    DialogShowRawImage viewer;
    // The viewer fetches the full picture into chats/<room>/<sender>/<name>. Its size is awaited
    // first, then that local file is compared with B's original.
    viewer.showChatImage(room, kStudent, rowOf(hisPicture)->contentText());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.picture().size(), QSize(300, 200), kStepMs);
    QCOMPARE(md5Of(g_strAppDataPath + QString("chats/%1/%2/%3").arg(room).arg(kStudent).arg(rowOf(hisPicture)->contentText())),
             md5Of(hisPath));

    // Voices: B fetches A's file whole; B's plays here into the test speaker.
    const QString voice = m_files.filePath("voice/rec_voice_e2e.wq");
    m_page->sendVoice(voice, 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.messagesFrom(kTeacher).size(), sentBefore + 3, kStepMs);
    const QString myVoice = m_fakes.messagesFrom(kTeacher).last().value("uuid").toString();
    QCOMPARE(student.rowWhen(myVoice, [](const QJsonObject &row) { return !row.value("file").toString().isEmpty(); })
                 .value("file")
                 .toString(),
             md5Of(voice));
    // Made before the play button is pressed, so the sound of the playback can be pulled from it.
    ManualSpeaker speaker;
    student.send("voice " + voice + " 2");
    const QString hisVoice = waitForRowFrom(kStudent, 20, rowsBefore);
    QVERIFY(!hisVoice.isEmpty());
    const QString hisVoiceFile =
        g_strAppDataPath + QString("chats/%1/%2/%3").arg(room).arg(kStudent).arg(rowOf(hisVoice)->contentText());
    // The voice is fetched in the background; until the file is complete its checksum differs and
    // the comparison is tried again.
    QTRY_COMPARE_WITH_TIMEOUT(md5Of(hisVoiceFile), md5Of(voice), kStepMs);
    rowOf(hisVoice)->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QCOMPARE(g_strPlayingVoiceUuid, hisVoice);
    bool isHeard = false;
    QTest::qWaitFor([&] {
        // Pulls 20 ms at a time and accepts the first sample that is not zero, so silence at the
        // start of the recording does no harm.
        for (short sample : speaker.pull(20))
            isHeard = isHeard || sample != 0;
        return isHeard;
    }, kStepMs);
    QVERIFY(isHeard);
    m_page->StopVoicePlay();

    // Gifts, both ways.
    m_page->sendGift(kStudent, 3, "鲜花", 5, "/gift/flower.png");
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.messagesFrom(kTeacher).size(), sentBefore + 4, kStepMs);
    const QString myGift = m_fakes.messagesFrom(kTeacher).last().value("uuid").toString();
    QCOMPARE(student.rowWhen(myGift, [](const QJsonObject &) { return true; }).value("gift").toString(),
             QString("王老师送给李同学\n3个鲜花"));
    student.send(QString("gift %1 2 掌声 7 /gift/clap.png").arg(kTeacher));
    const QString hisGift = waitForRowFrom(kStudent, 50, rowsBefore);
    QVERIFY(!hisGift.isEmpty());
    QCOMPARE(rowOf(hisGift)->findChild<QLabel *>("labelGiftRemark")->text(), QString("李同学送给王老师\n2个掌声"));

    // B forges a recall of A's picture: nothing changes on either side.
    student.send("forge " + myPicture.value("uuid").toString());
    // 202 is the type of a recall. Once it is B's last message the forged one has reached the
    // server.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fakes.messagesFrom(kStudent).isEmpty()
                                 && m_fakes.messagesFrom(kStudent).last().value("typeId").toString() == "202",
                             kStepMs);
    // An ignored recall leaves nothing to wait for, so a wrong effect gets half a second to show
    // before the picture's row is checked.
    QTest::qWait(500);
    QVERIFY(rowOf(myPicture.value("uuid").toString()));
    QVERIFY(!qobject_cast<WidgetChatMsgInfo *>(rowOf(myPicture.value("uuid").toString())));

    // A recalls its text: both show the notice in its place, and neither after reopening.
    auto *list = m_page->findChild<QListWidget *>("listWidget");
    // The recall acts on the selected row. List rows and message rows share their index, so the
    // row found by uuid can be selected by its number.
    for (int i = 0; i < list->count(); ++i) {
        if (m_page->messageView()->rowAt(i)->uuid() == myText)
            list->setCurrentRow(i);
    }
    m_page->slot_msg_control_recall();
    QTRY_VERIFY_WITH_TIMEOUT(!rowOf(myText), kStepMs);
    bool isNoticeShown = false;
    for (int i = 0; i < m_page->messageView()->rowCount(); ++i) {
        auto *info = qobject_cast<WidgetChatMsgInfo *>(m_page->messageView()->rowAt(i));
        isNoticeShown = isNoticeShown || (info && info->findChild<QLabel *>("labelInfo")->text() == "王老师撤回了一条消息");
    }
    QVERIFY(isNoticeShown);
    bool isGoneForB = false;
    QTest::qWaitFor([&] {
        // Reset in each round, because the message must be gone and the notice present in one and
        // the same report.
        bool hasMessage = false;
        bool hasNotice = false;
        for (const QJsonValue &row : student.rows()) {
            hasMessage = hasMessage || row.toObject().value("uuid").toString() == myText;
            hasNotice = hasNotice || row.toObject().value("info").toString() == "王老师撤回了一条消息";
        }
        isGoneForB = !hasMessage && hasNotice;
        return isGoneForB;
    }, kStepMs);
    QVERIFY(isGoneForB);

    // Leaving the chat and entering it again lists it anew. The recalled text stays away, and the
    // notice belongs to the earlier view alone.
    m_page->switchChat(FormChat::NoChat, -1);
    m_page->switchChat(kind, isFriend ? kStudent : kCourse);
    student.send("reopen");
    QVERIFY(!rowOf(myText));
    QVERIFY(rowOf(myPicture.value("uuid").toString()));
    for (int i = 0; i < m_page->messageView()->rowCount(); ++i)
        QVERIFY(!qobject_cast<WidgetChatMsgInfo *>(m_page->messageView()->rowAt(i)));
    const QJsonArray reopened = student.rows();
    // An empty list could also mean that B did not answer, and the loop below would then pass
    // without checking a row.
    QVERIFY(!reopened.isEmpty());
    for (const QJsonValue &row : reopened) {
        QVERIFY(row.toObject().value("uuid").toString() != myText);
        QVERIFY(!row.toObject().contains("info"));
    }
    // B must not have shown a notice during the whole exchange.
    QCOMPARE(student.notices(), QStringList());
    m_page.reset();
}

KUVO_TEST_MAIN(tst_ChatEndToEnd)
#include "tst_ChatEndToEnd.moc"
