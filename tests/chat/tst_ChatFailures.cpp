/*
 * Makes one link of the chat fail and checks the notice shown, what was still sent and whether the
 * controls stay usable. Platform replies are scripted by service, controller and action, file
 * server refusals through its own script, and the missing sound output through the environment; a
 * script must be in place before the step that triggers the request. NoticeRecorder collects the
 * notices from its creation on, so its place decides which ones count. The servers and the login
 * are shared by all cases: cleanup() resets scripts, requests and histories, while sent messages
 * pile up and are counted from a `before` taken in the case.
 */
#include "chat/ChatMessageView.h"
#include "chat/DialogCourseChat.h"
#include "chat/FormChat.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/WidgetChatMsgNotificationOutRight.h"
#include "chat/dialogAccurateCalendar.h"
#include "classroom_tools/ClassOutScreenshot.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include "ChatFakes.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

// Lets a FakeReply travel as a test data column, which Qt stores in a QVariant. It has to stand
// outside the namespaces and ahead of the first use as a column.
Q_DECLARE_METATYPE(FakeReply)

namespace {

constexpr int kTeacher = 1001;   // the user of this process
constexpr int kStudent = 1002;   // a friend of the teacher and a student of course 2001
constexpr int kCourse = 2001;
constexpr int kStepMs = 10000;
constexpr quint32 kFileServerRefuses = 5;

// Builds a course message in the form the client stores: ids and type are strings and the time is
// cut to whole seconds. The uuid is chosen by the caller, so that the row can be recognised later.
QJsonObject textMessage(const QString &content, int sender, const QString &uuid, const QDateTime &time)
{
    return {{"content", content},
            {"msgSendTime", time.toString("yyyy-MM-dd hh:mm:ss")},
            {"reviceUserId", "*"},
            {"roomId", QString::number(kCourse)},
            {"sendUserId", QString::number(sender)},
            {"sendUserImg", "/image/default.png"},
            {"sendUsername", sender == kTeacher ? "王老师" : "李同学"},
            {"typeId", QString::number(ChatText)},
            {"uuid", uuid}};
}

// The card's data is JSON packed as text into the message's content field, so it is serialised
// here before it goes into textMessage().
QString cardContent()
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"roomId", "2001"},
                                                       {"courseName", "初二数学提高班"},
                                                       {"lessonId", "3001"},
                                                       {"sendPhone", "13800000001"},
                                                       {"classroomType", "2"},
                                                       {"duration", "15"},
                                                       {"option", "start"}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// What the chat page and the classroom chat dialog show when something fails on the
// way: uploads, the chat-record removal, the temporary classroom, a classroom card's
// course query, the screenshot folder and the filing of a screenshot, a missing sound
// output; and the member search and the one-day view. Logged in as the teacher 1001
// against the simulator on a fake platform, message and file server.
class tst_ChatFailures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void failedUploadSendsNoMessage_data();
    void failedUploadSendsNoMessage();
    void failedRecordRemovalStillWithdraws_data();
    void failedRecordRemovalStillWithdraws();
    void failedTemporaryClassroomFreesTheButton_data();
    void failedTemporaryClassroomFreesTheButton();
    void failedCardQueryKeepsTheButton_data();
    void failedCardQueryKeepsTheButton();
    void screenshotFolderFailures_data();
    void screenshotFolderFailures();
    void screenshotFilingFailures_data();
    void screenshotFilingFailures();
    void voiceWithoutSoundOutput();
    void emptySearchListsEveryone_data();
    void emptySearchListsEveryone();
    void oneDayView_data();
    void oneDayView();

private:
    std::unique_ptr<FormChat> openPage(int kind, int target);
    // `before` is the number of the teacher's messages taken ahead of the action; when nothing has
    // been sent since, the list is empty.
    QList<QJsonObject> sentSince(int before) const { return m_fakes.messagesFrom(kTeacher).mid(before); }
    // Sends a text from the page and waits until the message server has it: whatever the
    // page sent before it has arrived by then. Returns the messages sent since `before`
    // without this one.
    QList<QJsonObject> sentBeforeMarker(FormChat &page, int before);
    // Takes a screenshot with the page as the user does, "保存到云盘" as given.
    static void takeScreenshot(FormChat &page, bool isSaved);

    ChatFakes m_fakes;
    QTemporaryDir m_files;
};

void tst_ChatFailures::initTestCase()
{
    QString error;
    QVERIFY2(m_fakes.startAs(kTeacher, &error), qPrintable(error));
}

// The servers and the ChatClient outlive a case, so what one leaves there would reach the next.
// 888 is the room of the friend chat, and -1 takes the friend's place for a course. With the
// requests cleared, a case can expect exactly one and read it with first(). The variable is unset
// here and not in the case that sets it, so that it goes away after a failed check as well.
void tst_ChatFailures::cleanup()
{
    m_fakes.files->setScript({});
    m_fakes.platform.clearScripts();
    m_fakes.platform.clearRequests();
    ChatClient::instance()->chatHistory(888, kStudent).clear();
    ChatClient::instance()->chatHistory(kCourse, -1).clear();
    qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
}

// The page is really shown, because isVisible() on one of its children is true only while the
// window itself is shown. The target is the friend's user id or the course id, depending on the
// kind.
std::unique_ptr<FormChat> tst_ChatFailures::openPage(int kind, int target)
{
    auto page = std::make_unique<FormChat>();
    page->resize(900, 700);
    page->show();
    page->switchChat(kind, target);
    return page;
}

// That nothing was sent cannot be waited for, but a later message can: when the marker is the
// newest one on the server, earlier sends are in the list before it. An empty result therefore
// means that the page kept silent.
QList<QJsonObject> tst_ChatFailures::sentBeforeMarker(FormChat &page, int before)
{
    page.findChild<QTextEdit *>("TEditWords")->setPlainText("标记");
    page.findChild<QPushButton *>("PButtonChatSend")->click();
    QList<QJsonObject> sent;
    QTest::qWaitFor([&] {
        sent = sentSince(before);
        return !sent.isEmpty() && sent.last().value("content").toString() == QStringLiteral("标记");
    }, kStepMs);
    // Takes the marker off again, leaving what the page sent by itself.
    if (!sent.isEmpty())
        sent.removeLast();
    return sent;
}

void tst_ChatFailures::takeScreenshot(FormChat &page, bool isSaved)
{
    // Armed first, because slot_cutting_selected() opens the screenshot window as a modal dialog
    // and the function runs while that is up. A failed check inside leaves just this function.
    ModalCloser::whenShown([isSaved](QWidget *modal) {
        auto *shot = qobject_cast<ClassOutScreenshot *>(modal);
        QVERIFY(shot);
        // The selection is reported after the window has closed and is no longer exposed on the
        // screen; a window without a native handle counts as closed. The object is still alive
        // here, as its modal call has not returned yet.
        shot->accept();
        QTRY_VERIFY(!shot->windowHandle() || !shot->windowHandle()->isExposed());
        emit shot->signal_Screenshot(QRect(10, 10, 40, 30), false, isSaved);
    });
    page.slot_cutting_selected(0);
}

void tst_ChatFailures::failedUploadSendsNoMessage_data()
{
    QTest::addColumn<QString>("what");
    // A picture takes two uploads, the reduced copy first. 0 refuses from the start, 1 lets the
    // reduced copy through and refuses the picture, and -1 leaves the server willing, so that the
    // failure has to come from the file itself.
    QTest::addColumn<int>("uploadsBeforeFailure");   // -1: the file server serves all
    QTest::addColumn<QString>("notice");
    QTest::newRow("picture: the reduced copy fails") << "picture" << 0 << "发送图片失败!";
    QTest::newRow("picture: the picture fails") << "picture" << 1 << "发送图片失败!";
    QTest::newRow("picture that is no picture") << "broken" << -1 << "发送图片失败!";
    QTest::newRow("voice") << "voice" << 0 << "发送语音失败!";
}

void tst_ChatFailures::failedUploadSendsNoMessage()
{
    QFETCH(QString, what);
    QFETCH(int, uploadsBeforeFailure);
    QFETCH(QString, notice);
    auto page = openPage(FormChat::FriendChat, kStudent);
    int stored = 0;
    const auto refuseNow = [this] {
        FakeFileServer::Script refusing;
        refusing.failCode = kFileServerRefuses;
        m_fakes.files->setScript(refusing);
    };
    if (uploadsBeforeFailure == 0)
        refuseNow();
    // The server refuses from the transfer after the stored one on: set before the
    // client hears that the first one is done.
    connect(m_fakes.files.get(), &FakeFileServer::uploadStored, page.get(), [&] {
        // `stored` is at least 1 when it is compared, so the values 0 and -1 cannot match; with 1
        // the first stored upload turns the refusal on.
        if (++stored == uploadsBeforeFailure)
            refuseNow();
    });
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // Created after the page is open, so the notices recorded belong to the sending.
    NoticeRecorder notices;
    if (what == "voice") {
        QFile voice(m_files.filePath("rec_voice_9.wq"));
        QVERIFY(voice.open(QIODevice::WriteOnly));
        voice.write(QByteArray(3000, 'v'));
        voice.close();
        page->sendVoice(voice.fileName(), 4);
    } else if (what == "broken") {
        QFile broken(m_files.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The name ends in .png but the content cannot be decoded, so the sending must stop before
        // an upload.
        broken.write("no picture at all");
        broken.close();
        page->sendPicture(broken.fileName());
    } else {
        QImage picture(QSize(320, 240), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(m_files.filePath("photo.png"), "PNG"));
        page->sendPicture(m_files.filePath("photo.png"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kStepMs);
    // The expected number of stored uploads is 1 in the row where the second one fails and 0 in
    // the others; qMax() turns the -1 into 0.
    QCOMPARE(stored, qMax(uploadsBeforeFailure, 0));
    // Lifted before the marker goes out, so a message that is still on its way would not be held
    // back by the refusal and would be noticed.
    m_fakes.files->setScript({});
    QCOMPARE(sentBeforeMarker(*page, before), QList<QJsonObject>());
}

void tst_ChatFailures::failedRecordRemovalStillWithdraws_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // Without a usable answer the client shows its own text; when the platform refuses, the user
    // sees the platform's message as it came. The other failure tables follow the same pair.
    QTest::newRow("no answer") << FakeReply::status(503) << "请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("记录不存在")) << "记录不存在";
}

// The removal notice goes out whether the platform removed the record or not.
void tst_ChatFailures::failedRecordRemovalStillWithdraws()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    const QDateTime now = QDateTime::currentDateTime();
    // Stored before the page opens, so the page finds it in the history and lists it as row 0, the
    // row selected below.
    ChatClient::instance()->storeMessage(kCourse, -1, now, kStudent, ChatText,
                                         textMessage("广告", kStudent, "r-bad", now), true, true);
    auto page = openPage(FormChat::CourseChat, kCourse);
    m_fakes.platform.script("cs", "courseChat", "saveOrUpdate", reply);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    page->findChild<QListWidget *>("listWidget")->setCurrentRow(0);
    NoticeRecorder notices;
    // The removal asks first. The question is recorded like a notice, which is why it leads the
    // expected list, and it is accepted so that the request goes out.
    notices.acceptConfirmations(true);
    page->slot_msg_control_remove();
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), (QStringList{"确定要删除此消息吗?", notice}), kStepMs);
    // requestsOf() takes the action first and the controller second, the reverse of their order in
    // script().
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "courseChat").first().params.value("uuid").toString(),
             QString("r-bad"));
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    // 207 is the type of the removal notice. It is the one message sent, and the row then turns
    // into an information row although the platform kept its record.
    QCOMPARE(sentSince(before).first().value("typeId").toString(), QString("207"));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetChatMsgInfo *>(page->messageView()->rowAt(0)), kStepMs);
}

void tst_ChatFailures::failedTemporaryClassroomFreesTheButton_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("friend chat, no answer") << int(FormChat::FriendChat) << FakeReply::status(502)
                                            << "网络异常，进入教室失败！";
    QTest::newRow("course chat, refused") << int(FormChat::CourseChat)
                                          << FakeReply::json(FakePlatform::errorReply("教室已开启")) << "教室已开启";
}

void tst_ChatFailures::failedTemporaryClassroomFreesTheButton()
{
    QFETCH(int, kind);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    auto page = openPage(kind, kind == FormChat::FriendChat ? kStudent : kCourse);
    m_fakes.platform.script("rms", "course", "openTempClass", reply);
    NoticeRecorder notices;
    auto *button = page->findChild<QPushButton *>("PButtonTempClass");
    button->click();
    // Checked right after the click, before the event loop can deliver the reply: the button is
    // locked while the request runs, which keeps a second click from opening another classroom.
    QVERIFY(!button->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kStepMs);
    // The failure has to give the button back. One request to open and none to join show that the
    // page neither tried again nor went on without a classroom.
    QVERIFY(button->isEnabled());
    QCOMPARE(m_fakes.requestsOf("openTempClass").size(), 1);
    QCOMPARE(m_fakes.requestsOf("joinClass").size(), 0);
}

void tst_ChatFailures::failedCardQueryKeepsTheButton_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // The body is a web page and not JSON, and that must count as no answer.
    QTest::newRow("no answer") << FakeReply::raw("<html>502</html>") << "网络异常，获取用户列表失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("课程不存在")) << "课程不存在";
}

// The user's own card asks whether the course runs; a failed query leaves the form's
// enabled button.
void tst_ChatFailures::failedCardQueryKeepsTheButton()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    // Setting the card's content starts the query, so the scripted reply and the recorder have to
    // be ready before setContent().
    m_fakes.platform.script("rms", "course", "findCourseinfoById", reply);
    NoticeRecorder notices;
    WidgetChatMsgNotificationOutRight card;
    const QDateTime now = QDateTime::currentDateTime();
    QJsonObject message = textMessage(cardContent(), kTeacher, "card", now);
    // Replaces the text type that textMessage() put in; the type in the message then agrees with
    // the one passed to setContent().
    message.insert("typeId", QString::number(ChatClassroomCard));
    card.setContent(ChatClassroomCard, message, true, true);
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kStepMs);
    auto *enter = card.findChild<QPushButton *>("pushButtonEnter");
    QCOMPARE(enter->text(), QString("进入教室 >>"));
    QVERIFY(enter->isEnabled());
}

void tst_ChatFailures::screenshotFolderFailures_data()
{
    // The folder is looked up first and made when it is missing, so there are two places to fail:
    // the listing itself, or an empty listing followed by a failed creation.
    QTest::addColumn<bool>("isListingFailed");
    QTest::addColumn<QString>("notice");
    QTest::newRow("listing without answer") << true << "网络异常，获取云盘文件夹列表失败！";
    QTest::newRow("no folder, making it fails") << false << "网络异常，云盘目录下创建文件夹失败！";
}

// Without the "截图" folder a screenshot to be saved is neither sent nor filed.
void tst_ChatFailures::screenshotFolderFailures()
{
    QFETCH(bool, isListingFailed);
    QFETCH(QString, notice);
    if (isListingFailed) {
        m_fakes.platform.script("fms", "fileResource", "queryCloudList", FakeReply::status(503));
    } else {
        // A disk without the folder, whatever earlier pages made.
        m_fakes.platform.script("fms", "fileResource", "queryCloudList",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}})));
        m_fakes.platform.script("fms", "fileResource", "saveOrUpdate", FakeReply::status(500));
    }
    // Stands before the page is opened, because opening it starts the folder lookup and its notice
    // would otherwise be missed.
    NoticeRecorder notices;
    auto page = openPage(FormChat::FriendChat, kStudent);
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kStepMs);
    // -1 means that there is no folder; a usable id is greater than 0.
    QCOMPARE(page->screenshotFolderId(), -1);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    // Making the folder goes through the same request as filing a screenshot, so the attempt
    // already made is counted before the screenshot is taken.
    const int filed = m_fakes.requestsOf("saveOrUpdate", "fileResource").size();
    takeScreenshot(*page, true);
    QTRY_COMPARE(notices.texts(), (QStringList{notice, "云盘下未找到截图目录，不支持该操作！"}));
    QCOMPARE(sentBeforeMarker(*page, before), QList<QJsonObject>());
    // No new filing request and no upload: the missing folder is noticed before anything leaves
    // the client.
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "fileResource").size(), filed);
    QCOMPARE(m_fakes.requestsOf("POST", "upload").size(), 0);
}

void tst_ChatFailures::screenshotFilingFailures_data()
{
    QTest::addColumn<QString>("failingStep");   // "upload" or "filing"
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("upload without answer") << "upload" << FakeReply::status(502)
                                           << "网络异常，云盘截图目录下上传截图失败！";
    QTest::newRow("upload refused") << "upload" << FakeReply::json(QJsonObject{{"msg", "空间不足"}, {"filename", ""}})
                                    << "空间不足";
    QTest::newRow("filing without answer") << "filing" << FakeReply::status(503)
                                           << "网络异常，云盘截图目录下上传截图失败！";
    QTest::newRow("filing refused") << "filing" << FakeReply::json(FakePlatform::errorReply("文件名重复"))
                                    << "文件名重复";
}

// A screenshot that cannot be filed is still sent into the chat.
void tst_ChatFailures::screenshotFilingFailures()
{
    QFETCH(QString, failingStep);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    auto page = openPage(FormChat::FriendChat, kStudent);
    // The folder must be known before the script is set: making it uses the same saveOrUpdate
    // request, which the scripted failure would hit in place of the filing. Without the folder the
    // screenshot would be refused altogether.
    QTRY_VERIFY_WITH_TIMEOUT(page->screenshotFolderId() > 0, kStepMs);
    const int filedBefore = m_fakes.requestsOf("saveOrUpdate", "fileResource").size();
    if (failingStep == "upload")
        m_fakes.platform.script("uds", "upload", "POST", reply);
    else
        m_fakes.platform.script("fms", "fileResource", "saveOrUpdate", reply);
    const int before = m_fakes.messagesFrom(kTeacher).size();
    NoticeRecorder notices;
    takeScreenshot(*page, true);
    QTRY_COMPARE_WITH_TIMEOUT(notices.texts(), QStringList{notice}, kStepMs);
    // The chat message is independent of the cloud disk: exactly one goes out, of type 10, a
    // picture.
    QTRY_COMPARE_WITH_TIMEOUT(sentSince(before).size(), 1, kStepMs);
    QCOMPARE(sentSince(before).first().value("typeId").toString(), QString("10"));
    // Filing follows the upload. When the upload fails no filing request may be made; when the
    // filing fails it has been asked for once and is not repeated.
    QCOMPARE(m_fakes.requestsOf("saveOrUpdate", "fileResource").size() - filedBefore, failingStep == "filing" ? 1 : 0);
}

// The classroom chat dialog records no voice without a sound output to play it on.
void tst_ChatFailures::voiceWithoutSoundOutput()
{
    // Set before the dialog is built, so the dialog does not get to see the machine's real
    // devices.
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "");
    DialogCourseChat dialog;
    dialog.openChat(kCourse, -1, -1, true);
    dialog.show();
    NoticeRecorder notices;
    const int before = m_fakes.messagesFrom(kTeacher).size();
    dialog.findChild<QPushButton *>("PButtonVoice")->click();
    // Compared without waiting: the check for an output happens within the click itself.
    QCOMPARE(notices.texts(), QStringList{"未检测到音频输出设备！"});
    QCOMPARE(m_fakes.messagesFrom(kTeacher).size(), before);
}

void tst_ChatFailures::emptySearchListsEveryone_data()
{
    QTest::addColumn<QString>("condition");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

// An empty condition is named and then searched for: every member with a name matches.
void tst_ChatFailures::emptySearchListsEveryone()
{
    QFETCH(QString, condition);
    auto page = openPage(FormChat::CourseChat, kCourse);
    auto *members = page->findChild<QListWidget *>("listViewMemberList");
    // Narrows the list to a single member first. The full list seen afterwards must then come from
    // the second search and cannot be left over from opening the page.
    page->findChild<QLineEdit *>("lineEditCondition")->setText("李");
    page->findChild<QPushButton *>("pushButtonSearch")->click();
    QCOMPARE(members->count(), 1);
    page->findChild<QLineEdit *>("lineEditCondition")->setText(condition);
    NoticeRecorder notices;
    page->findChild<QPushButton *>("pushButtonSearch")->click();
    QCOMPARE(notices.texts(), QStringList{"请输入搜索条件！"});
    QCOMPARE(members->count(), page->members().size());
    QCOMPARE(page->findChild<QLabel *>("labelTitle")->text(), QString("搜索结果"));
    // The heading and the close button show that the full list is still presented as a search
    // result and not as the normal member list.
    QVERIFY(page->findChild<QPushButton *>("pushButtonClose")->isVisible());
}

void tst_ChatFailures::oneDayView_data()
{
    QTest::addColumn<bool>("isDialog");
    QTest::addColumn<QString>("sender");        // the name picked; empty: the dialog is cancelled
    QTest::addColumn<QStringList>("shown");
    // In the order of the rows, oldest first. The first letter of each uuid tells yesterday from
    // today, and the rest names the sender.
    const QStringList history{"y-student", "t-student", "t-teacher"};
    QTest::newRow("page, everyone") << false << "所有用户" << QStringList{"t-student", "t-teacher"};
    QTest::newRow("page, one member") << false << "李同学" << QStringList{"t-student"};
    QTest::newRow("page, cancelled") << false << "" << history;
    QTest::newRow("classroom chat, everyone") << true << "所有用户" << QStringList{"t-student", "t-teacher"};
    QTest::newRow("classroom chat, one member") << true << "王老师" << QStringList{"t-teacher"};
    QTest::newRow("classroom chat, cancelled") << true << "" << history;
}

// Today's messages of the course, of everyone or of the member picked by name, instead
// of the cached history; a second press goes back to the history.
void tst_ChatFailures::oneDayView()
{
    QFETCH(bool, isDialog);
    QFETCH(QString, sender);
    QFETCH(QStringList, shown);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime yesterday = now.addDays(-1);
    ChatClient *client = ChatClient::instance();
    // The history holds the newest first: each older message goes in before the next.
    client->storeMessage(kCourse, -1, yesterday, kStudent, ChatText,
                         textMessage("昨天", kStudent, "y-student", yesterday), true, true);
    // Both messages of today lie a few seconds back and two seconds apart, so their times stay
    // different when cut to whole seconds.
    client->storeMessage(kCourse, -1, now.addSecs(-4), kStudent, ChatText,
                         textMessage("今天学生", kStudent, "t-student", now.addSecs(-4)), true, true);
    client->storeMessage(kCourse, -1, now.addSecs(-2), kTeacher, ChatText,
                         textMessage("今天老师", kTeacher, "t-teacher", now.addSecs(-2)), true, true);
    // One of the two is filled, depending on the row. `view` and `accurate` point into it and are
    // owned by it, which lets the rest of the case treat page and dialog alike.
    std::unique_ptr<FormChat> page;
    std::unique_ptr<DialogCourseChat> dialog;
    ChatMessageView *view = nullptr;
    QPushButton *accurate = nullptr;
    if (isDialog) {
        dialog = std::make_unique<DialogCourseChat>();
        dialog->openChat(kCourse, -1, -1, true);
        dialog->show();
        view = dialog->messageView();
        accurate = dialog->findChild<QPushButton *>("PButtonAccurate");
    } else {
        page = openPage(FormChat::CourseChat, kCourse);
        view = page->messageView();
        accurate = page->findChild<QPushButton *>("PButtonAccurate");
    }
    // Stops at the first null, which rowAt() gives past the last row. The pointer is captured by
    // value, so `view` must be set before this line.
    const auto uuids = [view] {
        QStringList listed;
        for (int i = 0; view->rowAt(i); ++i)
            listed << view->rowAt(i)->uuid();
        return listed;
    };
    const QStringList history = uuids();
    QCOMPARE(history, (QStringList{"y-student", "t-student", "t-teacher"}));
    // Armed before the button is clicked, because the click opens the calendar as a modal dialog
    // and returns after it has closed.
    ModalCloser::whenShown([sender](QWidget *modal) {
        auto *calendar = qobject_cast<dialogAccurateCalendar *>(modal);
        QVERIFY(calendar);
        if (sender.isEmpty()) {
            calendar->findChild<QPushButton *>("PButtonCancel")->click();
            return;
        }
        auto *users = calendar->findChild<QComboBox *>("CBoxUser");
        // findText() gives -1 for a name that is not listed; the box would then be empty and the
        // next check would fail, instead of the view being filtered by the wrong member.
        users->setCurrentIndex(users->findText(sender));
        QCOMPARE(users->currentText(), sender);
        // No day is clicked: the calendar opens with today chosen, so confirming asks for today's
        // messages.
        calendar->findChild<QPushButton *>("PButtonSend")->click();
    });
    accurate->click();
    QCOMPARE(uuids(), shown);
    // Cancelling must change nothing: the history is still listed and the button still offers to
    // enter the view.
    if (sender.isEmpty()) {
        QCOMPARE(accurate->toolTip(), QString("精准查看"));
        return;
    }
    QCOMPARE(accurate->toolTip(), QString("退出精准查看"));
    // The second press leaves the one-day view without asking for a date again, and the whole
    // history returns, yesterday's message included.
    accurate->click();
    QCOMPARE(uuids(), history);
    QCOMPARE(accurate->toolTip(), QString("精准查看"));
}

KUVO_TEST_MAIN(tst_ChatFailures)
#include "tst_ChatFailures.moc"
