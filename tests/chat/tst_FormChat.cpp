/*
 * Drives a real FormChat page against the servers of ChatFakes and checks what it sends, shows and
 * requests. One login lasts for the whole run, while init builds a new page for each test and
 * cleanup destroys it and empties two histories in the shared ChatClient. A typical test opens a
 * chat with switchChat, notes how many messages the teacher has sent so far, acts through a
 * button, slot or send method, and reads the new messages with sentSince. Sending goes through the
 * event loop, so its results are polled; tests that expect nothing to be sent wait briefly or send
 * a later message as a marker. Dialogs are handled by callbacks that must be registered before the
 * dialog opens.
 */
#include "chat/ChatMessageView.h"
#include "chat/FormChat.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/WidgetCourseChatMemberItem.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include "ChatFakes.h"
#include "FakePicker.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "SelectionDrag.h"
#include "TestMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextEdit>

#include <memory>

namespace {

constexpr int kTeacher = 1001;    // the user of this process
constexpr int kStudent = 1002;    // a friend of the teacher and a student of course 2001
// Sits in course 2001 beside the teacher and the student, and is also used as a second friend to
// switch to.
constexpr int kAssistant = 1003;
constexpr int kCourse = 2001;
// Upper limit in milliseconds for a polled condition. The QTRY macros return as soon as the
// condition holds, so a passing test does not spend this time.
constexpr int kStepMs = 10000;

// Builds a message as it would reach this process. Room 888 stands for friend chats, so the
// receiver there is the teacher; any other room is a course and is addressed to "*". The uuid is
// given by the caller because the tests later recognise a row by it.
QJsonObject incoming(int type, const QString &content, int sender, int room, const QString &uuid,
                     const QDateTime &time = QDateTime::currentDateTime())
{
    // Ids and the type travel as strings, and the time is cut to whole seconds, so two messages of
    // the same second have equal times.
    return {{"content", content},
            {"msgSendTime", time.toString("yyyy-MM-dd hh:mm:ss")},
            {"reviceUserId", room == 888 ? QString::number(kTeacher) : "*"},
            {"roomId", QString::number(room)},
            {"sendUserId", QString::number(sender)},
            {"sendUserImg", "/image/default.png"},
            {"sendUserRole", "*"},
            {"sendUsername", "李同学"},
            {"typeId", QString::number(type)},
            {"uuid", uuid}};
}

// Content of a withdrawal notice: JSON packed into a string, since the content field of a message
// is text. Its uuid names the message to withdraw and differs from the uuid of the notice itself.
QString withdrawal(const QString &target)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"content", "李同学撤回了一条消息"}, {"uuid", target}}).toJson(QJsonDocument::Compact));
}

// A PNG of the size, padded with trailing bytes to `bytes` when that is larger.
QString pictureFile(const QString &path, const QSize &size, qint64 bytes = 0)
{
    // The data is PNG whatever the extension of the path says, so a file named photo.jpg holds PNG
    // data too.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path, "PNG");
    QFile file(path);
    // Append mode keeps the picture written above and adds just the difference, giving a file of
    // exactly `bytes` bytes. The zeros come after the end of the PNG data, so the file still
    // decodes. With the default of 0 nothing is added.
    if (bytes > file.size() && file.open(QIODevice::Append))
        file.write(QByteArray(int(bytes - file.size()), '\0'));
    return path;
}

} // namespace

// The chat page against the simulator on a fake platform, message and file server,
// logged in as the teacher 1001.
class tst_FormChat : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once, and init and cleanup around each test function, or around
    // each row when a function of the same name with _data supplies rows. A row therefore starts
    // with a new page but with the same login and DataCenter.
    void initTestCase();
    void init();
    void cleanup();
    void screenshotFolderMadeAtFirstStart();
    void textMessagePerChat_data();
    void textMessagePerChat();
    void inputLimitAndKeys();
    void messagesPerKind_data();
    void messagesPerKind();
    void giftDialogOffersTheOthers_data();
    void giftDialogOffersTheOthers();
    void twoPicturesOfOneNameBothArrive();
    void sendKeepsTheChatOfItsClick_data();
    void sendKeepsTheChatOfItsClick();
    void pictureSizeLimit_data();
    void pictureSizeLimit();
    void historyInTimeOrderAndOlderPages();
    void lockKeepsThePlace();
    void noticeBar_data();
    void noticeBar();
    void withdrawalOnlyByItsRightfulSender_data();
    void withdrawalOnlyByItsRightfulSender();
    void goingToAFriendMarksTheChatLeft_data();
    void goingToAFriendMarksTheChatLeft();
    void memberSearchIsCaseSensitive();
    void memberChangeRefreshesThePanel();
    void membersArrivingLateFillTheChat_data();
    void membersArrivingLateFillTheChat();
    void temporaryClassroomRequests_data();
    void temporaryClassroomRequests();
    void screenshotSentAndFiled();
    void screenshotSizeInKb();
    void screenshotForALostCourseGoesNowhere();
    void shotIsTheScreenBeforeTheSelectionShowed();

private:
    // Messages the teacher sent after the first `before` ones. Take `before` ahead of the action,
    // or the message under test is skipped.
    QList<QJsonObject> sentSince(int before) const;
    static void waitUntilHidden(QWidget *modal);
    WidgetChatMsgListItem *row(int index) const;
    int rowCount() const;

    // Members are destroyed in reverse order, so a page still alive at the end goes before the
    // temporary folder, the picker and the servers it uses.
    ChatFakes m_fakes;
    FakePicker m_picker;
    // Lives as long as the test object, so files of earlier tests are still there. A test that
    // needs certain contents writes its file anew.
    QTemporaryDir m_files;
    std::unique_ptr<FormChat> m_page;
};

void tst_FormChat::initTestCase()
{
    // The login is shared by all the tests below; the sender id 1001 and the name 王老师 that they
    // expect come from it.
    QString error;
    QVERIFY2(m_fakes.startAs(kTeacher, &error), qPrintable(error));
    QVERIFY(m_picker.isInstalled());
}

void tst_FormChat::init()
{
    // Cleared before the page is built, so the request list starts with this page's own requests.
    // The tests do not rely on an empty message list, which is why they count from a `before`
    // value.
    m_fakes.platform.clearRequests();
    m_page = std::make_unique<FormChat>();
    m_page->resize(900, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The folder id arrives from the platform after construction. Waiting for it here lets the
    // screenshot tests compare it at once.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->screenshotFolderId() > 0, kStepMs);
}

void tst_FormChat::cleanup()
{
    // The page goes first, so none is left showing a history while it is emptied. ChatClient
    // outlives the page: without the two clears, the next test would open its chat with old rows
    // and its row counts would be wrong. Friend histories are keyed by room 888 and the friend's
    // id, the course history by the course id and -1.
    m_page.reset();
    ChatClient::instance()->chatHistory(888, kStudent).clear();
    ChatClient::instance()->chatHistory(kCourse, -1).clear();
}

// The screen grab takes the picture of the exposed window under the selected region (the
// selections below lie on the page): the selection must be gone from the screen first, as
// it is on a desktop once it closed.
void tst_FormChat::waitUntilHidden(QWidget *modal)
{
    // A widget that has no native window counts as hidden. On a timeout the macro records the
    // failure and returns from this helper, and the calling callback carries on.
    QTRY_VERIFY(!modal->windowHandle() || !modal->windowHandle()->isExposed());
}

QList<QJsonObject> tst_FormChat::sentSince(int before) const
{
    // Filters by sender first, so messages of others do not shift the count. While nothing new has
    // arrived, mid() gives an empty list, which makes this usable inside a polling macro.
    return m_fakes.messagesFrom(kTeacher).mid(before);
}

int tst_FormChat::rowCount() const
{
    // Finds the list by its object name. Renaming it in the form would leave a null pointer here.
    return m_page->findChild<QListWidget *>("listWidget")->count();
}

WidgetChatMsgListItem *tst_FormChat::row(int index) const
{
    return m_page->messageView()->rowAt(index);
}

// The simulator's disk has no "截图" folder: the first page makes it, and a second page
// finds it instead of making another.
void tst_FormChat::screenshotFolderMadeAtFirstStart()
{
    const int folder = m_page->screenshotFolderId();
    FormChat second;
    // The second page looks the folder up by itself, so its id has to be waited for. Equal ids
    // show that both pages use one folder.
    QTRY_COMPARE_WITH_TIMEOUT(second.screenshotFolderId(), folder, kStepMs);
    int made = 0;
    for (const FakeRequest &request : m_fakes.requestsOf("saveOrUpdate", "fileResource"))
        made += request.params.value("nfrName").toString() == "截图" ? 1 : 0;
    QCOMPARE(made, 0);
}

void tst_FormChat::textMessagePerChat_data()
{
    // The receiver and room expected in the message: a friend chat uses the fixed room 888 and the
    // friend's id, a course chat uses the course id as room and "*" as receiver.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("room");
    QTest::newRow("friend chat") << int(FormChat::FriendChat) << kStudent << "1002" << "888";
    QTest::newRow("course chat") << int(FormChat::CourseChat) << kCourse << "*" << "2001";
}

void tst_FormChat::textMessagePerChat()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(QString, receiver);
    QFETCH(QString, room);
    m_page->switchChat(kind, target);
    // Taken after the switch and before the click, so that just what the click sends is counted.
    const int before = m_fakes.messagesFrom(kTeacher).size();
    auto *input = m_page->findChild<QTextEdit *>("TEditWords");
    // The last two characters are a filtered word. Each is replaced by one asterisk, so the six
    // characters stay six: 今晚不许赌博 becomes 今晚不许**.
    input->setPlainText("今晚不许赌博");
    m_page->findChild<QPushButton *>("PButtonChatSend")->click();
    // The message counts as sent when the fake server has it, which needs the event loop; hence
    // the polling instead of a direct comparison.
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    const QJsonObject sent = sentSince(before).first();
    QCOMPARE(sent.value("content").toString(), QString("今晚不许**"));
    QCOMPARE(sent.value("reviceUserId").toString(), receiver);
    QCOMPARE(sent.value("roomId").toString(), room);
    QCOMPARE(sent.value("typeId").toString(), QString("0"));
    QCOMPARE(sent.value("sendUserId").toString(), QString("1001"));
    QCOMPARE(sent.value("sendUsername").toString(), QString("王老师"));
    QCOMPARE(sent.value("sendUserRole").toString(), QString("*"));
    // QUuid::toString() adds braces by default, so they have to be left out or removed when the id
    // is made.
    QVERIFY(!sent.value("uuid").toString().contains('{'));
    QCOMPARE(input->toPlainText(), QString());
    // The message shows once, when it came back (echo or room).
    QTRY_COMPARE_WITH_TIMEOUT(rowCount(), 1, kStepMs);
    // The row carries the id of the message sent, which ties it to the send and lets a later
    // withdrawal find it.
    QCOMPARE(row(0)->uuid(), sent.value("uuid").toString());
}

void tst_FormChat::inputLimitAndKeys()
{
    m_page->switchChat(FormChat::FriendChat, kStudent);
    auto *input = m_page->findChild<QTextEdit *>("TEditWords");
    auto *counter = m_page->findChild<QLabel *>("LabelChatSurplus");
    QCOMPARE(counter->text(), QString("(0/200)"));
    input->setFocus();
    // Typed key by key, so the counter is checked on real key input and not just on text set from
    // code.
    QTest::keyClicks(input, QString(35, 'x'));
    QCOMPARE(counter->text(), QString("(35/200)"));
    input->setPlainText(QString(200, 'a'));
    QTextCursor cursor = input->textCursor();
    // The text is exactly at the limit and the caret is put in the middle. A limit kept by cutting
    // off the end would let the z in at position 20 and drop the last a; the comparisons of text
    // and caret below would both show it.
    cursor.setPosition(20);
    input->setTextCursor(cursor);
    QTest::keyClick(input, Qt::Key_Z);
    QCOMPARE(input->toPlainText(), QString(200, 'a'));
    QCOMPARE(input->textCursor().position(), 20);
    QCOMPARE(counter->text(), QString("(200/200)"));

    // Ctrl+V pastes nothing.
    input->setPlainText("abc");
    QGuiApplication::clipboard()->setText("粘贴");
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(input->toPlainText(), QString("abc"));

    // Empty input: a notice, nothing sent; Return and Shift+Return send.
    const int before = m_fakes.messagesFrom(kTeacher).size();
    input->clear();
    {
        // The inner block ends the recorder's life before the sends that follow.
        NoticeRecorder notices;
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE(notices.last(), QString("请填写需要发送的内容！"));
    }
    input->insertPlainText("一");
    QTest::keyClick(input, Qt::Key_Return);
    input->insertPlainText("二");
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    // Both sends are waited for together, then the second is read by index, so this also checks
    // that they arrive in the order they were typed.
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 2, kStepMs);
    QCOMPARE(sentSince(before).at(1).value("content").toString(), QString("二"));
    // The keypad's Enter breaks the line instead.
    input->insertPlainText("三");
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so the page can tell
    // them apart. The text staying in the input shows that nothing was submitted, as a send
    // empties it.
    QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(input->toPlainText(), QString("三\n"));
}

void tst_FormChat::messagesPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("receiver");
    QTest::newRow("friend chat") << int(FormChat::FriendChat) << kStudent << "1002";
    QTest::newRow("course chat") << int(FormChat::CourseChat) << kCourse << "*";
}

// Picture, voice and gift as the receivers read them.
void tst_FormChat::messagesPerKind()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(QString, receiver);
    m_page->switchChat(kind, target);
    // One count for the whole test. Picture, voice and gift are each waited for before the next is
    // sent, so they keep the indexes 0, 1 and 2.
    const int before = m_fakes.messagesFrom(kTeacher).size();
    const QString room = kind == FormChat::FriendChat ? "888" : "2001";

    m_page->sendPicture(pictureFile(m_files.filePath("photo.jpg"), QSize(1920, 1080)));
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    const QJsonObject picture = sentSince(before).at(0);
    QCOMPARE(picture.value("typeId").toString(), QString("10"));
    QCOMPARE(picture.value("reviceUserId").toString(), receiver);
    const QString name = picture.value("content").toString();
    // The page puts something of its own between base name and extension, so photo.jpg becomes
    // photo_….jpg. The receivers fetch the file by this name, so the content must be the stored
    // name and not the local one.
    QVERIFY2(name.startsWith("photo_") && name.endsWith(".jpg"), qPrintable(name));
    const QString stored = m_fakes.files->storedPath(room.toUInt(), kTeacher, name);
    QCOMPARE(QImage(stored).size(), QSize(1920, 1080));
    QString lite = name;
    // The small copy is stored beside the picture with _lite before the extension: photo_X.jpg has
    // photo_X_lite.jpg.
    lite.insert(lite.lastIndexOf('.'), "_lite");
    // 1920x1080 divided by 12 on both sides is 160x90, so the proportions are kept.
    QCOMPARE(QImage(m_fakes.files->storedPath(room.toUInt(), kTeacher, lite)).size(), QSize(160, 90));

    QFile voice(m_files.filePath("rec_voice_1.wq"));
    QVERIFY(voice.open(QIODevice::WriteOnly));
    voice.write(QByteArray(3000, 'v'));
    // Closing writes the buffered bytes to disk; otherwise the upload could read a shorter file.
    voice.close();
    m_page->sendVoice(voice.fileName(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 2, kStepMs);
    const QJsonObject spoken = sentSince(before).at(1);
    QCOMPARE(spoken.value("typeId").toString(), QString("20"));
    // Unlike a picture, the voice file keeps its name, and its length in seconds travels in a
    // field of its own.
    QCOMPARE(spoken.value("content").toString(), QString("rec_voice_1.wq"));
    QCOMPARE(spoken.value("voiceSeconds").toString(), QString("7"));

    // The arguments are the receiver, the count 3, the name, the gift id 5 and the picture's path,
    // as the content below shows.
    m_page->sendGift(kStudent, 3, "鲜花", 5, "/gift/flower.png");
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 3, kStepMs);
    const QJsonObject gift = sentSince(before).at(2);
    QCOMPARE(gift.value("typeId").toString(), QString("50"));
    // A gift goes to its receiver in both kinds of chat.
    QCOMPARE(gift.value("reviceUserId").toString(), QString("1002"));
    QCOMPARE(gift.value("roomId").toString(), room);
    const QJsonObject content = QJsonDocument::fromJson(gift.value("content").toString().toUtf8()).object();
    // The content is parsed and compared as an object, so key order does not matter, but the count
    // and id must be strings. The extra parentheses keep the commas inside the braces from being
    // read as macro arguments.
    QCOMPARE(content, (QJsonObject{{"sendUsername", "王老师"}, {"reviceUsername", "李同学"}, {"giftName", "鲜花"},
                                   {"giftCount", "3"}, {"giftId", "5"}, {"giftUrl", "/gift/flower.png"}}));
    // A receiver the data centre does not know gets nothing.
    m_page->sendGift(99999, 1, "鲜花", 5, "/gift/flower.png");
    // An absence cannot be polled for, so the test gives a wrong message 200 ms to arrive and then
    // expects the count to be still three.
    QTest::qWait(200);
    QCOMPARE(sentSince(before).size(), 3);
}

void tst_FormChat::giftDialogOffersTheOthers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    // The names in the order the dialog lists them. In a course chat these are the members without
    // the teacher, in a friend chat just the friend.
    QTest::addColumn<QStringList>("receivers");
    QTest::newRow("friend chat") << int(FormChat::FriendChat) << kStudent << QStringList{"李同学"};
    QTest::newRow("course chat") << int(FormChat::CourseChat) << kCourse << QStringList{"李同学", "赵助教"};
}

// The gift dialog offers the chat's people but the user; closing it sends nothing.
void tst_FormChat::giftDialogOffersTheOthers()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(QStringList, receivers);
    m_page->switchChat(kind, target);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // Signal_ShowMask has to come twice during one opening and closing of the dialog.
    QSignalSpy masks(m_page.get(), &FormChat::Signal_ShowMask);
    QStringList offered;
    // Registered before the click, because the names are compared directly after click() returns
    // and so must be collected while it runs. Capturing `offered` by reference is fine for the
    // same reason.
    ModalCloser::whenShown([&offered](QWidget *modal) {
        auto *box = modal->findChild<QComboBox *>("CBoxReceiver");
        // If the box is not found the list stays empty, and the comparison below fails instead of
        // the test crashing here.
        for (int i = 0; box && i < box->count(); ++i)
            offered << box->itemText(i);
        qobject_cast<QDialog *>(modal)->reject();
    });
    m_page->findChild<QPushButton *>("PButtonGift")->click();
    QCOMPARE(offered, receivers);
    QCOMPARE(masks.size(), 2);
    QTest::qWait(200);
    QCOMPARE(sentSince(before).size(), 0);
}

// Each send keeps its own file: a second pick while the first uploads sends both.
void tst_FormChat::twoPicturesOfOneNameBothArrive()
{
    m_page->switchChat(FormChat::FriendChat, kStudent);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    QDir().mkpath(m_files.filePath("a"));
    QDir().mkpath(m_files.filePath("b"));
    // The files have the same name in different folders and swapped sizes, so a stored file can be
    // traced to its source. Both calls are made without returning to the event loop here, so the
    // second starts before the first can report back.
    m_page->sendPicture(pictureFile(m_files.filePath("a/photo.png"), QSize(300, 200)));
    m_page->sendPicture(pictureFile(m_files.filePath("b/photo.png"), QSize(200, 300)));
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 2, kStepMs);
    // A set, so two messages that name the same stored file would count as one and fail the
    // comparison with 2.
    QSet<QString> names;
    QStringList sizes;
    for (const QJsonObject &sent : sentSince(before)) {
        names << sent.value("content").toString();
        const QSize size = QImage(m_fakes.files->storedPath(888, kTeacher, sent.value("content").toString())).size();
        sizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
    QCOMPARE(names.size(), 2);
    // Sorted because the uploads may finish in either order. If one file had overwritten the
    // other, the same size would appear twice.
    sizes.sort();
    QCOMPARE(sizes, (QStringList{"200x300", "300x200"}));
}

void tst_FormChat::sendKeepsTheChatOfItsClick_data()
{
    QTest::addColumn<bool>("isVoice");
    // The chat opened while the upload is out. The second friend matters because both friend chats
    // use room 888, so only the receiver id would show a mix-up; the last row leaves no open chat
    // to read a target from.
    QTest::addColumn<int>("nextKind");
    QTest::addColumn<int>("nextTarget");
    QTest::newRow("picture, then a course chat") << false << int(FormChat::CourseChat) << kCourse;
    QTest::newRow("picture, then another friend") << false << int(FormChat::FriendChat) << kAssistant;
    QTest::newRow("voice, then a course chat") << true << int(FormChat::CourseChat) << kCourse;
    QTest::newRow("picture, then no chat") << false << int(FormChat::NoChat) << -1;
}

// The upload is still out when the user opens the next chat (its completion is queued):
// the message and its files stay with the friend it was sent to.
void tst_FormChat::sendKeepsTheChatOfItsClick()
{
    QFETCH(bool, isVoice);
    QFETCH(int, nextKind);
    QFETCH(int, nextTarget);
    m_page->switchChat(FormChat::FriendChat, kStudent);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // Voice and picture go through different send methods, and both have to remember their chat.
    if (isVoice) {
        QFile voice(m_files.filePath("rec_voice_2.wq"));
        QVERIFY(voice.open(QIODevice::WriteOnly));
        voice.write(QByteArray(3000, 'v'));
        voice.close();
        m_page->sendVoice(voice.fileName(), 3);
    } else {
        m_page->sendPicture(pictureFile(m_files.filePath("kept.png"), QSize(120, 90)));
    }
    // Called straight after the send, with no event loop in between, so the completion finds
    // another chat open, or none.
    m_page->switchChat(nextKind, nextTarget);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    const QJsonObject sent = sentSince(before).first();
    QCOMPARE(sent.value("typeId").toString(), QString(isVoice ? "20" : "10"));
    QCOMPARE(sent.value("roomId").toString(), QString("888"));
    QCOMPARE(sent.value("reviceUserId").toString(), QString::number(kStudent));
    // The room the server was given along with the message, checked apart from the roomId inside
    // its JSON. Both must stay with the friend chat.
    QCOMPARE(m_fakes.messages.received().last().roomId, 888u);
    // The file must lie under room 888 too, since that is where the friend looks it up; under the
    // next chat's room the message would point to nothing.
    QVERIFY(QFile::exists(m_fakes.files->storedPath(888, kTeacher, sent.value("content").toString())));
}

void tst_FormChat::pictureSizeLimit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("isSent");
    // 10 * 1024 * 1024 = 10485760, and the limit itself is still allowed. One byte more is
    // refused.
    QTest::newRow("10485760 bytes") << qint64(10485760) << true;
    QTest::newRow("10485761 bytes") << qint64(10485761) << false;
}

void tst_FormChat::pictureSizeLimit()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, isSent);
    m_page->switchChat(FormChat::FriendChat, kStudent);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    const QString path = pictureFile(m_files.filePath("big.png"), QSize(640, 480), bytes);
    // Makes sure the padding gave the exact size; without it the two rows would not test the
    // boundary.
    QCOMPARE(QFileInfo(path).size(), bytes);
    // Sets the path the file picker returns when the button opens it. The click goes through the
    // page's own size check, notice included.
    FakePicker::answer(path);
    NoticeRecorder notices;
    m_page->findChild<QPushButton *>("PButtonPicture")->click();
    if (isSent) {
        // Longer than the usual limit because about ten megabytes have to be uploaded.
        QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, 30000);
        QCOMPARE(notices.texts(), QStringList());
    } else {
        QTRY_COMPARE(notices.last(), QString("不能上传超过10M的图片！"));
        QTest::qWait(300);
        QCOMPARE(sentSince(before).size(), 0);
    }
    // The folder of the picked file is remembered in both rows, so also when the picture was
    // refused.
    QCOMPARE(g_strHomePath, m_files.path());
    // The answer is static and would otherwise be given to a later test's picker.
    FakePicker::answer(QString());
}

// The cached history newest first [C, B, A] shows A, B, C; an older page goes on top.
void tst_FormChat::historyInTimeOrderAndOlderPages()
{
    ChatClient *client = ChatClient::instance();
    const QDateTime now = QDateTime::currentDateTime();
    for (const char *uuid : {"h-A", "h-B", "h-C"}) {
        // The third character sets the second: 'A' - 'C' = -2, 'B' - 'C' = -1 and 'C' - 'C' = 0,
        // so A is two seconds older than C. Whole seconds are needed because the message text
        // keeps no smaller unit.
        const QDateTime time = now.addSecs(QByteArray(uuid).at(2) - 'C');
        client->storeMessage(kCourse, -1, time, kStudent, ChatText, incoming(ChatText, uuid, kStudent, kCourse, uuid, time),
                             true, true);
    }
    m_page->switchChat(FormChat::CourseChat, kCourse);
    // Compared without waiting: the cached history is put into the list during switchChat.
    QCOMPARE(rowCount(), 3);
    QCOMPARE(row(0)->uuid(), QString("h-A"));
    QCOMPARE(row(2)->uuid(), QString("h-C"));
    auto *list = m_page->findChild<QListWidget *>("listWidget");
    // Opening a chat makes its newest message, the last row, the current one.
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(m_page->findChild<QPushButton *>("PButtonMoreChats")->isVisible());

    // The simulator holds five older records of the course (c-1 oldest).
    m_page->findChild<QPushButton *>("PButtonMoreChats")->click();
    // The older page comes from the platform, so the rows grow later. The test asks just for more
    // than three and then counts from the end.
    QTRY_VERIFY_WITH_TIMEOUT(rowCount() > 3, kStepMs);
    // The three cached rows stay last, so h-A is third from the end. With five records added there
    // would be eight rows and h-A at index 5.
    QCOMPARE(row(rowCount() - 3)->uuid(), QString("h-A"));
    // The seam between the old page and the cached rows: the row just above h-A may not be newer.
    // Equal times are allowed, as they are given in whole seconds.
    QCOMPARE(row(rowCount() - 4)->messageTime() <= row(rowCount() - 3)->messageTime(), true);
    QCOMPARE(row(0)->messageTime() <= row(1)->messageTime(), true);
    QCOMPARE(list->currentRow(), rowCount() - 1);   // no scrolling: the current row moved with its item
}

void tst_FormChat::lockKeepsThePlace()
{
    m_page->switchChat(FormChat::CourseChat, kCourse);
    auto *list = m_page->findChild<QListWidget *>("listWidget");
    auto *lock = m_page->findChild<QPushButton *>("PButtonLock");
    // The slot is called directly, as if the message had just arrived, so no server takes part and
    // the result can be checked at once. Each message has its own uuid.
    m_page->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatText,
                                          incoming(ChatText, "一", kStudent, kCourse, "l-1"));
    QCOMPARE(list->currentRow(), 0);
    // The tooltip names what the next click does: once locked it offers to leave the lock, and
    // after the second click it offers the lock again.
    lock->click();
    QCOMPARE(lock->toolTip(), QString("退出消息锁定"));
    m_page->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatText,
                                          incoming(ChatText, "二", kStudent, kCourse, "l-2"));
    QCOMPARE(rowCount(), 2);
    // The locked list gained a second row, but the current row stays 0.
    QCOMPARE(list->currentRow(), 0);
    lock->click();
    QCOMPARE(lock->toolTip(), QString("消息锁定"));
    m_page->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), kStudent, ChatText,
                                          incoming(ChatText, "三", kStudent, kCourse, "l-3"));
    // After unlocking, the next message is followed again. The current row goes from 0 to 2,
    // passing over the row that arrived during the lock.
    QCOMPARE(list->currentRow(), 2);
}

void tst_FormChat::noticeBar_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sender");
    // The user's own notice shows the bar in a course chat but not in a friend chat; a notice from
    // another shows it in both.
    QTest::addColumn<bool>("isShown");
    QTest::newRow("course chat, another's") << int(FormChat::CourseChat) << kStudent << true;
    QTest::newRow("course chat, own") << int(FormChat::CourseChat) << kTeacher << true;
    QTest::newRow("friend chat, another's") << int(FormChat::FriendChat) << kStudent << true;
    QTest::newRow("friend chat, own") << int(FormChat::FriendChat) << kTeacher << false;
}

void tst_FormChat::noticeBar()
{
    QFETCH(int, kind);
    QFETCH(int, sender);
    QFETCH(bool, isShown);
    const int target = kind == FormChat::CourseChat ? kCourse : kStudent;
    const int room = kind == FormChat::CourseChat ? kCourse : 888;
    m_page->switchChat(kind, target);
    const QJsonObject notice = incoming(ChatNoticeCard, "<b>明天停课</b>", sender, room, "n-1");
    // Puts the notice into the history before the page is told of it. Reopening the chat below
    // fills the list from there, so without this line it would come back empty.
    ChatClient::instance()->storeMessage(room, kStudent, QDateTime::currentDateTime(), sender, ChatNoticeCard, notice,
                                         true, kind == FormChat::FriendChat && sender == kTeacher);
    if (kind == FormChat::CourseChat)
        m_page->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), sender, ChatNoticeCard, notice);
    else
        m_page->slot_friend_chat_msg_received(QDateTime::currentDateTime(), sender, sender == kTeacher ? kStudent : kTeacher,
                                              ChatNoticeCard, notice);
    auto *bar = m_page->findChild<QWidget *>("WidgetNotice");
    QCOMPARE(bar->isVisible(), isShown);
    if (!isShown)
        return;
    auto *label = m_page->findChild<QLabel *>("LabelNotice");
    QCOMPARE(label->text(), QString("通知：<b>明天停课</b>"));
    // As plain text the tags are shown literally, so the content of a message cannot format the
    // bar.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    m_page->findChild<QPushButton *>("PButtonHideNotice")->click();
    QVERIFY(!bar->isVisible());
    // Read now: the notice is listed again without the bar.
    m_page->switchChat(FormChat::NoChat, -1);
    m_page->switchChat(kind, target);
    QCOMPARE(rowCount(), 1);
    QVERIFY(!bar->isVisible());
}

void tst_FormChat::withdrawalOnlyByItsRightfulSender_data()
{
    QTest::addColumn<int>("kind");
    // Two kinds of withdrawal with different rights: a recall counts only from the sender of the
    // message, a removal only from someone entitled to it in the course. In a friend chat a
    // removal has no effect, even from the message's own sender.
    QTest::addColumn<int>("noticeType");
    QTest::addColumn<int>("noticeSender");
    QTest::addColumn<bool>("isWithdrawn");
    QTest::newRow("recall by its sender") << int(FormChat::CourseChat) << int(ChatRecall) << kStudent << true;
    QTest::newRow("recall forged by another") << int(FormChat::CourseChat) << int(ChatRecall) << kAssistant << false;
    QTest::newRow("removal by the assistant") << int(FormChat::CourseChat) << int(ChatRemovedByTeacher) << kAssistant
                                              << true;
    QTest::newRow("removal by a student") << int(FormChat::CourseChat) << int(ChatRemovedByTeacher) << 1004 << false;
    QTest::newRow("friend recall by its sender") << int(FormChat::FriendChat) << int(ChatRecall) << kStudent << true;
    QTest::newRow("removal in a friend chat") << int(FormChat::FriendChat) << int(ChatRemovedByTeacher) << kStudent
                                              << false;
}

void tst_FormChat::withdrawalOnlyByItsRightfulSender()
{
    QFETCH(int, kind);
    QFETCH(int, noticeType);
    QFETCH(int, noticeSender);
    QFETCH(bool, isWithdrawn);
    const bool isCourse = kind == FormChat::CourseChat;
    const int room = isCourse ? kCourse : 888;
    m_page->switchChat(kind, isCourse ? kCourse : kStudent);
    // Does what an arriving message needs: store it in the history, then tell the page. Both steps
    // count, as the page shows the rows now and the history supplies them when the chat is
    // reopened.
    const auto deliver = [&](int sender, int type, const QJsonObject &message) {
        ChatClient::instance()->storeMessage(room, kStudent, QDateTime::currentDateTime(), sender, type, message, true,
                                             false);
        if (isCourse)
            m_page->slot_course_chat_msg_received(kCourse, QDateTime::currentDateTime(), sender, type, message);
        else
            m_page->slot_friend_chat_msg_received(QDateTime::currentDateTime(), sender, kTeacher, type, message);
    };
    // The target comes first, since the notice refers to it by uuid and its sender has to be known
    // to judge the notice.
    deliver(kStudent, ChatText, incoming(ChatText, "错发的", kStudent, room, "w-target"));
    deliver(noticeSender, noticeType, incoming(noticeType, withdrawal("w-target"), noticeSender, room, "w-notice"));
    // One row in either case: an accepted notice takes the place of the message, and a refused one
    // adds no row.
    QCOMPARE(rowCount(), 1);
    QCOMPARE(qobject_cast<WidgetChatMsgInfo *>(row(0)) != nullptr, isWithdrawn);
    QCOMPARE(row(0)->uuid(), isWithdrawn ? QString("w-notice") : QString("w-target"));
    // Reopened: a rightful withdrawal leaves neither message nor notice, a forged one
    // leaves the message.
    m_page->switchChat(FormChat::NoChat, -1);
    m_page->switchChat(kind, isCourse ? kCourse : kStudent);
    QCOMPARE(rowCount(), isWithdrawn ? 0 : 1);
}

void tst_FormChat::goingToAFriendMarksTheChatLeft_data()
{
    QTest::addColumn<int>("fromKind");
    QTest::addColumn<int>("fromId");
    QTest::addColumn<int>("toKind");
    QTest::addColumn<int>("toId");
    // The read marks the switch must send, as "friend <id>" or "course <id>". An empty list means
    // that the switch sends none.
    QTest::addColumn<QStringList>("marks");
    const int course = FormChat::CourseChat;
    const int friendChat = FormChat::FriendChat;
    QTest::newRow("course chat for a friend's") << course << kCourse << friendChat << kStudent
                                                << QStringList{"course 2001"};
    QTest::newRow("friend's for another friend's") << friendChat << kStudent << friendChat << kAssistant
                                                   << QStringList{"friend 1002"};
    QTest::newRow("course chat closed") << course << kCourse << int(FormChat::NoChat) << -1 << QStringList();
    QTest::newRow("friend's for a course chat") << friendChat << kStudent << course << kCourse << QStringList();
    QTest::newRow("nothing for a friend's") << int(FormChat::NoChat) << -1 << friendChat << kStudent << QStringList();
    QTest::newRow("course chat for one who is no friend") << course << kCourse << friendChat << 1004 << QStringList();
}

// The chat left is marked read only when the user goes on to a friend's chat.
void tst_FormChat::goingToAFriendMarksTheChatLeft()
{
    QFETCH(int, fromKind);
    QFETCH(int, fromId);
    QFETCH(int, toKind);
    QFETCH(int, toId);
    QFETCH(QStringList, marks);
    // Reads the marks recorded since init cleared the requests. Friend and course marks come from
    // two separate lists, so their order says nothing about time and the result is sorted.
    // Duplicates are kept, so a mark sent twice is noticed.
    const auto sentMarks = [this] {
        QStringList sent;
        for (const FakeRequest &request : m_fakes.requestsOf("saveOrUpdateFriend"))
            sent << "friend " + request.params.value("uflUiId").toString();
        for (const FakeRequest &request : m_fakes.requestsOf("saveOrUpdate", "courseJoinUser"))
            sent << "course " + request.params.value("ciId").toString();
        sent.sort();
        return sent;
    };
    // A row that starts from no chat needs no first switch, as a new page has none open.
    if (fromKind != FormChat::NoChat)
        m_page->switchChat(fromKind, fromId);
    m_page->switchChat(toKind, toId);
    // A mark sent after the switch: once it has arrived, so has any mark of the switch.
    const QString sentinel = "friend 1003";
    ChatClient::instance()->updateLastReadTime(FormChat::FriendChat, kAssistant);
    QTRY_VERIFY_WITH_TIMEOUT(sentMarks().contains(sentinel), kStepMs);
    // The marker is expected in all rows. In the row that switches to 1003 it must still appear
    // once: a second "friend 1003" would mean that the switch had marked the chat opened instead
    // of the one left.
    marks << sentinel;
    marks.sort();
    QCOMPARE(sentMarks(), marks);
}

// "Li" finds Lily, not lily; the count is the shown list's length.
void tst_FormChat::memberSearchIsCaseSensitive()
{
    DataCenter *data = DataCenter::instance();
    // The two names differ only in the case of the first letter, so a search that ignores case
    // would find two members.
    data->setUserInfo(kStudent, "Lily", "/image/default.png", "13800000002");
    data->setUserInfo(kAssistant, "lily", "/image/default.png", "13800000003");
    m_page->switchChat(FormChat::CourseChat, kCourse);
    auto *members = m_page->findChild<QListWidget *>("listViewMemberList");
    auto *number = m_page->findChild<QLabel *>("labelNumber");
    QCOMPARE(members->count(), 3);
    QCOMPARE(number->text(), QString("(3)"));
    // The spaces around Li must be dropped before comparing, or no name would match.
    m_page->findChild<QLineEdit *>("lineEditCondition")->setText(" Li ");
    QTest::keyClick(m_page->findChild<QLineEdit *>("lineEditCondition"), Qt::Key_Return);
    QCOMPARE(members->count(), 1);
    QCOMPARE(qobject_cast<WidgetCourseChatMemberItem *>(members->itemWidget(members->item(0)))->userId(), kStudent);
    QCOMPARE(number->text(), QString("(1)"));
    QCOMPARE(m_page->findChild<QLabel *>("labelTitle")->text(), QString("搜索结果"));
    QVERIFY(m_page->findChild<QPushButton *>("pushButtonClose")->isVisible());
    // Closing the search brings back the full list of three.
    m_page->findChild<QPushButton *>("pushButtonClose")->click();
    QCOMPARE(members->count(), 3);
    // DataCenter is shared with the other tests, and some of them expect these names, in the gift
    // dialog for example.
    data->setUserInfo(kStudent, "李同学", "/image/default.png", "13800000002");
    data->setUserInfo(kAssistant, "赵助教", "/image/default.png", "13800000003");
}

// A member change redraws the panel; the gift receivers and the one-day view's names
// stay those of the moment the chat was opened.
void tst_FormChat::memberChangeRefreshesThePanel()
{
    DataCenter *data = DataCenter::instance();
    // A copy of the list, used at the end to put the shared data back.
    const QList<CourseMember> before = data->courseMembers(kCourse);
    m_page->switchChat(FormChat::CourseChat, kCourse);
    QCOMPARE(m_page->members().size(), 3);
    QCOMPARE(m_page->giftReceivers().size(), 2);
    QList<CourseMember> grown = before;
    grown.append({1004, CourseRole::None});
    data->setCourseMembers(kCourse, grown);
    // Sent after the new list is stored, so that the page reads the grown list when it redraws.
    emit data->signal_courseMember_changed(kCourse);
    QCOMPARE(m_page->findChild<QListWidget *>("listViewMemberList")->count(), 4);
    // The panel now has four rows, while members() still gives the three of the opening and the
    // gift receivers are these without the user.
    QCOMPARE(m_page->members().size(), 3);
    QCOMPARE(m_page->giftReceivers().size(), 2);
    data->setCourseMembers(kCourse, before);
    // Removal from another course leaves the open chat; from this one it ends it.
    QSignalSpy removed(m_page.get(), &FormChat::signal_remove_from_course);
    emit data->signal_remove_from_course(2002);
    QVERIFY(m_page->isCurrentChat(FormChat::CourseChat, kCourse));
    emit data->signal_remove_from_course(kCourse);
    QCOMPARE(m_page->chatType(), int(FormChat::NoChat));
    // The page passes the signal on for both courses, although only the second one closes the
    // chat.
    QCOMPARE(removed.size(), 2);
}

void tst_FormChat::membersArrivingLateFillTheChat_data()
{
    QTest::addColumn<int>("ciId");
    QTest::addColumn<bool>("isCourseFirst");
    // The ids are used by no other test and differ per row, so that nothing of the course is known
    // beforehand. The rows cover both orders in which its data and its members can arrive.
    QTest::newRow("members after the chat opened") << 2101 << true;
    QTest::newRow("the course cached after its members") << 2102 << false;
}

// A course chat opened before its members are known shows none; once they come the chat
// has them as if they had been there: the panel, the gift receivers and, for its teacher,
// the notice and temporary classroom buttons.
void tst_FormChat::membersArrivingLateFillTheChat()
{
    QFETCH(int, ciId);
    QFETCH(bool, isCourseFirst);
    DataCenter *data = DataCenter::instance();
    const QList<CourseMember> members{
        {kTeacher, CourseRole::Teacher}, {kStudent, CourseRole::Student}, {kAssistant, CourseRole::Assistant}};
    // Only half of the data is given before the chat is opened; the other half follows below.
    if (isCourseFirst)
        data->addCourse(ciId, "物理竞赛", "", kTeacher, "王老师");
    else
        data->setCourseMembers(ciId, members);
    m_page->switchChat(FormChat::CourseChat, ciId);
    auto *number = m_page->findChild<QLabel *>("labelNumber");
    auto *notice = m_page->findChild<QPushButton *>("PButtonNotice");
    QCOMPARE(number->text(), QString("(0)"));
    // An uncached course leaves the buttons as the page had them.
    QCOMPARE(notice->isHidden(), isCourseFirst);

    if (isCourseFirst)
        data->setCourseMembers(ciId, members);
    else
        data->addCourse(ciId, "物理竞赛", "", kTeacher, "王老师");
    // No waiting: the page takes over the members while the data is being added. From here on both
    // orders must give the same result.
    QCOMPARE(number->text(), QString("(3)"));
    QCOMPARE(m_page->findChild<QListWidget *>("listViewMemberList")->count(), 3);
    QCOMPARE(m_page->members().size(), 3);
    QCOMPARE(m_page->giftReceivers().size(), 2);
    QVERIFY(!notice->isHidden());
    QVERIFY(!m_page->findChild<QPushButton *>("PButtonTempClass")->isHidden());
    // Takes the extra course out of the shared DataCenter again.
    data->removeCourse(ciId);
}

void tst_FormChat::temporaryClassroomRequests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    // The platform takes the other side under a different key per kind, the friend as friendUiId
    // with flag 1 and the course as ciId with flag 2.
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<QString>("flag");
    QTest::newRow("friend chat") << int(FormChat::FriendChat) << kStudent << "friendUiId" << "1";
    QTest::newRow("course chat") << int(FormChat::CourseChat) << kCourse << "ciId" << "2";
}

// The platform refuses the classroom's join, so the entrance ends with its notice
// instead of opening a classroom window.
void tst_FormChat::temporaryClassroomRequests()
{
    QFETCH(int, kind);
    QFETCH(int, target);
    QFETCH(QString, idKey);
    QFETCH(QString, flag);
    m_page->switchChat(kind, target);
    // Set before the click, because the join request follows from it without another step of the
    // test.
    m_fakes.platform.script("rms", "course", "joinClass", FakeReply::json(FakePlatform::errorReply("教室已满")));
    NoticeRecorder notices;
    auto *button = m_page->findChild<QPushButton *>("PButtonTempClass");
    button->click();
    // Disabled as soon as it is clicked, so a second click cannot ask for another classroom while
    // the first request is out. It must come back after a failure too, as checked below.
    QVERIFY(!button->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(notices.last(), QString("教室已满"), kStepMs);
    QTRY_VERIFY(button->isEnabled());
    const QList<FakeRequest> opened = m_fakes.requestsOf("openTempClass");
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().params.value(idKey).toString(), QString::number(target));
    QCOMPARE(opened.first().params.value("flag").toString(), flag);
    QCOMPARE(opened.first().params.value("uiId").toString(), QString("1001"));
    // The joined classroom is 2001 in both rows, also in the friend chat, where the request to
    // open it carried the friend's id.
    QCOMPARE(m_fakes.requestsOf("joinClass").first().params.value("ciId").toString(), QString("2001"));
}

// A confirmed region with "保存到云盘": one picture message and one cloud file of type 5
// in "截图" at price 0; the dialog goes once its picture was sent.
void tst_FormChat::screenshotSentAndFiled()
{
    m_page->switchChat(FormChat::FriendChat, kStudent);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // Registered before the slot is called, since the selection appears during that call and the
    // callback plays the user's part.
    ModalCloser::whenShown([](QWidget *modal) {
        auto *shot = qobject_cast<ClassOutScreenshot *>(modal);
        QVERIFY(shot);
        // isVisibleTo tells whether the box would show together with the dialog, so it finds a box
        // that was hidden on purpose even before the dialog is drawn.
        QVERIFY(!shot->findChild<QWidget *>("CBoxShare")->isVisibleTo(shot));
        shot->accept();
        waitUntilHidden(shot);
        // Sent by hand in place of a mouse selection, and only after the dialog has gone from the
        // screen. The last argument asks for saving to the cloud disk: true here, false in the
        // second round.
        emit shot->signal_Screenshot(QRect(10, 10, 64, 48), false, true);
    });
    m_page->slot_cutting_selected(0);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    QCOMPARE(sentSince(before).first().value("typeId").toString(), QString("10"));
    QList<FakeRequest> filed;
    // The request follows some time after the message, so the list is fetched again at each poll
    // and the last fetch is kept for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT(!(filed = m_fakes.requestsOf("saveOrUpdate", "fileResource")).isEmpty(), kStepMs);
    const QJsonObject params = filed.last().params;
    QCOMPARE(params.value("nfrType").toString(), QString("5"));
    QCOMPARE(params.value("nfrPrice").toString(), QString("0"));
    QCOMPARE(params.value("nrfParentId").toString(), QString::number(m_page->screenshotFolderId()));
    QVERIFY(params.value("nfrName").toString().endsWith(".png"));
    QVERIFY(!params.value("nfrTempPath").toString().isEmpty());
    // Without saving: a picture, no cloud request.
    m_fakes.platform.clearRequests();
    ModalCloser::whenShown([](QWidget *modal) {
        auto *shot = qobject_cast<ClassOutScreenshot *>(modal);
        shot->accept();
        waitUntilHidden(shot);
        emit shot->signal_Screenshot(QRect(10, 10, 32, 32), false, false);
    });
    m_page->slot_cutting_selected(0);
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 2, kStepMs);
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "fileResource").size(), 0);
}

void tst_FormChat::screenshotSizeInKb()
{
    QFile file(m_files.filePath("shot.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 's'));
    file.close();
    // Whole kilobytes, rounded down: 1536 / 1024 = 1.5 gives 1. A missing file gives 0 instead of
    // an error.
    QCOMPARE(FormChat::screenshotSizeKb(file.fileName()), 1);
    QCOMPARE(FormChat::screenshotSizeKb(m_files.filePath("missing.png")), 0);
    m_page->fileScreenshot(file.fileName());
    QTRY_VERIFY_WITH_TIMEOUT(!m_fakes.requestsOf("saveOrUpdate", "fileResource").isEmpty(), kStepMs);
    // The size is sent as text and in the same unit, so the value from screenshotSizeKb can go
    // into the request unchanged.
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "fileResource").last().params.value("nfrSize").toString(), QString("1"));
}

// The course is left while its region is chosen: the screenshot goes neither into
// another chat nor to the cloud disk. A picture sent afterwards is the only message.
void tst_FormChat::screenshotForALostCourseGoesNowhere()
{
    m_page->switchChat(FormChat::CourseChat, kCourse);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    ModalCloser::whenShown([this](QWidget *modal) {
        auto *shot = qobject_cast<ClassOutScreenshot *>(modal);
        QVERIFY(shot);
        // The course is lost while the selection is still open. The region is confirmed
        // afterwards, when the page no longer has the chat it was taken for.
        m_page->slot_courseMember_remove_from_course(kCourse);
        shot->accept();
        waitUntilHidden(shot);
        emit shot->signal_Screenshot(QRect(10, 10, 64, 48), false, true);
    });
    m_page->slot_cutting_selected(0);
    m_page->switchChat(FormChat::FriendChat, kStudent);
    // Serves as a marker: a screenshot sent by mistake would have been started earlier, so once
    // this picture has arrived, exactly one message and the friend's room show that none went out.
    m_page->sendPicture(pictureFile(m_files.filePath("after.png"), QSize(40, 30)));
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    QCOMPARE(sentSince(before).first().value("roomId").toString(), QString("888"));
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "fileResource").size(), 0);
}

// The screen changes while the user selects (here the part of the page under the
// selection turns blue; on a desktop the selection's own grey sheet and frame come up):
// the picture sent is the screen the user saw when the selection opened.
void tst_FormChat::shotIsTheScreenBeforeTheSelectionShowed()
{
    m_page->switchChat(FormChat::FriendChat, kStudent);
    // The page over the whole screen, the picture of which the selection takes.
    m_page->setWindowFlags(m_page->windowFlags() | Qt::FramelessWindowHint);
    m_page->setGeometry(QGuiApplication::primaryScreen()->geometry());
    // setWindowFlags hides the widget, so it has to be shown and waited for again. As the page now
    // fills the primary screen, positions on the page and in the selection are the same.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->repaint();
    const QDir folder(g_strAppDataPath + "graffiti_temp");
    // Emptied so that the one PNG found at the end is the screenshot of this test.
    QDir(folder).removeRecursively();
    // Lies inside the region dragged below, which runs from 100,80 to 160,120.
    const QPoint probe(120, 90);
    const QRgb before = m_page->grab().toImage().pixel(probe);
    const QRgb blue = qRgb(0, 0, 255);
    // If the page were blue there already, the comparisons at the end could not tell an early
    // picture from a late one.
    QVERIFY(before != blue);
    QWidget *under = m_page->childAt(probe);
    QVERIFY(under);
    const int sentBefore = m_fakes.messagesFrom(kTeacher).size();
    ModalCloser::whenShown([&](QWidget *selection) {
        // The colour changes while the selection is open, and repaint() draws it at once instead
        // of at the next turn of the event loop.
        under->setStyleSheet("background:rgb(0,0,255);");
        m_page->repaint();
        dragAndConfirm(selection, {100, 80}, {160, 120});
    });
    m_page->slot_cutting_selected(0);

    // Confirms that the page really did turn blue; otherwise the last comparison would pass no
    // matter when the picture was taken.
    QCOMPARE(m_page->grab().toImage().pixel(probe), blue);  // what a grab after the selection gets
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(sentBefore).size(), 1, kStepMs);
    const QStringList files = folder.entryList({"*.png"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage shot(folder.filePath(files.first()));
    // The dragged region is 160 - 100 = 60 wide and 120 - 80 = 40 high.
    QCOMPARE(shot.size(), QSize(60, 40));
    // The picture starts at the region's corner, so the probe moves to 120 - 100 = 20 and 90 - 80
    // = 10. The old colour there shows that the screen was taken before the selection opened.
    QCOMPARE(shot.pixel(probe - QPoint(100, 80)), before);
}

KUVO_TEST_MAIN(tst_FormChat)
#include "tst_FormChat.moc"
