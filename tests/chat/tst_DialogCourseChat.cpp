/*
 * Drives the chat dialog, picture viewer, notice dialogs and classroom cards through their child
 * widgets, looked up by object name, and checks the visible state together with what reached the
 * fake servers. A typical test puts messages into the shared ChatClient history, opens a dialog on
 * it, then clicks a button or calls a slot and compares rows, sent messages and platform requests.
 * The fakes start once and stay up for the whole run, so tests count new messages from a starting
 * number, while cleanup() empties the histories and the request log. Effects that pass through a
 * server are awaited, and missing effects are checked after a short fixed wait.
 */
#include "chat/ChatMessageView.h"
#include "chat/DialogCourseChat.h"
#include "chat/DialogCourseNotify.h"
#include "chat/DialogSendFriendCourseMsg.h"
#include "chat/DialogShowRawImage.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/WidgetChatMsgNotificationOutLeft.h"
#include "chat/WidgetChatMsgNotificationOutRight.h"
#include "chat/WidgetSelectUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"

#include "ChatFakes.h"
#include "FakePicker.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWheelEvent>

#include <memory>

namespace {

// These ids also appear as literals further down, in cache paths such as chats/2001/1002 and in
// expected strings such as "1002", so a changed value has to be changed there too.
constexpr int kTeacher = 1001;
constexpr int kStudent = 1002;
constexpr int kCourse = 2001;
// Upper limit in milliseconds for one awaited step. The QTRY macros return as soon as the
// condition holds, so only a failing step takes this long.
constexpr int kStepMs = 10000;

// Builds a chat message in its wire form, where ids and the type travel as strings. The receiver
// is "*" even for room 888. The time text has whole seconds only; tests that depend on order hand
// storeMessage() a QDateTime of their own as well.
QJsonObject message(int type, const QString &content, int sender, int room, const QString &uuid,
                    const QDateTime &time = QDateTime::currentDateTime())
{
    return {{"content", content},
            {"msgSendTime", time.toString("yyyy-MM-dd hh:mm:ss")},
            {"reviceUserId", "*"},
            {"roomId", QString::number(room)},
            {"sendUserId", QString::number(sender)},
            {"sendUserImg", "/image/default.png"},
            {"sendUsername", "王老师"},
            {"typeId", QString::number(type)},
            {"uuid", uuid}};
}

// Creates the missing folders first, because QImage::save() does not. The fill gives the pixels a
// defined value; the tests tell pictures apart by their size alone.
QString pictureFile(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    picture.save(path, "PNG");
    return path;
}

// A card's details are JSON text carried as a string inside the message's content, so they are
// encoded twice by the time the whole message is sent. The roomId equals kCourse, and type "2" is
// what the card test expects to be shown as a temporary classroom.
QString cardContent(const QString &option, const QString &type = "2")
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"roomId", "2001"},
                                                       {"courseName", "初二数学提高班"},
                                                       {"lessonId", "3001"},
                                                       {"sendPhone", "13800000001"},
                                                       {"classroomType", type},
                                                       {"duration", "15"},
                                                       {"option", option}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// The classroom chat dialog, the picture viewer, the notice dialogs and the classroom
// cards, logged in as the teacher 1001 against the simulator and the fake servers.
class tst_DialogCourseChat : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order of declaration. initTestCase() runs once, cleanup()
    // after every test function and after every data row, and a slot ending in _data supplies the
    // rows for the test of the same name.
    void initTestCase();
    void cleanup();
    void emptyRoomShowsTheLogo();
    void historyInTimeOrderAndOlderPages();
    void liveMessagesAndLock();
    void rowsFitTheDialog();
    void mutedRefusals_data();
    void mutedRefusals();
    void recallPerChat_data();
    void recallPerChat();
    void removalAfterConfirmation();
    void sharedPictureGoesToTheBoard();
    void screenshotOfTheClassroomIsSent();
    void saveAsCopiesOrFetchesFirst();
    void viewerGeometry_data();
    void viewerGeometry();
    void viewerTurnsAndZooms();
    void viewerDownloadsWhatIsNotCached();
    void friendNoticesOnePerFriend();
    void friendNoticeChecks();
    void courseNoticeRefusesBlank();
    void classroomCards_data();
    void classroomCards();

private:
    // A peer of -1 means no other member, which makes the chat a room chat. The caller owns the
    // dialog, and it goes away with the test's scope.
    std::unique_ptr<DialogCourseChat> openRoom(int room = kCourse, int peer = -1);
    // The teacher's messages that arrived after a count taken earlier. With before = 5 and 7
    // messages now, it returns the last two; with nothing new it is empty. Take the count before
    // the action under test, because messages of earlier tests are still in the list.
    QList<QJsonObject> sentSince(int before) const { return m_fakes.messagesFrom(kTeacher).mid(before); }

    ChatFakes m_fakes;
    FakePicker m_picker;
    QTemporaryDir m_files;
};

// When a check fails here, Qt Test runs none of the test functions, so the tests can rely on the
// login and on the installed picker.
void tst_DialogCourseChat::initTestCase()
{
    QString error;
    QVERIFY2(m_fakes.startAs(kTeacher, &error), qPrintable(error));
    QVERIFY(m_picker.isInstalled());
}

// The ChatClient is a singleton, so messages left in these two histories would show up as rows in
// the next test's dialog. Clearing the requests lets each data row expect exact request counts
// such as 0 or 1.
void tst_DialogCourseChat::cleanup()
{
    ChatClient::instance()->chatHistory(888, kStudent).clear();
    ChatClient::instance()->chatHistory(kCourse, -1).clear();
    m_fakes.platform.clearRequests();
}

// Shows the stored history at once, so a test has to store its messages before calling this.
// Messages that come later must be passed in through the dialog's slots or come back from the
// simulator.
std::unique_ptr<DialogCourseChat> tst_DialogCourseChat::openRoom(int room, int peer)
{
    auto dialog = std::make_unique<DialogCourseChat>();
    dialog->openChat(room, peer, -1, true);
    dialog->setMenuVisible(1);
    dialog->show();
    return dialog;
}

void tst_DialogCourseChat::emptyRoomShowsTheLogo()
{
    auto dialog = openRoom();
    auto *pages = dialog->findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageLogo"));
    QCOMPARE(dialog->findChild<QLabel *>("labelText")->text(), QString("学海无涯，Kuvo有伴"));
    QCOMPARE(dialog->chatMode(), 2);
    // Room 888 without another member is a room chat too.
    auto lonely = openRoom(888, -1);
    QCOMPARE(lonely->chatMode(), 2);
    // The peer alone makes the difference: the same room 888 gives mode 2 without one and mode 1
    // with one.
    auto privateChat = openRoom(888, kStudent);
    QCOMPARE(privateChat->chatMode(), 1);
}

void tst_DialogCourseChat::historyInTimeOrderAndOlderPages()
{
    ChatClient *client = ChatClient::instance();
    const QDateTime now = QDateTime::currentDateTime();
    // Oldest to newest, which is also the row order expected at the end. Each uuid doubles as the
    // message text.
    const QStringList uuids{"Y", "Z", "A", "B", "C"};
    // Starts at 2, so only A, B and C are stored before the dialog opens, at 2, 3 and 4 seconds
    // after now. Z and Y, at 1 and 0 seconds, follow later as the older page.
    for (int i = 2; i < uuids.size(); ++i)
        client->storeMessage(kCourse, -1, now.addSecs(i), kStudent, ChatText,
                             message(ChatText, uuids.at(i), kStudent, kCourse, uuids.at(i)), true, true);
    auto dialog = openRoom();
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    QCOMPARE(list->count(), 3);
    QCOMPARE(dialog->messageView()->rowAt(0)->uuid(), QString("A"));
    // Opening a chat makes the newest message current, here row 2 of 3.
    QCOMPARE(list->currentRow(), 2);
    // An older page at index 3 of [C, B, A, Z, Y]: rows Y, Z, A, B, C; the current row stays C.
    client->storeMessage(kCourse, -1, now.addSecs(1), kStudent, ChatText, message(ChatText, "Z", kStudent, kCourse, "Z"),
                         false, true);
    client->storeMessage(kCourse, -1, now, kStudent, ChatText, message(ChatText, "Y", kStudent, kCourse, "Y"), false, true);
    dialog->slot_course_chat_msg_loaded(kCourse, 3);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << dialog->messageView()->rowAt(i)->uuid();
    QCOMPARE(shown, uuids);
    // Two rows inserted above move C from row 2 to row 4. The check goes by uuid because an
    // unchanged row number would now point at A.
    QCOMPARE(dialog->messageView()->rowAt(list->currentRow())->uuid(), QString("C"));
    // A page of another course is not this dialog's.
    dialog->slot_course_chat_msg_loaded(2002, 0);
    QCOMPARE(list->count(), 5);
}

void tst_DialogCourseChat::liveMessagesAndLock()
{
    auto dialog = openRoom();
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    auto *pages = dialog->findChild<QStackedWidget *>("stackedWidget");
    // A gift makes no row here, but shows the messages page.
    dialog->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatGift,
                                          message(ChatGift, "{}", kStudent, kCourse, "g"));
    QCOMPARE(list->count(), 0);
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageMsgDisplay"));
    dialog->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatText,
                                          message(ChatText, "1", kStudent, kCourse, "t1"));
    // With the lock on, a new message is still added but the list no longer moves to it: t2
    // becomes row 1 while the current row stays at t1, row 0.
    dialog->findChild<QPushButton *>("PButtonLock")->click();
    dialog->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatText,
                                          message(ChatText, "2", kStudent, kCourse, "t2"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 0);
    // Clearing takes away the rows and also brings back the logo page. The last check below needs
    // that page, since a message accepted from the other room would switch to the messages page.
    dialog->findChild<QPushButton *>("PButtonClearDisplay")->click();
    QCOMPARE(list->count(), 0);
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageLogo"));
    // Another room's message is not this dialog's.
    dialog->slot_course_chat_msg_received(2002, QDateTime::currentDateTime(), kStudent, ChatText,
                                          message(ChatText, "3", kStudent, 2002, "t3"));
    QCOMPARE(pages->currentWidget()->objectName(), QString("pageLogo"));
}

// Every row lies within the list, own messages with their head picture at the right
// edge, also once the scroll bar takes its share of the width.
void tst_DialogCourseChat::rowsFitTheDialog()
{
    ChatClient *client = ChatClient::instance();
    const QDateTime start = QDateTime::currentDateTime().addSecs(-600);
    // A hundred wide characters without a space, so the text offers no word gap for wrapping and a
    // row that sizes itself by its text would grow past the list.
    const QString longText(100, QChar(0x5B57));
    int n = 0;
    // Two senders times four types give the rows w1 to w8, the teacher's first. The counter also
    // serves as the seconds offset, so the times rise strictly and all lie in the past, before the
    // recall that follows.
    for (int sender : {kTeacher, kStudent}) {
        for (int type : {ChatText, ChatPicture, ChatVoice, ChatNoticeCard}) {
            const QString uuid = QStringLiteral("w%1").arg(++n);
            const QString content = type == ChatPicture ? "board.png" : type == ChatVoice ? "v.wq" : longText;
            client->storeMessage(kCourse, -1, start.addSecs(n), sender, type,
                                 message(type, content, sender, kCourse, uuid, start.addSecs(n)), true, true);
        }
    }
    auto dialog = openRoom();
    // A recall names its target inside its own content: w1 is the message to replace, while
    // w-recall is the recall's own uuid. It turns the teacher's first text into a notice line, so
    // that kind of row is measured too.
    const QJsonObject recall{{"content", "王老师撤回了一条消息"}, {"uuid", "w1"}};
    dialog->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kTeacher, ChatRecall,
                                          message(ChatRecall, QString::fromUtf8(QJsonDocument(recall).toJson(QJsonDocument::Compact)),
                                                  kTeacher, kCourse, "w-recall"));
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    // Row widths are settled by the event loop once the window is up. Measured earlier, they could
    // still be those from before the scroll bar took its space.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    const QRect view = list->viewport()->rect();
    // The list has to fill the whole dialog width: nothing but the scroll bar may lie between the
    // viewport's width and the dialog's.
    QCOMPARE(view.width(), dialog->width() - list->verticalScrollBar()->width());
    for (int i = 0; i < list->count(); ++i) {
        QWidget *row = list->itemWidget(list->item(i));
        QCOMPARE(row->width(), view.width());
        auto *item = dialog->messageView()->rowAt(i);
        // Every row has passed the width check by now. The position of the head picture matters
        // only for the teacher's own messages, and a recalled one is a WidgetChatMsgInfo, which is
        // not checked for a head picture.
        if (!item || item->senderId() != kTeacher || qobject_cast<WidgetChatMsgInfo *>(item))
            continue;
        const QWidget *head = row->findChild<QWidget *>("labelHead");
        // The head picture sits inside nested widgets, so its corner is mapped to the viewport
        // before comparing. It has to end before the right edge and begin in the right half.
        const QRect shown(head->mapTo(list->viewport(), QPoint(0, 0)), head->size());
        QVERIFY2(shown.right() < view.right() && shown.left() > view.width() / 2, qPrintable(item->uuid()));
    }
}

// Each row is the object name of a button that has to refuse while the user is muted.
void tst_DialogCourseChat::mutedRefusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("send") << "pushButtonSend";
    QTest::newRow("picture") << "PButtonPicture";
    QTest::newRow("voice") << "PButtonVoice";
    QTest::newRow("screenshot") << "PButtonCut";
}

void tst_DialogCourseChat::mutedRefusals()
{
    QFETCH(QString, button);
    auto dialog = openRoom();
    dialog->setLocked(true);
    dialog->findChild<QTextEdit *>("textEdit")->setPlainText("有话说");
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // The screenshot button asks for a capture by this signal instead of sending something itself,
    // so a refusal has to be seen here as well as in the sent messages.
    QSignalSpy cuts(dialog.get(), &DialogCourseChat::Signal_CutPic);
    NoticeRecorder notices;
    dialog->findChild<QPushButton *>(button)->click();
    QTRY_COMPARE(notices.texts(), QStringList{"你已被禁言！"});
    // Nothing signals that a message was not sent, so a wrong one gets 200 ms to reach the server
    // before the count is taken.
    QTest::qWait(200);
    QCOMPARE(sentSince(before).size(), 0);
    QCOMPARE(cuts.size(), 0);
    QCOMPARE(dialog->findChild<QTextEdit *>("textEdit")->toPlainText(), QString("有话说"));
    // The refusal kept the typed text. Once unmuted, the same click sends it and empties the
    // field, which shows that the lock and not the input stopped the first try. The other buttons
    // end at the refusal.
    dialog->setLocked(false);
    if (button == "pushButtonSend") {
        dialog->findChild<QPushButton *>(button)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
        QCOMPARE(dialog->findChild<QTextEdit *>("textEdit")->toPlainText(), QString());
    }
}

void tst_DialogCourseChat::recallPerChat_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("peer");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("private chat") << 888 << kStudent << "friendChat" << "1002";
    QTest::newRow("room chat") << kCourse << -1 << "courseChat" << "*";
}

// Sends a text by the Return key and recalls it, once per kind of chat. The receiver inside the
// message and the receiver it is addressed to differ: a private recall carries "1002" but goes to
// room "888", while a room recall has "*" for both.
void tst_DialogCourseChat::recallPerChat()
{
    QFETCH(int, room);
    QFETCH(int, peer);
    QFETCH(QString, service);
    QFETCH(QString, receiver);
    auto dialog = openRoom(room, peer);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    dialog->findChild<QTextEdit *>("textEdit")->setPlainText("说错了");
    QTest::keyClick(dialog->findChild<QTextEdit *>("textEdit"), Qt::Key_Return);
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, kStepMs);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    // The dialog makes up the uuid when sending, so it is read back from the server to check later
    // that the recall names this very message.
    const QString uuid = sentSince(before).first().value("uuid").toString();
    // Recall and removal act on the list's current row, so it has to be set before the slot is
    // called.
    list->setCurrentRow(0);
    dialog->slot_msg_control_recall();
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 2, kStepMs);
    const QJsonObject recall = sentSince(before).at(1);
    QCOMPARE(recall.value("typeId").toString(), QString("202"));
    QCOMPARE(recall.value("reviceUserId").toString(), receiver);
    QCOMPARE(m_fakes.messages.received().last().receiver, room == 888 ? QString("888") : QString("*"));
    const QJsonObject inner = QJsonDocument::fromJson(recall.value("content").toString().toUtf8()).object();
    QCOMPARE(inner.value("uuid").toString(), uuid);
    QCOMPARE(inner.value("content").toString(), QString("王老师撤回了一条消息"));
    // The recall also goes to the platform, to friendChat or courseChat depending on the kind of
    // chat. Because cleanup() emptied the request log, the first saveOrUpdate found belongs to
    // this data row.
    QTRY_COMPARE_WITH_TIMEOUT(m_fakes.requestsOf("saveOrUpdate", service).size(), 1, kStepMs);
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", service).first().params.value("flag").toString(), QString("3"));
    // The row turns into the notice line once the recall came back.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetChatMsgInfo *>(dialog->messageView()->rowAt(0)), kStepMs);
    // The notice line can no longer be selected, so it cannot become the target of another recall.
    QVERIFY(!(list->item(0)->flags() & Qt::ItemIsSelectable));
    // The history has dropped the message and keeps no notice line either: a second dialog on the
    // same chat starts empty.
    auto reopened = openRoom(room, peer);
    QCOMPARE(reopened->findChild<QListWidget *>("listWidgetMsgDisplay")->count(), 0);
}

void tst_DialogCourseChat::removalAfterConfirmation()
{
    ChatClient::instance()->storeMessage(kCourse, -1, QDateTime::currentDateTime(), kStudent, ChatText,
                                         message(ChatText, "外挂广告", kStudent, kCourse, "bad"), true, true);
    auto dialog = openRoom();
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    list->setCurrentRow(0);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    {
        // The inner scope ends this recorder before the accepting one below is created, so the two
        // answers to the same question do not mix.
        NoticeRecorder notices;   // rejects the question
        dialog->slot_msg_control_remove();
        QCOMPARE(notices.texts(), QStringList{"确定要删除此消息吗?"});
    }
    QTest::qWait(200);
    QCOMPARE(sentSince(before).size(), 0);
    NoticeRecorder notices;
    notices.acceptConfirmations(true);
    dialog->slot_msg_control_remove();
    // Only the confirmed call sends something: one message in total, although the slot ran twice.
    // The row changes afterwards, once the removal has come back from the server.
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    QCOMPARE(sentSince(before).first().value("typeId").toString(), QString("207"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetChatMsgInfo *>(dialog->messageView()->rowAt(0)), kStepMs);
}

void tst_DialogCourseChat::sharedPictureGoesToTheBoard()
{
    ChatClient::instance()->storeMessage(kCourse, -1, QDateTime::currentDateTime(), kStudent, ChatPicture,
                                         message(ChatPicture, "board.png", kStudent, kCourse, "p"), true, true);
    auto dialog = openRoom();
    // Until a picture is shared, the two getters give an empty path and -1. Sharing closes the
    // dialog as accepted, and the opener then reads the picture's name and its sender from them.
    QCOMPARE(dialog->currentImagePath(), QString());
    QCOMPARE(dialog->currentMessageSender(), -1);
    dialog->findChild<QListWidget *>("listWidgetMsgDisplay")->setCurrentRow(0);
    dialog->slot_share_image();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->currentImagePath(), QString("board.png"));
    QCOMPARE(dialog->currentMessageSender(), kStudent);
}

void tst_DialogCourseChat::screenshotOfTheClassroomIsSent()
{
    auto dialog = openRoom();
    const int before = m_fakes.messagesFrom(kTeacher).size();
    dialog->slot_PicToChat(pictureFile(m_files.filePath("shot/123.png"), QSize(400, 300)), kCourse);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    const QString name = sentSince(before).first().value("content").toString();
    // The small copy is stored under the same name with _lite before the last dot, so x.png
    // becomes x_lite.png.
    QString lite = name;
    lite.insert(lite.lastIndexOf('.'), "_lite");
    // 400 x 300 is scaled by 0.3 to 120 x 90, keeping its proportions. The file is read without
    // waiting, so the small copy has to be stored before the message goes out.
    QCOMPARE(QImage(m_fakes.files->storedPath(kCourse, kTeacher, lite)).size(), QSize(120, 90));
}

// The cached picture is copied over a file the user agreed to replace; one not cached is
// fetched into the cache first; a failure is told.
void tst_DialogCourseChat::saveAsCopiesOrFetchesFirst()
{
    // Received pictures are cached under chats, then room, then sender. This one is in the cache,
    // remote.png lies only on the file server, and lost.png in neither place, which gives the rows
    // 0, 1 and 2 their three outcomes.
    const QString cached = pictureFile(g_strAppDataPath + "chats/2001/1002/cached.png", QSize(30, 20));
    const QString remote = m_fakes.files->storedPath(kCourse, kStudent, "remote.png");
    pictureFile(remote, QSize(50, 40));
    for (const char *name : {"cached.png", "remote.png", "lost.png"})
        ChatClient::instance()->storeMessage(kCourse, -1, QDateTime::currentDateTime(), kStudent, ChatPicture,
                                             message(ChatPicture, name, kStudent, kCourse, name), true, true);
    auto dialog = openRoom();
    auto *list = dialog->findChild<QListWidget *>("listWidgetMsgDisplay");
    const QString target = m_files.filePath("saved.png");
    // The target exists beforehand, because a plain QFile::copy() refuses to overwrite a file; the
    // save has to replace it.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // The picker returns this path for all three saves below, so each one aims at the same file
    // and the picture's size tells which one was written last.
    FakePicker::answer(target);
    list->setCurrentRow(0);
    dialog->slot_save_image();
    // A cached picture is written before the slot returns. The next one needs a download first and
    // is therefore awaited.
    QCOMPARE(QImage(target).size(), QSize(30, 20));

    list->setCurrentRow(1);
    dialog->slot_save_image();
    QTRY_COMPARE_WITH_TIMEOUT(QImage(target).size(), QSize(50, 40), kStepMs);
    QVERIFY(QFileInfo::exists(g_strAppDataPath + "chats/2001/1002/remote.png"));

    NoticeRecorder notices;
    list->setCurrentRow(2);
    dialog->slot_save_image();
    QTRY_COMPARE_WITH_TIMEOUT(notices.last(), QString("图片另存为失败！"), kStepMs);
    // The failed save leaves the file of the previous save as it was.
    QCOMPARE(QImage(target).size(), QSize(50, 40));
    // The answer is set through a static function and would outlast this test, so it is put back
    // to empty.
    FakePicker::answer(QString());
}

void tst_DialogCourseChat::viewerGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("fitMode");
    // This picture is taller than the 589 of the next row's area and is still shown unscaled, so
    // 589 is not the height at which scaling begins.
    QTest::newRow("800x600") << QSize(800, 600) << QSize(800, 600) << QSize(800, 600) << false;
    // The width decides: 943 / 2000 = 0.4715 is less than 589 / 1000 = 0.589, and 1000 x 0.4715 =
    // 471.5 is cut to 471.
    QTest::newRow("2000x1000") << QSize(2000, 1000) << QSize(943, 589) << QSize(943, 471) << true;
}

void tst_DialogCourseChat::viewerGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, viewport);
    QFETCH(QSize, shown);
    QFETCH(bool, fitMode);
    // The width in the name gives each data row its own file. It is put into the cache first, so
    // the viewer has it at once and the sizes can be compared without waiting.
    const QString name = QStringLiteral("v%1.png").arg(picture.width());
    pictureFile(g_strAppDataPath + "chats/888/1002/" + name, picture);
    DialogShowRawImage viewer;
    viewer.showChatImage(888, kStudent, name);
    viewer.show();
    QCOMPARE(viewer.findChild<QWidget *>("WidgetMain")->size(), viewport);
    QCOMPARE(viewer.isFitMode(), fitMode);
    QVERIFY(viewer.findChild<QPushButton *>("PButtonScale")->isChecked());
    auto *label = viewer.findChild<QLabel *>("labelImage");
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), shown);
    QCOMPARE(label->x(), 0);
    // The wheel zooms only a picture larger than the area.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &wheel);
    // One wheel notch is 120. Turned this way it enlarges by one percent, from 100 to 101, when
    // the picture is scaled to fit; otherwise the value stays at 100.
    QCOMPARE(viewer.scalePercent(), fitMode ? 101 : 100);
}

void tst_DialogCourseChat::viewerTurnsAndZooms()
{
    pictureFile(g_strAppDataPath + "chats/888/1002/wide.png", QSize(1000, 500));
    DialogShowRawImage viewer;
    viewer.showChatImage(888, kStudent, "wide.png");
    viewer.show();
    QVERIFY(viewer.isFitMode());   // 1000 is wider than the area
    auto *rotate = viewer.findChild<QPushButton *>("PButtonRotate");
    auto *label = viewer.findChild<QLabel *>("labelImage");
    rotate->click();
    QCOMPARE(viewer.picture().size(), QSize(500, 1000));
    QCOMPARE(viewer.findChild<QWidget *>("WidgetMain")->size(), QSize(500, 589));
    // The turned picture is limited by its height: 589 / 1000 x 500 = 294.5, cut to 294. It is
    // centred in the 500 wide area, hence x = (500 - 294) / 2 = 103 below.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(294, 589));
    QCOMPARE(label->x(), 103);
    // Turning again and again never stacks drag filters on the viewport.
    for (int i = 0; i < 4; ++i)
        rotate->click();
    QCOMPARE(label->findChildren<FilterDrag *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    for (int i = 0; i < 80; ++i) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewer, &wheel);
    }
    // Eighty notches would add 80 percent, but zooming in stops at 150.
    QCOMPARE(viewer.scalePercent(), 150);
    for (int i = 0; i < 200; ++i) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&viewer, &wheel);
    }
    // Two hundred notches the other way would pass zero; zooming out stops at 10.
    QCOMPARE(viewer.scalePercent(), 10);
    // Full size from the viewport's corner.
    viewer.findChild<QPushButton *>("PButtonScale")->click();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(500, 1000));
    QCOMPARE(label->pos(), QPoint(0, 0));

    // 900 x 500 fits; turned it does not; turned back it fits again and drags no more.
    pictureFile(g_strAppDataPath + "chats/888/1002/fits.png", QSize(900, 500));
    DialogShowRawImage small;
    small.showChatImage(888, kStudent, "fits.png");
    auto *smallLabel = small.findChild<QLabel *>("labelImage");
    QVERIFY(!small.isFitMode());
    // Turned, it is 500 x 900 and too tall, so it is scaled and gets a drag filter. The second
    // turn has to remove that filter again. The label stays the same object throughout, which is
    // why one pointer serves all the checks.
    small.findChild<QPushButton *>("PButtonRotate")->click();
    QVERIFY(small.isFitMode());
    QCOMPARE(smallLabel->findChildren<FilterDrag *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    small.findChild<QPushButton *>("PButtonRotate")->click();
    QVERIFY(!small.isFitMode());
    QCOMPARE(smallLabel->findChildren<FilterDrag *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
}

void tst_DialogCourseChat::viewerDownloadsWhatIsNotCached()
{
    pictureFile(m_fakes.files->storedPath(888, kStudent, "far.png"), QSize(640, 480));
    DialogShowRawImage viewer;
    viewer.showChatImage(888, kStudent, "far.png");
    // The download runs in the background, so the picture is still null right after the call and
    // has its size only after the event loop has run.
    QVERIFY(viewer.picture().isNull());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.picture().size(), QSize(640, 480), kStepMs);
    DialogShowRawImage missing;
    missing.showChatImage(888, kStudent, "nowhere.png");
    QTest::qWait(500);
    QVERIFY(missing.picture().isNull());
    // A name that is no bare file name fetches nothing.
    DialogShowRawImage escaping;
    escaping.showChatImage(888, kStudent, "../../config.ini");
    QVERIFY(escaping.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size() > 0);
    QVERIFY(escaping.picture().isNull());
}

// Three ticked friends get three notices through the personal room, one each.
void tst_DialogCourseChat::friendNoticesOnePerFriend()
{
    // A third friend for this test only. The list belongs to a singleton and is rebuilt at the
    // end.
    DataCenter::instance()->addFriend(1004, "陈同学", "/image/default.png", "13800000004");
    DialogSendFriendCourseMsg dialog;
    dialog.showFriends();
    const QList<WidgetSelectUser *> rows = dialog.findChildren<WidgetSelectUser *>();
    QCOMPARE(rows.size(), 3);
    auto *count = dialog.findChild<QLabel *>("labelCount");
    QCOMPARE(count->text(), QString("0/3"));
    // One click on this box ticks all the friends, which updates both the count and the comma
    // separated phone numbers.
    dialog.findChild<QCheckBox *>("checkBox")->click();
    QCOMPARE(count->text(), QString("3/3"));
    QCOMPARE(dialog.findChild<QTextEdit *>("textEditPhone")->toPlainText(),
             QString("13800000002,13800000003,13800000004"));
    dialog.findChild<QTextEdit *>("textEditNotification")->setPlainText("  周末不用外挂\n  ");
    const int before = m_fakes.messagesFrom(kTeacher).size();
    dialog.findChild<QPushButton *>("pushButtonSend")->click();
    // The dialog is accepted at once, before the server has all the notices, so the sending has to
    // go on after it closes.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 3, kStepMs);
    QStringList receivers;
    // A set drops duplicates, so a size of 3 proves that each notice has its own uuid.
    QSet<QString> uuids;
    for (const QJsonObject &sent : sentSince(before)) {
        receivers << sent.value("reviceUserId").toString();
        uuids << sent.value("uuid").toString();
        QCOMPARE(sent.value("typeId").toString(), QString("100"));
        QCOMPARE(sent.value("roomId").toString(), QString("888"));
        // As typed: a friend notice passes no sensitive-word filter.
        QCOMPARE(sent.value("content").toString(), QString("周末不用外挂"));
    }
    QCOMPARE(receivers, (QStringList{"1002", "1003", "1004"}));
    QCOMPARE(uuids.size(), 3);
    // Puts back the two friends 1002 and 1003. friendNoticeChecks() runs next and expects a count
    // out of two, with 1003 in second place.
    DataCenter::clearFriends();
    DataCenter::instance()->addFriend(kStudent, "李同学", "/image/default.png", "13800000002");
    DataCenter::instance()->addFriend(1003, "赵助教", "/image/default.png", "13800000003");
}

void tst_DialogCourseChat::friendNoticeChecks()
{
    DialogSendFriendCourseMsg dialog;
    dialog.showFriends();
    const int before = m_fakes.messagesFrom(kTeacher).size();
    NoticeRecorder notices;
    dialog.findChild<QTextEdit *>("textEditNotification")->setPlainText(" \n ");
    // The text is blank and no friend is ticked, yet only the text is complained about: it is
    // checked first, and each click gives one notice.
    dialog.findChild<QPushButton *>("pushButtonSend")->click();
    dialog.findChild<QTextEdit *>("textEditNotification")->setPlainText("通知");
    dialog.findChild<QPushButton *>("pushButtonSend")->click();
    // Ticking the second friend comes after the last click on send, so it changes the count and
    // the phone field but sends nothing.
    dialog.findChildren<WidgetSelectUser *>().at(1)->findChild<QCheckBox *>()->click();
    QCOMPARE(dialog.findChild<QLabel *>("labelCount")->text(), QString("1/2"));
    QCOMPARE(dialog.findChild<QTextEdit *>("textEditPhone")->toPlainText(), QString("13800000003"));
    QCOMPARE(notices.texts(), (QStringList{"请输出通知消息！", "请选择好友！"}));
    QTest::qWait(200);
    QCOMPARE(sentSince(before).size(), 0);
}

void tst_DialogCourseChat::courseNoticeRefusesBlank()
{
    DialogCourseNotify dialog;
    NoticeRecorder notices;
    dialog.findChild<QTextEdit *>("textEditContent")->setPlainText("  \n");
    dialog.findChild<QPushButton *>("pushButtonConfirm")->click();
    QCOMPARE(notices.texts(), QStringList{"通知内容不能为空！"});
    // 0 is also the result a dialog starts with, so the refused click has not accepted it. The
    // second try works on the same dialog.
    QCOMPARE(dialog.result(), 0);
    dialog.findChild<QTextEdit *>("textEditContent")->setPlainText("  明天八点上课 ");
    dialog.findChild<QPushButton *>("pushButtonConfirm")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.noticeText(), QString("明天八点上课"));
}

void tst_DialogCourseChat::classroomCards_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("progress");   // the course's courseDoitStatus; 0: not asked
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("isEnabled");
    // A card from someone else goes by its option alone. An own card also asks the platform for
    // the course's progress when the option is "start", and only progress 2 enables the button; 1
    // and 3 both read as not begun.
    QTest::newRow("other's, started") << false << "start" << 0 << "进入教室" << true;
    QTest::newRow("other's, stopped") << false << "stop" << 0 << "已结束" << false;
    QTest::newRow("own, stopped: no query") << true << "stop" << 0 << "已结束" << false;
    QTest::newRow("own, started, in progress") << true << "start" << 2 << "进入教室" << true;
    QTest::newRow("own, started, not begun") << true << "start" << 1 << "未开始" << false;
    QTest::newRow("own, started, over") << true << "start" << 3 << "未开始" << false;
    // An option that is neither start nor stop leaves the button enabled, with a label that
    // differs from the started one by its arrows.
    QTest::newRow("other's, option unknown") << false << "later" << 0 << "进入教室 >>" << true;
}

void tst_DialogCourseChat::classroomCards()
{
    QFETCH(bool, own);
    QFETCH(QString, option);
    QFETCH(int, progress);
    QFETCH(QString, button);
    QFETCH(bool, isEnabled);
    // The reply has to be in place before setContent() below, because that call starts the query.
    if (progress > 0)
        m_fakes.platform.script("rms", "course", "findCourseinfoById",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{{"courseDoitStatus", progress}})));
    std::unique_ptr<WidgetChatMsgNotification> card;
    if (own)
        card = std::make_unique<WidgetChatMsgNotificationOutRight>();
    else
        card = std::make_unique<WidgetChatMsgNotificationOutLeft>();
    QJsonObject cardMessage = message(ChatClassroomCard, cardContent(option), own ? kTeacher : kStudent, kCourse, "card");
    // A name with markup shows whether the label treats it as text. By default a QLabel detects
    // rich text and would show the name in italics without its tags.
    cardMessage.insert("sendUsername", "<i>王老师</i>");
    card->setContent(ChatClassroomCard, cardMessage, true, true);
    auto *enter = card->findChild<QPushButton *>("pushButtonEnter");
    // The button gets its final text only when the platform's answer arrives. Without a query it
    // has to be right immediately, so those rows skip the wait.
    if (progress > 0)
        QTRY_COMPARE_WITH_TIMEOUT(enter->text(), button, kStepMs);
    QCOMPARE(enter->text(), button);
    QCOMPARE(enter->isEnabled(), isEnabled);
    // Exactly one query for an own started card and none for the others, including a started card
    // from someone else.
    QCOMPARE(m_fakes.requestsOf("findCourseinfoById").size(), progress > 0 ? 1 : 0);
    if (progress > 0)
        QCOMPARE(m_fakes.requestsOf("findCourseinfoById").first().params.value("ciId").toString(), QString("2001"));
    auto *text = card->findChild<QLabel *>("labelRoomInfo_1");
    QCOMPARE(text->text(), QString("<i>王老师</i> (13800000001)创建了教室：初二数学提高班"));
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(card->findChild<QLabel *>("labelClassType")->text(), QString("临时教室"));
    // Follows from classroomType "2" in the card's content; the ids below are read from the same
    // JSON, where they are strings, and come back as numbers.
    QVERIFY(card->isTemporary());
    QCOMPARE(card->courseId(), kCourse);
    QCOMPARE(card->lessonId(), 3001);
}

// The Q_OBJECT class is defined in this .cpp, so the meta-object code that moc generates for it is
// included after the class, at the end.
KUVO_TEST_MAIN(tst_DialogCourseChat)
#include "tst_DialogCourseChat.moc"
