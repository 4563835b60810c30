#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogScreenshot.h"
#include "clouddisk/DialogCloudDisk.h"
#include "clouddisk/FormCloudDisk.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QPushButton>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;

const QStringList kPanels{"WidgetPen", "WidgetWords", "WidgetCut", "WidgetOnlineAddress"};

void hover(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(widget, &enter);
}

QPoint topLeftIn(const QWidget *widget, const QWidget *window)
{
    return widget->mapTo(window, QPoint(0, 0));
}

} // namespace

// The hover panels and the side buttons of the classroom window of course 2001 over a
// fake media link: the teacher (1001) with his class running in the coaching scene.
class tst_ClassroomPopups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void hoverMovesThePanels_data();
    void hoverMovesThePanels();
    void toolPanelSitsBesideTheColumn_data();
    void toolPanelSitsBesideTheColumn();
    void liveAddressSitsUnderTheLiveBox();
    void otherEventsPassUntouched();
    void screenshotRestoresOnlyWhenCancelled_data();
    void screenshotRestoresOnlyWhenCancelled();
    void screenshotOffersShareByScene_data();
    void screenshotOffersShareByScene();
    void mediaPickerOpensOnTheRoomsResources_data();
    void mediaPickerOpensOnTheRoomsResources();
    void mediaPickerSharesIntoTheClassAndGoesAtLogout();

private:
    DialogClassroom *openTeacher(int scene = 1);
    QWidget *widget(const QString &name) const { return m_driver.widget(qPrintable(name)); }
    QStringList shownPanels() const;

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomPopups::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomPopups::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
}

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
        if (!widget(name)->isHidden())
            shown << name;
    }
    return shown;
}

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
    QTest::newRow("words off shows none") << "PButtonWords" << false << QStringList{"WidgetPen", "WidgetCut"}
                                          << QStringList();
    QTest::newRow("cut needs no state") << "PButtonToolCut" << false << QStringList{"WidgetPen", "WidgetWords"}
                                        << QStringList{"WidgetCut"};
    QTest::newRow("revoke closes the tool panels") << "PButtonRevoke" << false << all
                                                   << QStringList{"WidgetOnlineAddress"};
    QTest::newRow("board closes every panel") << "SWidgetBoard" << false << all << none;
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
    if (auto *button = qobject_cast<QAbstractButton *>(widget(hovered))) {
        button->setCheckable(true);
        button->setChecked(isChecked);
    }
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
    tool->setChecked(tool->isCheckable());
    hover(tool);
    const QWidget *shown = widget(panel);
    QVERIFY(!shown->isHidden());
    QCOMPARE(topLeftIn(shown, window).x() + shown->width(), topLeftIn(widget("WidgetTool"), window).x());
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
    QCOMPARE(topLeftIn(panel, window).x() + panel->width(), topLeftIn(box, window).x() + box->width());
    QCOMPARE(topLeftIn(panel, window).y(), widget("WidgetTitle")->height());
}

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
        QMetaObject::invokeMethod(modal, isFinished ? "accept" : "reject", Qt::QueuedConnection);
    });
    qobject_cast<QAbstractButton *>(widget(button))->click();
    QVERIFY(isSelection);
    QCOMPARE(wasMinimized, isMinimizedDuring);
    QCOMPARE(selectionArea, window->rect());
    QCOMPARE(window->isMinimized(), isMinimizedAfter);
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
        emit qobject_cast<DialogCloudDisk *>(modal)->signal_cloud_share(5, "group1/M00/sun.png");
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(window, "slot_PButtonCloudShareVA_clicked");
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.first().first().toString(), QString("group1/M00/sun.png"));

    bool isClosedByLogout = false;
    ModalCloser::whenShown([&](QWidget *modal) {
        emit window->signal_SelfLogin();
        isClosedByLogout = modal->isHidden();
        if (!isClosedByLogout)
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(window, "slot_PButtonCloudShareVA_clicked");
    QVERIFY(isClosedByLogout);
}

KUVO_TEST_MAIN(tst_ClassroomPopups)
#include "tst_ClassroomPopups.moc"
