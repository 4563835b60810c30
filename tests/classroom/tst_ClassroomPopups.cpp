/*
 * Drives a real classroom window against a fake media link and checks its hover panels and the
 * dialogs its buttons open. A test opens the window through the shared driver, acts on widgets
 * found by name, then compares what is shown, sent or requested. The dialogs run modally and block
 * the call that opens them, so a callback is registered with ModalCloser beforehand; it looks at
 * the dialog from inside the run and ends it. Values seen there are kept in locals and checked
 * after the blocking call returns. The world and driver are shared by all tests, with cleanup
 * closing the window between rows.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "chat/DialogCourseChat.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "classroom_tools/DialogScreenshot.h"
#include "classroom_tools/DialogTrophy.h"
#include "clouddisk/DialogCloudDisk.h"
#include "clouddisk/FormCloudDisk.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;

// The order matters: shownPanels() reports in this order and QCOMPARE on lists is ordered, so
// expected lists in the data rows must name panels in the same sequence.
const QStringList kPanels{"WidgetPen", "WidgetWords", "WidgetCut", "WidgetOnlineAddress"};

// Hovers without moving the real cursor. sendEvent delivers at once and passes through installed
// event filters, so panels moved by a filter have already changed when this returns.
void hover(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

// The window must be an ancestor of the widget, as mapTo requires.
QPoint topLeftIn(const QWidget *widget, const QWidget *window)
{
    return widget->mapTo(window, QPoint(0, 0));
}

// How the chat ran, as seen from inside its modal run.
struct ChatRun
{
    // The defaults remain when the modal that opened is not a chat; a mode of 0 is then neither of
    // the two real modes, so a test comparing it fails.
    bool isChat = false;
    int mode = 0;  // 1 private, 2 the course room
    bool isMuted = false;
    bool offersShare = false;
    bool isButtonPressed = false;
};

} // namespace

// The hover panels and the side buttons of the classroom window of course 2001 over a
// fake media link: the teacher (1001) with his class running in the coaching scene, or the
// student (1002) in it. The chat's read marks need the course and the members as friends.
class tst_ClassroomPopups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    // Qt Test pairs each function with the slot of the same name ending in _data and runs it once
    // per row, with cleanup() after each row.
    void hoverMovesThePanels_data();
    void hoverMovesThePanels();
    void toolPanelSitsBesideTheColumn_data();
    void toolPanelSitsBesideTheColumn();
    void liveAddressSitsUnderTheLiveBox();
    void otherEventsPassUntouched();
    void screenshotRestoresOnlyWhenCancelled_data();
    void screenshotRestoresOnlyWhenCancelled();
    void leavingEndsTheOpenModalTools_data();
    void leavingEndsTheOpenModalTools();
    void screenshotOffersShareByScene_data();
    void screenshotOffersShareByScene();
    void mediaPickerOpensOnTheRoomsResources_data();
    void mediaPickerOpensOnTheRoomsResources();
    void mediaPickerSharesIntoTheClassAndGoesAtLogout();
    void chatFollowsTheClassroom_data();
    void chatFollowsTheClassroom();
    void chatOfTheRoomIsReadWhenClosed_data();
    void chatOfTheRoomIsReadWhenClosed();
    void sharedChatPictureGoesToEveryBoard_data();
    void sharedChatPictureGoesToEveryBoard();
    void chatFollowsBanAndClose();

private:
    DialogClassroom *openTeacher(int scene = 1);
    ChatRun runChat(const std::function<void(DialogCourseChat *)> &act);
    QWidget *widget(const QString &name) const { return m_driver.widget(qPrintable(name)); }
    QStringList shownPanels() const;

    // Declared before the driver, which is constructed from it; members are destroyed in reverse,
    // so the world also outlives the driver.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomPopups::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    DataCenter::instance()->addCourse(2001, "初二数学提高班", QString(), int(kTeacher), "王老师");
    for (int friendId : {1001, 1003})
        DataCenter::instance()->addFriend(friendId, QString::number(friendId), QString(), QString());
}

// Runs after failed rows too, so a test may return early from a QVERIFY without closing its
// window. The two globals outlive the window and are reset to -1 here, or the next row would start
// with the last row's users.
void tst_ClassroomPopups::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
}

// The class starts in scene 1. For another scene the matching radio button is clicked and the fake
// link then delivers the acknowledgement, which has to follow the click that asks for the change.
// Returns null if the window did not open, so callers verify the result first.
DialogClassroom *tst_ClassroomPopups::openTeacher(int scene)
{
    DialogClassroom *window = m_driver.openTeacherInClass({{kStudent, 3}});
    if (window && scene != 1) {
        QTest::mouseClick(m_driver.widget(scene == 2 ? "RButtonTeaching" : "RButtonHighQuality"), Qt::LeftButton);
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
        ClassroomDriver::settle();
    }
    return window;
}

QStringList tst_ClassroomPopups::shownPanels() const
{
    QStringList shown;
    for (const QString &name : kPanels) {
        // isHidden() tells the panel's own state, whereas isVisible() would also be false for an
        // open panel whose parent is not on screen.
        if (!widget(name)->isHidden())
            shown << name;
    }
    return shown;
}

// Each row gives the hovered widget, its checked state and the panels open before and after. For
// "pen on" all four start open: the words and cut panels close, while the pen and live address
// panels stay.
void tst_ClassroomPopups::hoverMovesThePanels_data()
{
    QTest::addColumn<QString>("hovered");
    QTest::addColumn<bool>("isChecked");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    const QStringList all = kPanels;
    const QStringList none;
    QTest::newRow("pen on") << "PButtonPen" << true << all << QStringList{"WidgetPen", "WidgetOnlineAddress"};
    QTest::newRow("pen off shows none") << "PButtonPen" << false << QStringList{"WidgetWords", "WidgetOnlineAddress"}
                                        << QStringList{"WidgetOnlineAddress"};
    QTest::newRow("words on") << "PButtonWords" << true << all << QStringList{"WidgetWords", "WidgetOnlineAddress"};
    // An unchecked tool button still closes the other tool panels but opens none of its own: with
    // pen and cut open, nothing is left.
    QTest::newRow("words off shows none") << "PButtonWords" << false << QStringList{"WidgetPen", "WidgetCut"}
                                          << QStringList();
    QTest::newRow("cut needs no state") << "PButtonToolCut" << false << QStringList{"WidgetPen", "WidgetWords"}
                                        << QStringList{"WidgetCut"};
    QTest::newRow("revoke closes the tool panels") << "PButtonRevoke" << false << all
                                                   << QStringList{"WidgetOnlineAddress"};
    QTest::newRow("board closes every panel") << "SWidgetBoard" << false << all << none;
    // The live box only adds its own panel; an open pen panel is left alone, unlike when a tool
    // button is hovered.
    QTest::newRow("live box on") << "CBoxByPass" << true << QStringList{"WidgetPen"}
                                 << QStringList{"WidgetPen", "WidgetOnlineAddress"};
    QTest::newRow("live box off") << "CBoxByPass" << false << none << none;
}

void tst_ClassroomPopups::hoverMovesThePanels()
{
    QFETCH(QString, hovered);
    QFETCH(bool, isChecked);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QVERIFY(openTeacher());
    // The board is not a button, so the cast gives null and its isChecked column is ignored.
    // Buttons are made checkable first because setChecked() does nothing on one that is not.
    if (auto *button = qobject_cast<QAbstractButton *>(widget(hovered))) {
        button->setCheckable(true);
        button->setChecked(isChecked);
    }
    // Set after the button state, so any panel moved by the toggling is overwritten and the hover
    // starts from exactly the panels in `before`.
    for (const QString &name : kPanels)
        widget(name)->setVisible(before.contains(name));

    hover(widget(hovered));
    QCOMPARE(shownPanels(), after);
}

void tst_ClassroomPopups::toolPanelSitsBesideTheColumn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("panel");
    QTest::newRow("pen") << "PButtonPen" << "WidgetPen";
    QTest::newRow("words") << "PButtonWords" << "WidgetWords";
    QTest::newRow("cut") << "PButtonToolCut" << "WidgetCut";
}

// The panels and the column have different parents, so the comparison is in the window's
// coordinates; the button sits in nested layouts, so its own y would not do.
void tst_ClassroomPopups::toolPanelSitsBesideTheColumn()
{
    QFETCH(QString, button);
    QFETCH(QString, panel);
    DialogClassroom *window = openTeacher();
    QVERIFY(window);
    auto *tool = qobject_cast<QAbstractButton *>(widget(button));
    // Checks the button where it can be checked, since an unchecked pen or words button opens no
    // panel. For one that cannot be checked the call has no effect.
    tool->setChecked(tool->isCheckable());
    hover(tool);
    const QWidget *shown = widget(panel);
    QVERIFY(!shown->isHidden());
    // The panel's right edge must touch the column's left edge: with the column at x 900 and a
    // panel 120 wide, the panel starts at 780.
    QCOMPARE(topLeftIn(shown, window).x() + shown->width(), topLeftIn(widget("WidgetTool"), window).x());
    // The panel is centred on the button: a button at y 200 with height 40 has its middle at 220,
    // so a panel 100 high starts at 170. Both halves are integer divisions, so odd heights round
    // down separately.
    const int buttonMiddle = topLeftIn(tool, window).y() + tool->height() / 2;
    QCOMPARE(topLeftIn(shown, window).y(), buttonMiddle - shown->height() / 2);
}

void tst_ClassroomPopups::liveAddressSitsUnderTheLiveBox()
{
    DialogClassroom *window = openTeacher();
    QVERIFY(window);
    auto *box = qobject_cast<QCheckBox *>(widget("CBoxByPass"));
    box->show();
    box->setChecked(true);
    hover(box);
    const QWidget *panel = widget("WidgetOnlineAddress");
    QVERIFY(!panel->isHidden());
    // Panel and box are aligned by their right edges, so a panel wider than the box extends to the
    // left.
    QCOMPARE(topLeftIn(panel, window).x() + panel->width(), topLeftIn(box, window).x() + box->width());
    QCOMPARE(topLeftIn(panel, window).y(), widget("WidgetTitle")->height());
}

// With the pen button checked, an Enter would close the words panel and open the pen panel. A
// Leave on the same button must do neither.
void tst_ClassroomPopups::otherEventsPassUntouched()
{
    QVERIFY(openTeacher());
    widget("WidgetWords")->show();
    auto *pen = qobject_cast<QAbstractButton *>(widget("PButtonPen"));
    pen->setChecked(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pen, &leave);
    QCOMPARE(shownPanels(), QStringList{"WidgetWords"});
    // The filter keeps nothing for itself: the watched button still gets its click.
    QTest::mouseClick(pen, Qt::LeftButton);
    // The button was checked before the click, so being unchecked now proves that the click
    // reached it and toggled it.
    QVERIFY(!pen->isChecked());
}

void tst_ClassroomPopups::screenshotRestoresOnlyWhenCancelled_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("isFinished");
    QTest::addColumn<bool>("isMinimizedDuring");
    QTest::addColumn<bool>("isMinimizedAfter");
    QTest::newRow("hiding, cancelled") << "PButtonCutHide" << false << true << false;
    // The restore is the capture's, once it has the picture.
    QTest::newRow("hiding, finished") << "PButtonCutHide" << true << true << true;
    QTest::newRow("normal, cancelled") << "PButtonCutNormal" << false << false << false;
    QTest::newRow("normal, finished") << "PButtonCutNormal" << true << false << false;
}

// The window's minimized state during the selection can only be read inside the callback, because
// click() does not return until the modal run is over.
void tst_ClassroomPopups::screenshotRestoresOnlyWhenCancelled()
{
    QFETCH(QString, button);
    QFETCH(bool, isFinished);
    QFETCH(bool, isMinimizedDuring);
    QFETCH(bool, isMinimizedAfter);
    DialogClassroom *window = openTeacher();
    QVERIFY(window);
    bool wasMinimized = false;
    QRect selectionArea;
    bool isSelection = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        isSelection = qobject_cast<DialogScreenshot *>(modal) != nullptr;
        wasMinimized = window->isMinimized();
        selectionArea = modal->geometry();
        // Queued, so the dialog ends from its own event loop after this callback has returned, not
        // in the middle of it.
        QMetaObject::invokeMethod(modal, isFinished ? "accept" : "reject", Qt::QueuedConnection);
    });
    qobject_cast<QAbstractButton *>(widget(button))->click();
    QVERIFY(isSelection);
    QCOMPARE(wasMinimized, isMinimizedDuring);
    // rect() starts at 0,0, so the selection must both lie at the origin and have the window's
    // full size.
    QCOMPARE(selectionArea, window->rect());
    QCOMPARE(window->isMinimized(), isMinimizedAfter);
}

void tst_ClassroomPopups::leavingEndsTheOpenModalTools_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("pen overlay of a shared desktop") << "PButtonShareDesktop";
    QTest::newRow("screenshot selection") << "PButtonCutNormal";
    QTest::newRow("screenshot selection, window hidden") << "PButtonCutHide";
}

// The classroom is left (a lost link, a forced logout) while one of its tools runs
// modally: the tool's run ends with it, nothing shows the left window again, and the
// trophies waiting go too.
void tst_ClassroomPopups::leavingEndsTheOpenModalTools()
{
    QFETCH(QString, button);
    qputenv("DISPLAY", ":64999");  // no desktop to grab; the overlay runs all the same
    // The shared desktop row is run from the teaching scene, the screenshot rows from the scene
    // the class starts in.
    DialogClassroom *window = openTeacher(button == "PButtonShareDesktop" ? 2 : 1);
    QVERIFY(window);
    const QJsonObject trophy{{"typeId", "204"}, {"acceptUserId", "1002"}, {"acceptUsername", "李同学"}};
    window->ListTrophyAdd(trophy);
    window->ListTrophyAdd(trophy);  // waits for the first
    auto *trophyDialog = window->findChild<DialogTrophy *>();
    QVERIFY(trophyDialog->isVisible());
    // A guarded pointer becomes null if the tool is deleted, so the checks after the run cannot
    // touch a dead widget. They require the tool to exist still and to be hidden.
    QPointer<QWidget> tool;
    // The classroom is left directly from the callback, while the tool's modal loop is still
    // running further up the stack. The fallback timer has the tool as its context and so dies
    // with it.
    ModalCloser::whenShown([&](QWidget *modal) {
        tool = modal;
        window->slot_rejectClassroom();
        // Only a run the leaving failed to end gets here: the test fails instead of hanging.
        QTimer::singleShot(10000, modal, [modal] { modal->hide(); });
    });
    qobject_cast<QAbstractButton *>(widget(button))->click();
    qunsetenv("DISPLAY");

    QVERIFY(tool);
    QVERIFY(tool->isHidden());
    QVERIFY(window->isHidden());
    // Leaving must also end the window as a rejected dialog, not merely hide it.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(trophyDialog->isHidden());
    trophyDialog->reject();  // the end of an animation shows the next trophy waiting, if any
    QVERIFY(trophyDialog->isHidden());
    QVERIFY(widget("LabelTrophyTip")->isHidden());
}

void tst_ClassroomPopups::screenshotOffersShareByScene_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("isClassStarted");
    QTest::addColumn<bool>("offersShare");
    QTest::newRow("coaching") << 1 << true << true;
    QTest::newRow("teaching") << 2 << true << false;
    QTest::newRow("high quality") << 3 << true << false;
    QTest::newRow("no class") << 1 << false << true;
}

// Without a class the window is only opened, with no scene to verify, and sharing is still
// offered.
void tst_ClassroomPopups::screenshotOffersShareByScene()
{
    QFETCH(int, scene);
    QFETCH(bool, isClassStarted);
    QFETCH(bool, offersShare);
    if (isClassStarted) {
        QVERIFY(openTeacher(scene));
        QCOMPARE(m_world.window()->currentScene(), scene);
    } else {
        QVERIFY(m_driver.openAs(kTeacher));
    }
    bool isShareShown = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        isShareShown = !modal->findChild<QCheckBox *>("CBoxShare")->isHidden();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    // Calls the slot by name, so the result does not depend on the state of the button. Being on
    // the same thread the call is direct and returns once the selection has closed.
    QMetaObject::invokeMethod(m_world.window(), "slot_PButtonCutNormal_clicked");
    QCOMPARE(isShareShown, offersShare);
}

void tst_ClassroomPopups::mediaPickerOpensOnTheRoomsResources_data()
{
    QTest::addColumn<unsigned>("userId");
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<int>("view");
    QTest::newRow("student: the teacher's grants") << kStudent << false << int(FormCloudDisk::TeacherAuthorized);
    QTest::newRow("teacher: his own disk") << kTeacher << false << int(FormCloudDisk::MyDisk);
    // No course and so no teacher: room and teacher go as -1.
    QTest::newRow("temporary room: the own disk") << kStudent << true << int(FormCloudDisk::MyDisk);
}

void tst_ClassroomPopups::mediaPickerOpensOnTheRoomsResources()
{
    QFETCH(unsigned, userId);
    QFETCH(bool, isTemporary);
    QFETCH(int, view);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = isTemporary;
    QVERIFY(m_driver.openAs(userId, info));
    // Stays -1 if no picker opens or another kind of dialog does, which matches neither expected
    // view.
    int shownView = -1;
    ModalCloser::whenShown([&](QWidget *modal) {
        if (auto *picker = qobject_cast<DialogCloudDisk *>(modal))
            shownView = picker->page()->currentType();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(m_world.window(), "slot_PButtonCloudShareVA_clicked");
    QCOMPARE(shownView, view);
}

void tst_ClassroomPopups::mediaPickerSharesIntoTheClassAndGoesAtLogout()
{
    DialogClassroom *window = openTeacher(2);
    QVERIFY(window);
    QSignalSpy pictures(window, &DialogClassroom::signal_CloudPicture);
    ModalCloser::whenShown([](QWidget *modal) {
        // Emits the picker's own signal in place of a user's choice. The classroom must pass the
        // path on unchanged as exactly one picture signal.
        emit qobject_cast<DialogCloudDisk *>(modal)->signal_cloud_share(5, "group1/M00/sun.png");
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(window, "slot_PButtonCloudShareVA_clicked");
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.first().first().toString(), QString("group1/M00/sun.png"));

    bool isClosedByLogout = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        // Emitted while the picker is open, and the state is read on the next line, so the picker
        // has to close within the emit. If it does not, the queued reject ends the run and the
        // test fails without hanging.
        emit window->signal_SelfLogin();
        isClosedByLogout = modal->isHidden();
        if (!isClosedByLogout)
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(window, "slot_PButtonCloudShareVA_clicked");
    QVERIFY(isClosedByLogout);
}

// Runs the chat button; `act` closes the dialog.
ChatRun tst_ClassroomPopups::runChat(const std::function<void(DialogCourseChat *)> &act)
{
    // Filled by reference from inside the modal run; the mouse click below blocks until the chat
    // is closed, so the record is complete when returned.
    ChatRun run;
    DialogClassroom *window = m_world.window();
    ModalCloser::whenShown([&](QWidget *modal) {
        auto *chat = qobject_cast<DialogCourseChat *>(modal);
        // The dialog must be the very one the window reports as its chat, not just one of the same
        // type.
        run.isChat = chat && chat == window->courseChat();
        if (chat) {
            run.mode = chat->chatMode();
            run.isMuted = chat->isMuted();
            run.offersShare = chat->offersShare();
        }
        // Read before `act` runs, since closing the chat releases the button.
        run.isButtonPressed = qobject_cast<QAbstractButton *>(widget("PButtonAnswer"))->isChecked();
        if (chat)
            act(chat);
        else
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QTest::mouseClick(widget("PButtonAnswer"), Qt::LeftButton);
    return run;
}

// Sharing is offered in one case only, an operator in scene 1; the mute follows the forbid mark
// and nothing else in these rows.
void tst_ClassroomPopups::chatFollowsTheClassroom_data()
{
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("isForbidden");
    QTest::addColumn<bool>("offersShare");
    QTest::addColumn<bool>("isMuted");
    QTest::newRow("student") << false << 1 << false << false << false;
    QTest::newRow("holder, coaching") << true << 1 << false << true << false;
    QTest::newRow("holder, teaching") << true << 2 << false << false << false;
    QTest::newRow("holder, high quality") << true << 3 << false << false << false;
    QTest::newRow("forbidden student") << false << 1 << true << false << true;
}

void tst_ClassroomPopups::chatFollowsTheClassroom()
{
    QFETCH(bool, isOperator);
    QFETCH(int, scene);
    QFETCH(bool, isForbidden);
    QFETCH(bool, offersShare);
    QFETCH(bool, isMuted);
    QVERIFY(m_driver.openStudentInClass(isOperator, scene));
    // Set before the chat opens, so this covers a chat that starts muted; chatFollowsBanAndClose
    // covers a ban arriving during the run.
    m_driver.row(kStudent)->setForbidChecked(isForbidden);
    const ChatRun run = runChat([](DialogCourseChat *chat) { chat->reject(); });
    QVERIFY(run.isChat);
    QVERIFY(run.isButtonPressed);
    QCOMPARE(run.mode, 2);
    QCOMPARE(run.offersShare, offersShare);
    QCOMPARE(run.isMuted, isMuted);
    // After the run the window must no longer report a chat and the button must be released.
    QVERIFY(!m_world.window()->courseChat());
    QVERIFY(!qobject_cast<QAbstractButton *>(widget("PButtonAnswer"))->isChecked());
}

// The chat of a temporary room that is no course class is the private chat with the other
// member; either chat is marked read when it closes.
void tst_ClassroomPopups::chatOfTheRoomIsReadWhenClosed_data()
{
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("idKey");
    QTest::newRow("course room") << false << 2 << "saveOrUpdate" << "ciId";
    QTest::newRow("temporary room") << true << 1 << "saveOrUpdateFriend" << "uflUiId";
}

void tst_ClassroomPopups::chatOfTheRoomIsReadWhenClosed()
{
    QFETCH(bool, isTemporary);
    QFETCH(int, mode);
    QFETCH(QString, method);
    QFETCH(QString, idKey);
    ClassroomJoinInfo info = m_world.courseJoinInfo();
    info.Temporary = isTemporary;
    info.CourseCalss = false;
    QVERIFY(m_driver.openAs(kStudent, info));
    const int partner = m_world.window()->userList()->firstOtherUser();
    // Guards the setup: the temporary room must have another member to chat with, and the course
    // room must have none.
    QCOMPARE(partner > 0, isTemporary);
    const QString readId = QString::number(isTemporary ? partner : 2001);
    // Counts only requests that carry a read time and the expected id, so other calls of the same
    // method are ignored. The id is 2001 for the course room and the partner's id for the
    // temporary one.
    const auto readMarks = [&] {
        QList<FakeRequest> marks;
        for (const FakeRequest &request : m_world.requestsOf(method)) {
            if (request.params.contains("lastReadTime") && request.params.value(idKey).toString() == readId)
                marks << request;
        }
        return marks;
    };
    // Drops requests made while the window was opening, so they cannot be counted as marks of this
    // chat.
    m_world.platform.clearRequests();
    // Starts at -1 so that a callback that never ran is not mistaken for zero marks.
    int marksWhileOpen = -1;
    const ChatRun run = runChat([&](DialogCourseChat *chat) {
        marksWhileOpen = readMarks().size();
        chat->reject();
    });
    QCOMPARE(run.mode, mode);
    QCOMPARE(marksWhileOpen, 0);
    // The request may arrive after the chat has closed, so the check keeps processing events until
    // the mark appears or the wait times out.
    QTRY_COMPARE(readMarks().size(), 1);
}

void tst_ClassroomPopups::sharedChatPictureGoesToEveryBoard_data()
{
    QTest::addColumn<bool>("isShared");
    QTest::addColumn<QStringList>("sent");
    // Compared as text, so the compact form and alphabetical key order matter. The uploader is the
    // message's sender, 1001, while sendUserId is the student who shares it, 1002.
    QTest::newRow("shared") << true
                            << QStringList{R"({"curRotateAngle":"0","fileName":"board.png","fileType":"2",)"
                                           R"("fileUploaderUserId":"1001","picDispMode":"0","sendUserId":"1002",)"
                                           R"("typeId":"72"})"};
    QTest::newRow("closed") << false << QStringList();
}

void tst_ClassroomPopups::sharedChatPictureGoesToEveryBoard()
{
    QFETCH(bool, isShared);
    QFETCH(QStringList, sent);
    QVERIFY(m_driver.openStudentInClass(true, 1));
    ChatClient::instance()->storeMessage(2001, -1, QDateTime::currentDateTime(), int(kTeacher), ChatPicture,
                                         {{"content", "board.png"}, {"roomId", "2001"}, {"sendUserId", "1001"},
                                          {"typeId", QString::number(ChatPicture)}, {"uuid", "board"},
                                          {"msgSendTime", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")}},
                                         true, true);
    // Clears what opening the class sent, and the spy starts only now, so both count the share
    // alone.
    m_world.link()->clearCalls();
    QSignalSpy ownBoard(m_world.window(), &DialogClassroom::signal_McuGraffiti);
    runChat([isShared](DialogCourseChat *chat) {
        // The share acts on the current row, so the stored picture message is selected first.
        chat->findChild<QListWidget *>("listWidgetMsgDisplay")->setCurrentRow(0);
        isShared ? chat->slot_share_image() : chat->reject();
    });
    // The chat client is a singleton that outlives the row. Its history is emptied before the
    // checks because a failing QCOMPARE returns at once and would leave the message for later
    // tests.
    ChatClient::instance()->chatHistory(2001, -1).clear();
    QStringList sentToAll;
    // Keeps the argument text: everything after the first parenthesis, less the closing one, so
    // `send_to_all({"a":"1"})` becomes `{"a":"1"}`. Parentheses inside the argument survive.
    for (const QString &call : m_world.link()->callsStartingWith("send_to_all("))
        sentToAll << call.section('(', 1).chopped(1);
    QCOMPARE(sentToAll, sent);
    // The sender's own board gets the picture by a local signal, once for each message sent: 1
    // when shared, 0 when merely closed.
    QCOMPARE(ownBoard.count(), sent.size());
    QVERIFY(!qobject_cast<QAbstractButton *>(widget("PButtonAnswer"))->isChecked());
}

// A ban arriving while the chat runs locks it at once; a classroom that closes takes the
// chat with it.
void tst_ClassroomPopups::chatFollowsBanAndClose()
{
    DialogClassroom *window = m_driver.openStudentInClass(false, 1);
    QVERIFY(window);
    bool isMutedByBan = false;
    bool isClosedWithClassroom = false;
    runChat([&](DialogCourseChat *chat) {
        // Delivered as if received from the teacher and addressed to this student, 1002. The mute
        // is read straight afterwards, so it must take effect within the call, on a chat already
        // open.
        window->slot_room_cmd_msg_received(2001, kTeacher, 61,
                                           {{"typeId", "61"}, {"content", "Y"}, {"reviceUserId", "1002"}});
        isMutedByBan = chat->isMuted();
        window->slot_rejectClassroom();
        isClosedWithClassroom = chat->isHidden();
        // Ends the run if leaving did not, so a failure shows in the checks below and not as a
        // hang.
        if (!isClosedWithClassroom)
            QMetaObject::invokeMethod(chat, "reject", Qt::QueuedConnection);
    });
    QVERIFY(isMutedByBan);
    QVERIFY(isClosedWithClassroom);
}

// The moc include that follows is required because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
KUVO_TEST_MAIN(tst_ClassroomPopups)
#include "tst_ClassroomPopups.moc"
