// The home window against the simulator's platform while a login of the account
// elsewhere arrives in the middle of a modal run, and while the platform stops
// answering: every run ends, the client is back at the login window, nothing touches
// what the logout deleted (the sanitizer pass runs this test), and every busy state
// ends with the ordinary failure text.

#include "account/DialogLogin.h"
#include "chat/FormChat.h"
#include "chat/WidgetChatMsgNotification.h"
#include "classroom/DialogClassroom.h"
#include "classroom/RtlinkFactory.h"
#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/TransferTimeout.h"
#include "courses/WidgetCourse.h"
#include "courses/WidgetCourseListItem.h"
#include "home/DialogHomePage.h"
#include "home/WidgetCourseLeft.h"
#include "social/DialogNewsCenter.h"
#include "social/WidgetNewsItem.h"

#include "FakeMessageServer/FakeMessageServer.h"
#include "FakePlatform/FakePlatform.h"
#include "SimDataSet.h"
#include "SimServices.h"

#include "FakeRtlink.h"
#include "HomeWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "SocialTestKit.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Long enough for a loaded machine under a sanitizer; a modal that shows at all shows
// well within it.
constexpr int kModalLimitMs = 60000;
// The stalled requests' time-out: far below the product's, far above a reply's trip.
constexpr int kStallTimeOutMs = 1500;

template <typename Widget>
Widget *waitForChild(QObject *parent, const std::function<bool(Widget *)> &isWanted)
{
    Widget *found = nullptr;
    const auto look = [&] {
        for (Widget *child : parent->findChildren<Widget *>()) {
            if (isWanted(child)) {
                found = child;
                return true;
            }
        }
        return false;
    };
    QTest::qWaitFor(look, kModalLimitMs);
    return found;
}

QAbstractButton *buttonIn(QObject *parent, const char *name)
{
    return parent ? parent->findChild<QAbstractButton *>(name) : nullptr;
}

// The course editor's Save, with a poster in place of the seed's cover, which the fake
// platform does not serve: without one Save stops at "请上传海报！".
void saveCourse(QWidget *editor)
{
    QPixmap poster(450, 270);
    poster.fill(Qt::darkCyan);
    editor->findChild<QLabel *>("Label450270")->setPixmap(poster);
    buttonIn(editor, "PButtonOk")->click();
}

} // namespace

class tst_HomeModalLifetimes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loginElsewhereDuringModalReturnsToLogin_data();
    void loginElsewhereDuringModalReturnsToLogin();
    void stalledRequestEndsItsBusyState_data();
    void stalledRequestEndsItsBusyState();

private:
    void clickButton(const char *name);
    // Runs `action` on the next modal that shows, or fails the test when none shows.
    void onNextModal(const ModalCloser::Action &action);
    // Runs `action` on the next modal of class `className` that shows while another one
    // runs; a run that shows none in time is ended.
    void onNextModalOf(const QString &className, const ModalCloser::Action &action,
                       QDeadlineTimer limit = QDeadlineTimer(kModalLimitMs));
    // Opens the modal of a table row; its first modal reaches `inModal`.
    void openModal(const QString &which);
    WidgetCourseListItem *myCourseRow(int ciId);
    // The card of a course among the answer area's course search results.
    WidgetCourse *courseCard(int ciId, const QString &searchText);
    FormCloudDisk *cloudDiskWithMarked(const QString &name);
    // The classroom card of the course chat whose button enters the running class.
    WidgetChatMsgNotification *enterableClassroomCard(int ciId);
    // In the classroom `modal`: the teacher starts the own class over the fake link.
    void startOwnClass(QWidget *modal);
    // Whatever is still shown of the closed session: a classroom, a box, a dialog.
    QStringList windowsLeftOpen() const;

    SimDataSet m_seed;
    FakePlatform m_platform;
    FakeMessageServer m_messages;
    std::unique_ptr<SimServices> m_services;
    QPointer<DialogHomePage> m_home;
    std::vector<std::unique_ptr<FakeRtlink>> m_links;
    std::size_t m_linksBefore = 0;  // the links of the rows before
};

void tst_HomeModalLifetimes::initTestCase()
{
    const QString error = startHomeWorld(m_seed, m_platform, m_messages, m_services);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The classroom's media link is a fake one the test answers for the media server.
    RtlinkFactory::install({[this](vz8mcu2ui *callbacks, unsigned, unsigned, const char *, unsigned short) -> Rtlink * {
                                m_links.push_back(std::make_unique<FakeRtlink>(callbacks));
                                return m_links.back().get();
                            },
                            [](Rtlink *) {}});
}

void tst_HomeModalLifetimes::cleanupTestCase()
{
    RtlinkFactory::install(RtlinkFactory::library());
}

void tst_HomeModalLifetimes::init()
{
    m_platform.clearRequests();
    m_platform.clearScripts();
    m_linksBefore = m_links.size();
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_home->findChildren<WidgetCourseLeft *>().size(), 2, kModalLimitMs);
    QVERIFY(g_pForOneLogin);
}

void tst_HomeModalLifetimes::cleanup()
{
    TransferTimeout::setMs(0);
    m_platform.clearScripts();
    delete m_home;
    delete g_pLoginDialog;
    g_pLoginDialog = nullptr;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
    g_nClassingUserId = -1;
}

void tst_HomeModalLifetimes::clickButton(const char *name)
{
    QAbstractButton *button = buttonIn(m_home, name);
    QVERIFY2(button, name);
    button->click();
}

void tst_HomeModalLifetimes::onNextModal(const ModalCloser::Action &action)
{
    new ModalCloser(action, kModalLimitMs);
}

void tst_HomeModalLifetimes::onNextModalOf(const QString &className, const ModalCloser::Action &action,
                                           QDeadlineTimer limit)
{
    // The running modal is the active one until the wanted one shows over it: looked at
    // again at the closer's next poll.
    onNextModal([this, className, action, limit](QWidget *modal) {
        if (modal->metaObject()->className() == className) {
            action(modal);
        } else if (!limit.hasExpired()) {
            onNextModalOf(className, action, limit);
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            qWarning("no %s showed", qPrintable(className));
            dialog->done(QDialog::Rejected);
        }
    });
}

WidgetChatMsgNotification *tst_HomeModalLifetimes::enterableClassroomCard(int ciId)
{
    // The chat shows the records the window fetched for the course when it started.
    if (!QTest::qWaitFor([ciId] { return !ChatClient::instance()->chatHistory(ciId, -1).isEmpty(); }, kModalLimitMs))
        return nullptr;
    m_home->slot_wcl_checked(ciId);
    // The own card asks whether its course runs before it offers the entry.
    return waitForChild<WidgetChatMsgNotification>(m_home, [](WidgetChatMsgNotification *card) {
        auto *enter = card->findChild<QAbstractButton *>("pushButtonEnter");
        return enter->isEnabled() && enter->text() == QStringLiteral("进入教室");
    });
}

WidgetCourseListItem *tst_HomeModalLifetimes::myCourseRow(int ciId)
{
    clickButton("PButtonCourseList");
    return waitForChild<WidgetCourseListItem>(
        m_home, [ciId](WidgetCourseListItem *row) { return row->course().ciId == ciId; });
}

WidgetCourse *tst_HomeModalLifetimes::courseCard(int ciId, const QString &searchText)
{
    clickButton("PButtonAnswer");
    clickButton("PButtonAnswerCourse");
    m_home->findChild<QLineEdit *>("LEditAnswerFind")->setText(searchText);
    clickButton("PButtonAnswerFind");
    return waitForChild<WidgetCourse>(m_home, [ciId](WidgetCourse *course) { return course->info().ciId == ciId; });
}

FormCloudDisk *tst_HomeModalLifetimes::cloudDiskWithMarked(const QString &name)
{
    clickButton("PButtonCloud");
    auto *disk = m_home->findChild<FormCloudDisk *>();
    WidgetCloudResourceItem *row = waitForChild<WidgetCloudResourceItem>(
        disk, [&name](WidgetCloudResourceItem *item) { return item->isVisible() && item->nodeName() == name; });
    if (row)
        row->setChecked(true);
    return disk;
}

void tst_HomeModalLifetimes::startOwnClass(QWidget *modal)
{
    // The classroom makes its link once it has the media server's address.
    QTRY_VERIFY_WITH_TIMEOUT(m_links.size() > m_linksBefore, kModalLimitMs);
    FakeRtlink *link = m_links.back().get();
    link->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    QTRY_VERIFY_WITH_TIMEOUT(buttonIn(modal, "PButtonStartClass")->isVisible(), kModalLimitMs);
    buttonIn(modal, "PButtonStartClass")->click();
    QTRY_VERIFY_WITH_TIMEOUT(link->calls().contains("start_class(1)"), kModalLimitMs);
    link->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
    QTRY_COMPARE_WITH_TIMEOUT(g_nClassingUserId, 1001, kModalLimitMs);
}

QStringList tst_HomeModalLifetimes::windowsLeftOpen() const
{
    QStringList open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != g_pLoginDialog)
            open << window->metaObject()->className();
    }
    return open;
}

void tst_HomeModalLifetimes::openModal(const QString &which)
{
    if (which == "course delete confirmation") {
        if (WidgetCourseListItem *row = myCourseRow(2002))
            buttonIn(row, "pushButtonDeleteCourse")->click();
    } else if (which == "course edit while saving" || which == "check-in") {
        if (WidgetCourseListItem *row = myCourseRow(2002))
            buttonIn(row, which == "check-in" ? "pushButtonClock" : "pushButtonEditCourse")->click();
    } else if (which == "class entry notice" || which.startsWith("classroom") || which == "own running class"
               || which == "purchase" || which == "recharge") {
        const bool isPurchase = which == "purchase" || which == "recharge";
        if (WidgetCourse *card = isPurchase ? courseCard(2002, "几何") : courseCard(2001, "数学"))
            buttonIn(card, isPurchase ? "PButtonBuy" : "PButtonEnterClassroom")->click();
    } else if (which == "chat card's classroom") {
        if (WidgetChatMsgNotification *card = enterableClassroomCard(2001))
            buttonIn(card, "pushButtonEnter")->click();
    } else if (which == "news centre's class entry") {
        clickButton("PButtonNews");
    } else if (which == "gift") {
        m_home->slot_wf_checked(1002);
        clickButton("PButtonGift");
    } else if (which == "upload") {
        clickButton("PButtonCloud");
        buttonIn(m_home->findChild<FormCloudDisk *>(), "pushButtonUpload")->click();
    } else if (which == "move" || which == "rename") {
        FormCloudDisk *disk = cloudDiskWithMarked("教案");
        buttonIn(disk, which == "move" ? "pushButtonMove" : "pushButtonModify")->click();
    } else if (which == "buy resource") {
        clickButton("PButtonCloud");
        auto *disk = m_home->findChild<FormCloudDisk *>();
        disk->showList(FormCloudDisk::TeacherCarriage, false);
        WidgetCloudResourceItem *row = waitForChild<WidgetCloudResourceItem>(
            disk, [](WidgetCloudResourceItem *item) { return item->isVisible() && item->nodeName() == "因式分解讲义.pdf"; });
        if (row)
            QMetaObject::invokeMethod(disk, "slot_file_name_clicked", Q_ARG(ResourceNode *, row->resourceNode()));
    } else {
        QFAIL(qPrintable("no way to open " + which));
    }
}

void tst_HomeModalLifetimes::loginElsewhereDuringModalReturnsToLogin_data()
{
    // before: what the row does inside its first modal before the login elsewhere comes
    // (empty: nothing); modalClass: the modal the login elsewhere meets.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("modalClass");
    QTest::newRow("course delete confirmation") << "" << "DialogTip";
    // The course update never answers: the dialog waits for it and refuses "×".
    QTest::newRow("course edit while saving") << "save" << "DialogModifyClassInfo";
    QTest::newRow("check-in") << "" << "DialogClock";
    // The lesson request fails: the entry's notice runs inside the card's reply slot.
    QTest::newRow("class entry notice") << "" << "DialogTip";
    // The teacher's classroom runs inside the entrance's reply slot, the course card
    // that entered deleted under it.
    QTest::newRow("classroom") << "" << "DialogClassroom";
    // The own running class is billed before the classroom closes.
    QTest::newRow("own running class") << "start class" << "DialogClassroom";
    // "您确定要停课吗？" of the own running class, in a box of its own.
    QTest::newRow("classroom stop question") << "stop question" << "DialogTip";
    // The seed's temporary classroom of course 2001 from the card in its chat, the card
    // on the chat page of the closed window.
    QTest::newRow("chat card's classroom") << "" << "DialogClassroom";
    // The class-start notice's entry: the classroom runs over the centre, which runs
    // over the home window; the centre and its row go with the window.
    QTest::newRow("news centre's class entry") << "notice entry" << "DialogClassroom";
    QTest::newRow("purchase") << "" << "DialogBuyCourse";
    QTest::newRow("recharge") << "recharge" << "DialogGiftChargeCenter";
    QTest::newRow("gift") << "" << "DialogGiveGift";
    QTest::newRow("upload") << "" << "DialogCloudDiskUpload";
    QTest::newRow("move") << "" << "DialogCloudDiskMove";
    QTest::newRow("rename") << "" << "DialogFolderNameModify";
    QTest::newRow("buy resource") << "" << "DialogBuyResource";
}

void tst_HomeModalLifetimes::loginElsewhereDuringModalReturnsToLogin()
{
    QFETCH(QString, before);
    QFETCH(QString, modalClass);
    const QString which = QTest::currentDataTag();
    if (which == "class entry notice")
        m_platform.script("rms", "coursePeroid", "queryCpiListByCiId",
                          FakeReply::json(FakePlatform::errorReply("课节查询失败")));
    if (before == "save")
        m_platform.script("rms", "course", "saveOrUpdate", FakeReply::never());

    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    QString metClass;
    bool isHomeGoneWhileOpen = false;
    bool didModalEnd = false;
    QPointer<QWidget> met;
    const ModalCloser::Action endSession = [&](QWidget *modal) {
        metClass = modal->metaObject()->className();
        met = modal;
        emit g_pForOneLogin->signal_SelfLogin();
        // The worst case: the closed home window is destroyed before the modal's exec()
        // has returned into the code that opened it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        isHomeGoneWhileOpen = !m_home;
        // The modal ends by itself: at once, or after the requests that end the own
        // class. Ended here only so that a failed row does not hang the test.
        didModalEnd = QTest::qWaitFor([&] { return !met || met->isHidden(); }, kModalLimitMs);
        if (auto *left = qobject_cast<QDialog *>(met); left && !didModalEnd)
            left->done(QDialog::Rejected);
    };
    ModalCloser::Action first = endSession;
    if (!before.isEmpty()) {
        first = [&](QWidget *modal) {
            if (before == "save") {
                saveCourse(modal);
                QTRY_VERIFY_WITH_TIMEOUT(!m_platform.requests().isEmpty()
                                             && m_platform.requests().last().method == "saveOrUpdate",
                                         kModalLimitMs);
                endSession(modal);
                return;
            }
            if (before == "notice entry") {
                WidgetNewsItem *notice = waitForChild<WidgetNewsItem>(
                    modal, [](WidgetNewsItem *row) { return row->noticeId() == 5004; });
                // The classroom opens once the lessons and the join have been answered.
                onNextModalOf("DialogClassroom", endSession);
                QVERIFY(notice && SocialTestKit::choose(notice, QStringLiteral("进入教室")));
                return;
            }
            if (before == "start class") {
                startOwnClass(modal);
                endSession(modal);
                return;
            }
            if (before == "stop question")
                startOwnClass(modal);
            // From here the next modal is the one the button runs.
            onNextModal(endSession);
            buttonIn(modal, before == "stop question" ? "PButtonStartClass" : "PButtonRecharge")->click();
        };
    }
    if (which.startsWith("classroom") || which == "own running class") {
        // The course has lessons: its first is chosen, and the classroom runs.
        onNextModal([this, first](QWidget *picker) {
            onNextModal(first);
            picker->findChild<QListWidget *>("listWidget")->setCurrentRow(0);
        });
    } else {
        onNextModal(first);
    }
    openModal(which);
    QTRY_VERIFY_WITH_TIMEOUT(!metClass.isEmpty(), kModalLimitMs);
    QCOMPARE(metClass, modalClass);
    QTRY_VERIFY_WITH_TIMEOUT(!m_home, kModalLimitMs);
    QVERIFY(isHomeGoneWhileOpen);
    QVERIFY(didModalEnd);
    QVERIFY(!g_pHomePage);
    QVERIFY(g_pLoginDialog && g_pLoginDialog->isVisible());
    QCOMPARE(lastWindowClosed.size(), 0);
    // Whatever was left to run after the modal runs ran on what still lives, and the
    // closed session left nothing open behind the login window.
    QTRY_COMPARE_WITH_TIMEOUT(windowsLeftOpen(), QStringList(), kModalLimitMs);
}

void tst_HomeModalLifetimes::stalledRequestEndsItsBusyState_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("failure");
    // The course card's enter button, disabled until the lesson request has ended.
    QTest::newRow("enter classroom") << "coursePeroid" << "queryCpiListByCiId" << "网络异常，请求失败！";
    // The edit dialog: Save disabled and "×" refused while the update is on its way.
    QTest::newRow("course edit") << "course" << "saveOrUpdate" << "网络异常，修改课程失败！";
}

void tst_HomeModalLifetimes::stalledRequestEndsItsBusyState()
{
    QFETCH(QString, service);
    QFETCH(QString, method);
    QFETCH(QString, failure);
    TransferTimeout::setMs(kStallTimeOutMs);
    m_platform.script("rms", service, method, FakeReply::never(), -1);
    NoticeRecorder notices;
    if (method == "queryCpiListByCiId") {
        WidgetCourse *card = courseCard(2001, "数学");
        QVERIFY(card);
        QAbstractButton *enter = buttonIn(card, "PButtonEnterClassroom");
        enter->click();
        QVERIFY(!enter->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(notices.texts().contains(failure), kModalLimitMs);
        QTRY_VERIFY(enter->isEnabled());
        return;
    }
    bool didClose = false;
    bool wasSaveDisabled = false;
    onNextModal([&](QWidget *modal) {
        QAbstractButton *save = buttonIn(modal, "PButtonOk");
        saveCourse(modal);
        QTRY_VERIFY_WITH_TIMEOUT(!m_platform.requests().isEmpty() && m_platform.requests().last().method == method,
                                 kModalLimitMs);
        wasSaveDisabled = !save->isEnabled();
        QTRY_VERIFY_WITH_TIMEOUT(notices.texts().contains(failure), kModalLimitMs);
        QTRY_VERIFY(save->isEnabled());
        buttonIn(modal, "PButtonClose")->click();
        didClose = modal->isHidden();
        if (!didClose)
            modal->close();
    });
    WidgetCourseListItem *row = myCourseRow(2002);
    QVERIFY(row);
    buttonIn(row, "pushButtonEditCourse")->click();
    QVERIFY(wasSaveDisabled);
    QVERIFY(didClose);
}

KUVO_TEST_MAIN(tst_HomeModalLifetimes)

#include "tst_HomeModalLifetimes.moc"
