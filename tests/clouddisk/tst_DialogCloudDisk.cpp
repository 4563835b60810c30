/*
 * Checks which tab and list the resource picker opens on, what it reports to its caller when a
 * resource is shared, and how it closes. Most tests set the user, call showForClassroom() or
 * showGrantFor(), and then wait until the page's current folder is loaded, because listings arrive
 * through the event loop. One test works on the page without the picker and runs a whole upload
 * through the modal upload dialog. Modal windows block the test's own code, so what happens inside
 * them is handed to ModalCloser beforehand. The simulated disk lives for the whole run and is
 * reset before each test, while the picker is made anew.
 */
#include "CloudDiskWorld.h"
#include "FakePicker.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogCloudDisk.h"
#include "clouddisk/DialogCloudDiskUpload.h"
#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The resource picker over the simulator's disk: which tab and view it opens on for the
// classroom and the user card, what a share click reports, and the page's upload into
// the folder it shows.
class tst_DialogCloudDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classroomOpensOnTheRightView_data();
    void classroomOpensOnTheRightView();
    void teacherTabStaysTheTeachersAfterOwnTabs();
    void friendUseShowsOnlyTheFriendsTab();
    void shareReportsTheChosenResource_data();
    void shareReportsTheChosenResource();
    void mediaWithoutSoundOutputKeepsThePickerOpen();
    void sharedRowReachesTheCaller();
    void closingAndLoginElsewhereReject();
    void authorisationShowsTheCourse();
    void pageDialogsDarkenThePicker();
    void uploadAddsTheRowThatTheFilterShows_data();
    void uploadAddsTheRowThatTheFilterShows();

private:
    // Gives null for an unknown name, and the tests use the result unchecked, so the names must
    // match the object names in the picker.
    QPushButton *tab(const char *name) const { return m_picker->findChild<QPushButton *>(name); }

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<DialogCloudDisk> m_picker;
    FakePicker m_filePicker;
    QTemporaryDir m_files;
};

void tst_DialogCloudDisk::initTestCase()
{
    // A failed check in this function keeps the tests from running at all, so none of them can
    // meet a missing file picker or platform.
    QVERIFY(m_filePicker.isInstalled());
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    // Points the upload server at the fake platform as well, so that uploaded files go there too.
    g_strUdsServerIp = m_world->platform.hostAndPort();
    // Caches the name of user 1001. The tab titles expected below are built from it, while user
    // 1077 is deliberately left without one.
    DataCenter::instance()->setUserInfo(1001, QStringLiteral("王老师"), QString(), QString());
}

void tst_DialogCloudDisk::init()
{
    m_world->reset();
    // Set before each test because mediaWithoutSoundOutputKeepsThePickerOpen() changes it for the
    // whole process.
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "Speakers");
    m_notices = std::make_unique<NoticeRecorder>();
    m_picker = std::make_unique<DialogCloudDisk>(false);
}

void tst_DialogCloudDisk::cleanup()
{
    // The picker goes first, so the recorder is still there while the picker is being destroyed.
    m_picker.reset();
    m_notices.reset();
}

void tst_DialogCloudDisk::classroomOpensOnTheRightView_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("temporaryRoom");
    QTest::addColumn<int>("teacherId");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("teacherTab");   // empty: hidden
    QTest::newRow("the course's teacher") << 1001 << false << 1001 << int(FormCloudDisk::MyDisk) << QString();
    // The title is the cached name followed by a fixed text that itself starts with 老师, hence the
    // doubled word. Without a cached name only the fixed text remains, as in the next row.
    QTest::newRow("a student") << 1002 << false << 1001 << int(FormCloudDisk::TeacherAuthorized)
                               << "王老师老师授权的资源";
    QTest::newRow("teacher's name not cached") << 1002 << false << 1077 << int(FormCloudDisk::TeacherAuthorized)
                                               << "老师授权的资源";
    QTest::newRow("temporary room") << 1002 << true << -1 << int(FormCloudDisk::MyDisk) << QString();
}

void tst_DialogCloudDisk::classroomOpensOnTheRightView()
{
    QFETCH(int, userId);
    QFETCH(bool, temporaryRoom);
    QFETCH(int, teacherId);
    QFETCH(int, view);
    QFETCH(QString, teacherTab);
    g_nUserId = userId;
    // A temporary room has no course, so it passes -1 for the second argument, and its row gives
    // -1 as the teacher as well.
    m_picker->showForClassroom(temporaryRoom, temporaryRoom ? -1 : 2001, teacherId, QString(), true, false, true,
                               false);
    QCOMPARE(m_picker->page()->currentType(), view);
    QVERIFY(tab("pushButtonOtherGrant")->isHidden());
    // isHidden() tells whether the tab itself was hidden, whatever the state of the window around
    // it, so the picker need not be on screen for this.
    QCOMPARE(!tab("pushButtonTeacherAuthorize")->isHidden(), !teacherTab.isEmpty());
    if (teacherTab.isEmpty()) {
        QVERIFY(tab("pushButtonMyCloudDisk")->isChecked());
    } else {
        QVERIFY(tab("pushButtonTeacherAuthorize")->isChecked());
        QCOMPARE(tab("pushButtonTeacherAuthorize")->text(), teacherTab);
    }
    // The folder pointer is tested first because it may still be null until the listing has begun.
    QTRY_VERIFY(m_picker->page()->currentFolder() && m_picker->page()->currentFolder()->isLoaded());
    // The row with teacher 1077 is left out here; for it the view and the title are what counts.
    if (view == FormCloudDisk::TeacherAuthorized && teacherId == 1001)
        QVERIFY(CloudDiskWorld::child(m_picker->page()->currentFolder(), "听力练习.mp3"));
}

// A student visits the own disk and comes back: refreshing the teacher tab lists the
// teacher's resources, and playing there weighs the teacher's balance.
void tst_DialogCloudDisk::teacherTabStaysTheTeachersAfterOwnTabs()
{
    g_nUserId = 1002;
    m_picker->showForClassroom(false, 2001, 1001, QString(), true, false, true, false);
    QTRY_VERIFY(m_picker->page()->currentFolder() && m_picker->page()->currentFolder()->isLoaded());
    tab("pushButtonMyCloudDisk")->click();
    QCOMPARE(m_picker->page()->currentType(), int(FormCloudDisk::MyDisk));
    QTRY_VERIFY(m_picker->page()->currentFolder() && m_picker->page()->currentFolder()->isLoaded());
    tab("pushButtonTeacherAuthorize")->click();
    QCOMPARE(m_picker->page()->currentType(), int(FormCloudDisk::TeacherAuthorized));
    // Forgets the listings of the earlier tabs, which may rightly name the student, so that only
    // those of the refresh are examined.
    m_world->platform.clearRequests();
    m_picker->findChild<QPushButton *>("pushButtonRefresh")->click();
    QTRY_VERIFY(m_picker->page()->currentFolder()->isLoaded()
                && CloudDiskWorld::child(m_picker->page()->currentFolder(), "听力练习.mp3"));
    // Without this the loop below would pass when no listing was sent at all.
    QVERIFY(!m_world->requests("queryCloudList").isEmpty());
    for (const QJsonObject &listing : m_world->requests("queryCloudList"))
        QCOMPARE(listing.value("uiId").toString(), QString("1001"));
}

void tst_DialogCloudDisk::friendUseShowsOnlyTheFriendsTab()
{
    g_nUserId = 1002;
    // Replaces the picker from init(): the constructor argument is true for use from the user card
    // and false for the classroom.
    m_picker = std::make_unique<DialogCloudDisk>(true);
    m_picker->showGrantFor(1001);
    for (const char *hidden : {"pushButtonTeacherAuthorize", "pushButtonMyCloudDisk", "pushButtonCarriage",
                               "pushButtonAuthorize"})
        QVERIFY2(tab(hidden)->isHidden(), hidden);
    QVERIFY(tab("pushButtonOtherGrant")->isChecked());
    QCOMPARE(tab("pushButtonOtherGrant")->text(), QString("王老师上架的资源"));
    QCOMPARE(m_picker->page()->currentType(), int(FormCloudDisk::TeacherCarriage));
    QTRY_VERIFY(m_picker->page()->currentFolder()->isLoaded());
    QVERIFY(CloudDiskWorld::child(m_picker->page()->currentFolder(), "因式分解讲义.pdf"));
    // The page keeps its own permissions: nothing can be shared from here.
    m_picker->show();
    for (WidgetCloudResourceItem *row : CloudDiskWorld::shownRows(*m_picker->page())) {
        auto *share = row->findChild<QPushButton *>("pushButtonTransformShare");
        // The same button also serves other purposes under other texts, so a visible one is fine
        // as long as it does not offer sharing.
        QVERIFY(share->isHidden() || share->text() != QStringLiteral("共享"));
    }
}

void tst_DialogCloudDisk::shareReportsTheChosenResource_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("entryRoom");       // the room of the node's converted pages; 0 for none
    QTest::addColumn<QString>("reported");    // what the signals carried
    // A document is reported by its converted pages and not by its address: room, user, start name
    // and page count come from the entry that belongs to the classroom's room 2001.
    QTest::newRow("document converted for the room") << int(ResourcePdf) << 2001 << "2001,1001,讲义a,12";
    // The only entry is for room 2002 while the classroom is 2001, so there is nothing to report,
    // yet the picker closes as accepted like in the other rows.
    QTest::newRow("document converted for another room") << int(ResourcePresentation) << 2002 << "";
    // Media go out through the other form of the signal, with the type number and the play
    // address.
    QTest::newRow("picture") << int(ResourcePicture) << 0 << "5,http://files/p.png";
    QTest::newRow("video") << int(ResourceVideo) << 0 << "8,http://files/p.png";
    QTest::newRow("folder") << int(ResourceFolder) << 0 << "";
}

void tst_DialogCloudDisk::shareReportsTheChosenResource()
{
    QFETCH(int, type);
    QFETCH(int, entryRoom);
    QFETCH(QString, reported);
    m_picker->showForClassroom(false, 2001, 1001, "1,2,3,4,5", false, true, true, true);
    // Both forms of the signal write into this one list, so the joined text shows which was sent
    // and with what values, and stays empty when neither was.
    QStringList carried;
    connect(m_picker.get(), QOverload<int, QString>::of(&DialogCloudDisk::signal_cloud_share),
            [&carried](int kind, const QString &path) { carried << QString::number(kind) << path; });
    connect(m_picker.get(), QOverload<int, int, QString, int>::of(&DialogCloudDisk::signal_cloud_share),
            [&carried](int room, int user, const QString &start, int count) {
                carried << QString::number(room) << QString::number(user) << start << QString::number(count);
            });
    ResourceNode node;
    node.nfrType = type;
    node.playUrl = "http://files/p.png";
    if (entryRoom)
        node.transformEntries.append(TransformEntry{entryRoom, 1001, "讲义a", 12});
    // A click that brings no node must leave the picker as it is: the result stays 0, which is not
    // Accepted.
    m_picker->slot_share_clicked(nullptr);
    QCOMPARE(m_picker->result(), 0);
    m_picker->slot_share_clicked(&node);
    QCOMPARE(carried.join(','), reported);
    QCOMPARE(m_picker->result(), int(QDialog::Accepted));
}

void tst_DialogCloudDisk::mediaWithoutSoundOutputKeepsThePickerOpen()
{
    // Overrides what init() set for this test; the next init() restores it.
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "");
    m_picker->showForClassroom(false, 2001, 1001, "1,7,8,9", false, true, false, true);
    QSignalSpy shared(m_picker.get(), QOverload<int, QString>::of(&DialogCloudDisk::signal_cloud_share));
    ResourceNode audio;
    audio.nfrType = ResourceAudio;
    // Shown first, because isVisible() at the end would otherwise be false whether or not the
    // click closed the picker.
    m_picker->show();
    m_picker->slot_share_clicked(&audio);
    QCOMPARE(m_notices->texts(), QStringList{"未检测到音频输出设备！"});
    QVERIFY(shared.isEmpty());
    QVERIFY(m_picker->isVisible());
}

void tst_DialogCloudDisk::sharedRowReachesTheCaller()
{
    m_picker->showForClassroom(false, 2001, 1001, "1,2,3,4,5", false, true, true, true);
    m_picker->show();
    // Rows appear when the listing has arrived, so the loop may only start once the wanted one is
    // there.
    QTRY_VERIFY(CloudDiskWorld::shownNames(*m_picker->page()).contains("黑板照片.png"));
    QSignalSpy shared(m_picker.get(), QOverload<int, QString>::of(&DialogCloudDisk::signal_cloud_share));
    for (WidgetCloudResourceItem *row : CloudDiskWorld::shownRows(*m_picker->page())) {
        auto *share = row->findChild<QPushButton *>("pushButtonTransformShare");
        if (row->nodeName() == QStringLiteral("黑板照片.png")) {
            QVERIFY(share->isVisible());
            QCOMPARE(share->text(), QStringLiteral("共享"));
            share->click();
        }
    }
    // Also catches a loop that found no matching row, as the spy would then be empty.
    QCOMPARE(shared.size(), 1);
    QCOMPARE(shared.first().at(0).toInt(), int(ResourcePicture));
    // The address handed out is a full one on the file server, ready for the caller to open.
    QVERIFY(shared.first().at(1).toString().startsWith("http://" + g_strFdfsServer + "/"));
    QCOMPARE(m_picker->result(), int(QDialog::Accepted));
}

void tst_DialogCloudDisk::closingAndLoginElsewhereReject()
{
    m_picker->showForClassroom(true, -1, -1, QString(), true, false, true, false);
    QSignalSpy forwarded(m_picker->page(), &FormCloudDisk::signal_SelfLogin);
    // exec() does not return until the picker closes, so the click has to be arranged before it is
    // called.
    ModalCloser::whenShown([](QWidget *modal) { modal->findChild<QPushButton *>("PButtonClose")->click(); });
    QCOMPARE(m_picker->exec(), int(QDialog::Rejected));
    QVERIFY(forwarded.isEmpty());
    // A login elsewhere rejects like the close button does, but the page also passes the signal
    // on. The count of 1 at the end covers both runs, and the first contributed none.
    ModalCloser::whenShown([](QWidget *modal) { static_cast<DialogCloudDisk *>(modal)->slot_SelfLogin(); });
    QCOMPARE(m_picker->exec(), int(QDialog::Rejected));
    QCOMPARE(forwarded.size(), 1);
}

void tst_DialogCloudDisk::authorisationShowsTheCourse()
{
    m_picker->showForClassroom(true, -1, -1, QString(), true, false, true, false);
    // Sent by hand in place of a real authorisation. The picker must answer by changing to the
    // authorised tab, with the course box at index 1.
    emit m_picker->page()->signal_authorize_success(1);
    QVERIFY(tab("pushButtonAuthorize")->isChecked());
    QCOMPARE(m_picker->page()->currentType(), int(FormCloudDisk::Authorized));
    QCOMPARE(m_picker->page()->findChild<QComboBox *>("comboBoxMyCourse")->currentIndex(), 1);
}

void tst_DialogCloudDisk::pageDialogsDarkenThePicker()
{
    m_picker->showForClassroom(true, -1, -1, QString(), true, false, true, false);
    m_picker->show();
    emit m_picker->page()->Signal_ShowMask(true);
    QWidget *cover = nullptr;
    // The cover is recognised by its style sheet, so changing the mask colour in the picker means
    // changing it here too.
    for (QWidget *child : m_picker->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->styleSheet().contains("rgba(0, 0, 0, 0.6)"))
            cover = child;
    }
    QVERIFY(cover);
    QVERIFY(cover->isVisible());
    // A child's geometry is relative to its parent, so equality with rect() means that the cover
    // fills the whole picker.
    QCOMPARE(cover->geometry(), m_picker->rect());
    emit m_picker->page()->Signal_ShowMask(false);
    // The pointer is used again after the mask is lifted, so the cover has to be hidden and not
    // deleted.
    QVERIFY(!cover->isVisible());
}

void tst_DialogCloudDisk::uploadAddsTheRowThatTheFilterShows_data()
{
    QTest::addColumn<QString>("typeFilter");
    QTest::addColumn<bool>("shown");
    QTest::newRow("every type") << QString() << true;
    QTest::newRow("documents") << "2,3,4" << true;
    // The file is a PDF, so with this filter it is still registered on the platform, but it joins
    // neither the folder's nodes nor the visible rows.
    QTest::newRow("pictures only") << "5" << false;
}

void tst_DialogCloudDisk::uploadAddsTheRowThatTheFilterShows()
{
    QFETCH(QString, typeFilter);
    QFETCH(bool, shown);
    g_dBalance = 5;
    FormCloudDisk page;
    page.setContext(-1, 1001, typeFilter, false, false, true, false);
    page.showList(FormCloudDisk::MyDisk, true);
    page.show();
    QTRY_VERIFY(page.currentFolder() && page.currentFolder()->isLoaded());
    // Drops the requests of the first listing, so that the count of saves below belongs to this
    // upload.
    m_world->platform.clearRequests();
    QFile file(m_files.filePath("第三课.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0);
    file.close();
    // The upload dialog asks for the free traffic when it opens and needs the reply to judge the
    // chosen file.
    m_world->platform.script("aas", "organization", "findByUIId",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"balanceMemory", 5.0}})));
    QSignalSpy mask(&page, &FormCloudDisk::Signal_ShowMask);
    // Runs inside the modal dialog that the upload button opens further down. Each wait has a
    // limit, and a dialog still open at the end is rejected; otherwise a failed upload would block
    // the click, and with it the test, for good.
    ModalCloser::whenShown([&file](QWidget *modal) {
        auto *dialog = qobject_cast<DialogCloudDiskUpload *>(modal);
        QVERIFY(dialog);
        // The answer has to be ready before the click, because the file picker asks for it during
        // the click.
        FakePicker::answer(file.fileName());
        dialog->findChild<QPushButton *>("pushButtonBrowseFile")->click();
        dialog->findChild<QPlainTextEdit *>("plainTextEditDescription")->setPlainText("第三课的讲义");
        auto *confirm = dialog->findChild<QPushButton *>("pushButtonConfirm");
        if (QTest::qWaitFor([confirm] { return confirm->isEnabled(); }, 5000))
            confirm->click();
        // Closed by its own accept once the platform registered the file.
        if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000))
            dialog->reject();
    });
    page.findChild<QPushButton *>("pushButtonUpload")->click();
    // Once to darken the window before the dialog and once to clear it afterwards.
    QCOMPARE(mask.size(), 2);
    // The notices are joined so that a failure prints their texts.
    QCOMPARE(m_notices->texts().join("|"), QString());
    QCOMPARE(m_world->requests("saveOrUpdate").size(), 1);
    QCOMPARE(bool(CloudDiskWorld::child(page.currentFolder(), "第三课.pdf")), shown);
    QCOMPARE(CloudDiskWorld::shownNames(page).contains("第三课.pdf"), shown);
}

KUVO_TEST_MAIN(tst_DialogCloudDisk)
#include "tst_DialogCloudDisk.moc"
