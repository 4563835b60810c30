/*
 * Drives the cloud-disk page by its own buttons against a simulated platform, then compares the
 * notices shown, the requests sent, the tree of nodes and the rows on screen. One simulated world
 * lasts for the whole run and is reset before each test, while the page and the notice recorder
 * are built anew. A typical test shows a view, marks rows by name, clicks a button and waits for
 * the tree to change. Where the click opens a modal dialog, the code that answers it must be armed
 * beforehand, because click() does not return until the dialog has closed.
 */
#include "CloudDiskWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogCloudDiskModify.h"
#include "clouddisk/DialogCloudDiskMove.h"
#include "clouddisk/DialogSelectCourse.h"
#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSignalSpy>

#include <memory>

// FakeReply is a column type in the table of failed replies, and QtTest carries table cells in a
// QVariant, so the type has to be declared to the meta-type system.
Q_DECLARE_METATYPE(FakeReply)

// The operations of the cloud-disk page on the simulator's disk: what each sends, what
// the tree holds after the reply, and what stops them.
class TestCloudDiskOperations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newFolderGoesFirstAmongFolders();
    // QtTest takes a slot ending in _data as the table for the slot of the same name; init() and
    // cleanup() run around each row, so rows do not see each other's changes.
    void newFolderNamesAreChecked_data();
    void newFolderNamesAreChecked();
    void deleteDetachesWhatThePlatformDeleted();
    void declinedConfirmationSendsNothing();
    void saleTakesOnlyFiles();
    void withdrawingFromSaleLeavesTheSaleView();
    void authorisingGoesThroughTheCoursePicker();
    void authorisingStopsWithoutCourseOrChoice();
    void withdrawingAuthorisationLeavesTheCourseView();
    void moveGoesThroughTheMoveDialog();
    void moveLeavesOutAFolderMovedIntoItself();
    void editingAFileUpdatesItsRow();
    void editedFileOutsideTheFilterLeavesTheList();
    void renamingAFolder();
    void failedReplyLeavesTreeUnchanged_data();
    void failedReplyLeavesTreeUnchanged();
    void guardsStopEveryButton_data();
    void guardsStopEveryButton();

private:
    void showView(int view);
    void mark(const QStringList &names);
    QAbstractButton *button(const QString &name) const;
    ResourceNode *top() const { return m_page->currentFolder(); }

    // Members are destroyed in reverse order, so the platform outlives the page that sends
    // requests to it.
    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<FormCloudDisk> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void TestCloudDiskOperations::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
}

void TestCloudDiskOperations::init()
{
    // Earlier tests delete, move and rename entries on the simulated disk, so it is restored
    // before a new page can read it.
    m_world->reset();
    m_notices = std::make_unique<NoticeRecorder>();
    m_notices->acceptConfirmations(true);
    m_page = std::make_unique<FormCloudDisk>();
    m_page->resize(1190, 670);
    m_page->show();
}

void TestCloudDiskOperations::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

void TestCloudDiskOperations::showView(int view)
{
    m_page->showList(view, true);
    // The pointer may still be null and the contents come with a reply, so both are awaited before
    // rows are marked.
    QTRY_VERIFY(m_page->currentFolder() && m_page->currentFolder()->isLoaded());
    // Drops the listing's own requests, so that first() and isEmpty() in the tests speak of the
    // operation alone.
    m_world->platform.clearRequests();
}

void TestCloudDiskOperations::mark(const QStringList &names)
{
    // Rows not named are unchecked, so each call replaces the earlier choice and mark({}) clears
    // it. A name that is not among the shown rows is passed over silently.
    for (WidgetCloudResourceItem *row : CloudDiskWorld::shownRows(*m_page))
        row->setChecked(names.contains(row->nodeName()));
}

QAbstractButton *TestCloudDiskOperations::button(const QString &name) const
{
    return m_page->findChild<QAbstractButton *>(name);
}

void TestCloudDiskOperations::newFolderGoesFirstAmongFolders()
{
    showView(FormCloudDisk::MyDisk);
    button("pushButtonNew")->click();
    QVERIFY(!m_page->findChild<QWidget *>("widgetNewFolder")->isHidden());
    // The blanks around the name must not reach the platform: the request below holds the four
    // characters alone.
    m_page->findChild<QLineEdit *>("lineEditFolderName")->setText("  第二单元 ");
    button("pushButtonConfirm")->click();
    QTRY_COMPARE(CloudDiskWorld::childNames(top()).first(), QString("第二单元"));
    const QJsonObject sent = m_world->requests("saveOrUpdate").first();
    // Comparing the whole object catches extra keys as well as missing ones. The flag "1" stands
    // for creating, where the edit tests send "2" to the same method.
    QCOMPARE(sent, (QJsonObject{{"uiId", "1001"}, {"nfrName", "第二单元"}, {"nfrType", "1"}, {"nrfParentId", "0"},
                                {"isGrant", "1"}, {"flag", "1"}}));
    ResourceNode *folder = CloudDiskWorld::child(top(), "第二单元");
    QVERIFY(folder->isLoaded());  // new and empty: opening it asks nothing
    QCOMPARE(folder->parent, top());
    QVERIFY(m_page->findChild<QWidget *>("widgetNewFolder")->isHidden());
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).first(), QString("第二单元"));
}

void TestCloudDiskOperations::newFolderNamesAreChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("left");
    // Blanks are cut before counting, so " a " has length one. This refusal empties the field,
    // while the two below leave the typed text for correction.
    QTest::newRow("one character") << " a " << "新建文件夹名不能小于2位！" << "";
    QTest::newRow("a sibling's name") << "教案" << "存在重名的文件或者文件夹！" << "教案";
    QTest::newRow("sensitive word") << "赌博题" << "课程名称非法，请检查！" << "赌博题";
}

void TestCloudDiskOperations::newFolderNamesAreChecked()
{
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    QFETCH(QString, left);
    showView(FormCloudDisk::MyDisk);
    button("pushButtonNew")->click();
    auto *field = m_page->findChild<QLineEdit *>("lineEditFolderName");
    field->setText(typed);
    button("pushButtonConfirm")->click();
    QCOMPARE(m_notices->last(), notice);
    QCOMPARE(field->text(), left);
    QVERIFY(m_world->requests("saveOrUpdate").isEmpty());
}

void TestCloudDiskOperations::deleteDetachesWhatThePlatformDeleted()
{
    showView(FormCloudDisk::MyDisk);
    mark({"教案", "因式分解讲义.pdf"});
    button("pushButtonDelete")->click();
    // Twelve entries less the two marked ones leave ten; the size changes only after the
    // platform's reply.
    QTRY_COMPARE(CloudDiskWorld::childNames(top()).size(), 10);
    QCOMPARE(m_notices->texts(), QStringList{"确定要删除所选文件或文件夹吗?"});
    QCOMPARE(m_world->requests("batchDeleteFile").first(), (QJsonObject{{"nfrIds", "4001,4201"}, {"flag", "1"}}));
    QVERIFY(!CloudDiskWorld::child(top(), "教案"));
    QVERIFY(!CloudDiskWorld::child(top(), "因式分解讲义.pdf"));
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).first(), QString("录像"));
    // File 4011 is not among the ids sent, so its absence shows that the deletion reaches beyond
    // the marked entries.
    QVERIFY(m_world->disk().file(4011).isEmpty());
}

void TestCloudDiskOperations::declinedConfirmationSendsNothing()
{
    m_notices->acceptConfirmations(false);
    showView(FormCloudDisk::MyDisk);
    mark({"教案"});
    button("pushButtonDelete")->click();
    mark({"因式分解讲义.pdf"});
    button("pushButtonCarriage")->click();
    QCOMPARE(m_notices->texts().size(), 2);
    QVERIFY(m_world->platform.requests().isEmpty());
    mark({});
    button("pushButtonDelete")->click();
    QCOMPARE(m_notices->last(), QString("没有选中需要删除的文件或者文件夹！"));
}

void TestCloudDiskOperations::saleTakesOnlyFiles()
{
    showView(FormCloudDisk::MyDisk);
    QSignalSpy carried(m_page.get(), &FormCloudDisk::signal_carriage_success);
    mark({"录像", "截图"});
    button("pushButtonCarriage")->click();
    QCOMPARE(m_notices->last(), QString("没有选中需要上架的文件！"));
    mark({"录像", "截图", "分式讲义.docx"});
    button("pushButtonCarriage")->click();
    QTRY_COMPARE(carried.size(), 1);
    // Sale goes through the same method as deletion. Flag "1" deletes, while flag "2" changes the
    // sale state, with isGrant "1" for putting on sale and "0" for withdrawing. Only the file's id
    // is sent, though two folders were marked with it.
    QCOMPARE(m_world->requests("batchDeleteFile").first(),
             (QJsonObject{{"nfrIds", "4202"}, {"flag", "2"}, {"isGrant", "1"}}));
    QCOMPARE(m_world->disk().file(4202).value("isGrant").toInt(), 1);
    // The sale view lists anew and now holds the file.
    showView(FormCloudDisk::Carriage);
    QVERIFY(CloudDiskWorld::child(m_page->currentFolder(), "分式讲义.docx"));
}

void TestCloudDiskOperations::withdrawingFromSaleLeavesTheSaleView()
{
    showView(FormCloudDisk::Carriage);
    mark({"因式分解讲义.pdf", "教案"});
    button("pushButtonUndercarriage")->click();
    QTRY_VERIFY(!CloudDiskWorld::child(top(), "因式分解讲义.pdf"));
    QCOMPARE(m_world->requests("batchDeleteFile").first(),
             (QJsonObject{{"nfrIds", "4201"}, {"flag", "2"}, {"isGrant", "0"}}));
    QVERIFY(CloudDiskWorld::child(top(), "教案"));
}

void TestCloudDiskOperations::authorisingGoesThroughTheCoursePicker()
{
    showView(FormCloudDisk::MyDisk);
    QSignalSpy authorised(m_page.get(), &FormCloudDisk::signal_authorize_success);
    QSignalSpy mask(m_page.get(), &FormCloudDisk::Signal_ShowMask);
    mark({"教案", "分式讲义.docx", "黑板照片.png"});
    QStringList offered;
    ModalCloser::whenShown([&offered](QWidget *modal) {
        auto *picker = qobject_cast<DialogSelectCourse *>(modal);
        QVERIFY(picker);
        auto *courses = picker->findChild<QComboBox *>("comboBox");
        for (int i = 0; i < courses->count(); ++i)
            offered << courses->itemText(i);
        QCOMPARE(picker->selectedCourseIndex(), 0);
        // Choosing the second course, not the preset one, lets the request prove that the choice
        // is used: it must hold 2002 and not 2001.
        courses->setCurrentIndex(1);
        picker->findChild<QPushButton *>("pushButtonConfirm")->click();
    });
    button("pushButtonAuthorize")->click();
    QCOMPARE(offered, (QStringList{"初二数学提高班", "几何入门"}));
    QCOMPARE(m_notices->texts(), QStringList{"确定要将所选文件或文件夹\n授权到“几何入门”吗?"});
    QTRY_COMPARE(authorised.size(), 1);
    // The signal carries the course's position in the list, not its id: 1 here, for course 2002.
    QCOMPARE(authorised.first().first().toInt(), 1);
    QCOMPARE(mask.size(), 2);
    // Folders are left out; the files go to the chosen course.
    QCOMPARE(m_world->requests("grantCloud").first(),
             (QJsonObject{{"nfrIds", "4202,4204"}, {"flag", "1"}, {"ciId", "2002"}, {"ccStatus", "1"}}));
    QVERIFY(m_world->disk().isGranted(4202, 2002));
    // The course's view lists anew and shows them.
    m_page->showList(FormCloudDisk::Authorized, true);
    // The course is switched before waiting, which showView() could not do; it would wait on the
    // view before the switch.
    m_page->setCourseIndex(1);
    QTRY_VERIFY(m_page->currentFolder() && m_page->currentFolder()->isLoaded());
    QVERIFY(CloudDiskWorld::child(m_page->currentFolder(), "分式讲义.docx"));
}

void TestCloudDiskOperations::authorisingStopsWithoutCourseOrChoice()
{
    showView(FormCloudDisk::MyDisk);
    mark({"分式讲义.docx"});
    // A user who teaches nothing gets no picker.
    DataCenter::instance()->setTeachingCourseIds({});
    button("pushButtonAuthorize")->click();
    // DataCenter is shared by the whole process, so the ids are put back before the check, which
    // could end the test early on failure.
    DataCenter::instance()->setTeachingCourseIds({2001, 2002});
    QCOMPARE(m_notices->texts(), QStringList{"没有可供授权课程！"});

    // The page learns its courses once; cancelling the picker ends the flow.
    m_page = std::make_unique<FormCloudDisk>();
    m_page->show();
    showView(FormCloudDisk::MyDisk);
    mark({"分式讲义.docx"});
    m_notices->clear();
    ModalCloser::clickButton("pushButtonCancel");
    button("pushButtonAuthorize")->click();
    QVERIFY(m_notices->texts().isEmpty());

    ModalCloser::whenShown([](QWidget *picker) { picker->findChild<QPushButton *>("pushButtonConfirm")->click(); });
    mark({"教案"});
    button("pushButtonAuthorize")->click();
    QCOMPARE(m_notices->last(), QString("没有选中需要授权的文件！"));
    QVERIFY(m_world->platform.requests().isEmpty());
}

void TestCloudDiskOperations::withdrawingAuthorisationLeavesTheCourseView()
{
    showView(FormCloudDisk::Authorized);
    QTRY_VERIFY(CloudDiskWorld::child(top(), "听力练习.mp3"));
    m_world->platform.clearRequests();
    mark({"听力练习.mp3"});
    button("pushButtonUnauthorize")->click();
    QTRY_VERIFY(!CloudDiskWorld::child(top(), "听力练习.mp3"));
    // Granting and withdrawing share one method: flag "1" with ccStatus "1" grants, flag "2" with
    // ccStatus "0" withdraws. The course is 2001 because the view opens on the first course.
    QCOMPARE(m_world->requests("grantCloud").first(),
             (QJsonObject{{"nfrIds", "4205"}, {"flag", "2"}, {"ciId", "2001"}, {"ccStatus", "0"}}));
    QVERIFY(!m_world->disk().isGranted(4205, 2001));
}

void TestCloudDiskOperations::moveGoesThroughTheMoveDialog()
{
    showView(FormCloudDisk::MyDisk);
    mark({"教案", "分式讲义.docx"});
    QSignalSpy mask(m_page.get(), &FormCloudDisk::Signal_ShowMask);
    ModalCloser::whenShown([](QWidget *modal) {
        auto *dialog = qobject_cast<DialogCloudDiskMove *>(modal);
        QVERIFY(dialog);
        // The fourth cell is "习题集", not listed yet.
        QMetaObject::invokeMethod(dialog, "on_tableWidget_cellDoubleClicked", Q_ARG(int, 0), Q_ARG(int, 3));
        // Opening the folder sends a query, and the event loop runs here inside the modal dialog
        // until its contents arrive. Confirming earlier would pick a folder whose children are
        // still unknown.
        QTRY_VERIFY(dialog->targetFolder()->isLoaded());
        dialog->findChild<QPushButton *>("pushButtonConfirm")->click();
    });
    button("pushButtonMove")->click();
    QCOMPARE(mask.size(), 2);
    QTRY_VERIFY(!CloudDiskWorld::child(top(), "教案"));
    // nfrId is the folder moved into, and nfrIds are the entries moved, in row order.
    QCOMPARE(m_world->requests("batchMoveFile").first(), (QJsonObject{{"nfrId", "4004"}, {"nfrIds", "4001,4202"}}));
    // The dialog listed 习题集 with only the two keys of its own request.
    QCOMPARE(m_world->requests("queryCloudList").first(), (QJsonObject{{"uiId", "1001"}, {"parentId", "4004"}}));
    ResourceNode *exercises = CloudDiskWorld::child(top(), "习题集");
    QCOMPARE(CloudDiskWorld::childNames(exercises).size(), 14);
    QCOMPARE(CloudDiskWorld::child(exercises, "分式讲义.docx")->nrfParentId, 4004);
    QVERIFY(!CloudDiskWorld::child(top(), "分式讲义.docx"));
}

void TestCloudDiskOperations::moveLeavesOutAFolderMovedIntoItself()
{
    showView(FormCloudDisk::MyDisk);
    // Arms an answer that opens the cell at row 0, column 0, which is 教案, and confirms it as the
    // target. It is called before each click, since each click opens its own dialog.
    const auto moveIntoLessonPlans = [] {
        ModalCloser::whenShown([](QWidget *modal) {
            auto *dialog = qobject_cast<DialogCloudDiskMove *>(modal);
            QMetaObject::invokeMethod(dialog, "on_tableWidget_cellDoubleClicked", Q_ARG(int, 0), Q_ARG(int, 0));
            QTRY_VERIFY(dialog->targetFolder()->isLoaded());
            dialog->findChild<QPushButton *>("pushButtonConfirm")->click();
        });
    };
    // The one marked folder is also the target, so nothing is left to move: the user is told and
    // no request goes out.
    mark({"教案"});
    moveIntoLessonPlans();
    button("pushButtonMove")->click();
    QCOMPARE(m_notices->last(), QString("不能将文件夹移动到当前或者子文件夹下！"));
    QVERIFY(m_world->requests("batchMoveFile").isEmpty());

    // With a file marked beside it, the folder is left out and the file still moves: of 4001 and
    // 4204 only 4204 is sent.
    mark({"教案", "黑板照片.png"});
    moveIntoLessonPlans();
    button("pushButtonMove")->click();
    QTRY_COMPARE(m_world->requests("batchMoveFile").size(), 1);
    QCOMPARE(m_world->requests("batchMoveFile").first().value("nfrIds").toString(), QString("4204"));
    QTRY_VERIFY(CloudDiskWorld::child(CloudDiskWorld::child(top(), "教案"), "黑板照片.png"));
}

void TestCloudDiskOperations::editingAFileUpdatesItsRow()
{
    showView(FormCloudDisk::MyDisk);
    // The first marked row is the one edited.
    mark({"黑板照片.png", "分式讲义.docx"});
    ModalCloser::whenShown([](QWidget *modal) {
        auto *dialog = qobject_cast<DialogCloudDiskModify *>(modal);
        QVERIFY(dialog);
        // Although named second in mark(), 分式讲义.docx stands above 黑板照片.png, so it is the one
        // opened. The field shows the name without its extension, which is joined on again when
        // sending: 分式讲义二 becomes 分式讲义二.docx.
        QCOMPARE(dialog->findChild<QLineEdit *>("lineEditName")->text(), QString("分式讲义"));
        dialog->findChild<QLineEdit *>("lineEditName")->setText("分式讲义二");
        dialog->findChild<QLineEdit *>("lineEditPrice")->setText(" 8.5 ");
        dialog->findChild<QPushButton *>("pushButtonConfirm")->click();
    });
    button("pushButtonModify")->click();
    // No wait is needed, unlike after a delete or a move: request and reply are both done when
    // click() returns.
    QCOMPARE(m_world->requests("saveOrUpdate").first(),
             (QJsonObject{{"nfrName", "分式讲义二.docx"}, {"nfrId", "4202"}, {"nfrDesc", "分式的运算"},
                          {"nfrPrice", "8.5"}, {"flag", "2"}}));
    ResourceNode *edited = CloudDiskWorld::child(top(), "分式讲义二.docx");
    QVERIFY(edited);
    QCOMPARE(edited->nfrPrice, 8.5);
    // Saved just now, so the newest file: right after the folders.
    QCOMPARE(top()->children->indexOf(edited), 4);
    // Four folders fill places 0 to 3, so the first file stands at 4, in the tree and on screen
    // alike.
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).at(4), QString("分式讲义二.docx"));
}

void TestCloudDiskOperations::editedFileOutsideTheFilterLeavesTheList()
{
    // The "3" is the type filter: with it the list shows the one .docx file and no folders.
    m_page->setContext(-1, 1001, "3", false, false, true, false);
    showView(FormCloudDisk::MyDisk);
    QCOMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"分式讲义.docx"});
    QJsonObject saved = m_world->disk().file(4202);
    // The scripted answer says the saved file now has type 4. It no longer fits the filter "3", so
    // the row must go although nothing was changed in the dialog.
    saved.insert("nfrType", 4);
    m_world->platform.script("fms", "fileResource", "saveOrUpdate", FakeReply::json(FakePlatform::okReply(saved)));
    mark({"分式讲义.docx"});
    ModalCloser::whenShown([](QWidget *modal) {
        modal->findChild<QPushButton *>("pushButtonConfirm")->click();
    });
    button("pushButtonModify")->click();
    QVERIFY(CloudDiskWorld::shownNames(*m_page).isEmpty());
}

void TestCloudDiskOperations::renamingAFolder()
{
    showView(FormCloudDisk::MyDisk);
    mark({"习题集", "教案"});
    ModalCloser::whenShown([](QWidget *modal) {
        modal->findChild<QLineEdit *>("lineEditFolderName")->setText(" 练习册 ");
        modal->findChild<QPushButton *>("PButtonOk")->click();
    });
    button("pushButtonModify")->click();
    QCOMPARE(m_world->requests("saveOrUpdate").first(),
             (QJsonObject{{"uiId", "1001"}, {"nfrId", "4001"}, {"nfrName", "练习册"}, {"nfrType", "1"},
                          {"nrfParentId", "0"}, {"isGrant", "1"}, {"flag", "2"}}));
    QVERIFY(CloudDiskWorld::child(top(), "练习册"));
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).first(), QString("练习册"));
}

void TestCloudDiskOperations::failedReplyLeavesTreeUnchanged_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("button");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("delete refused") << "batchDeleteFile" << "pushButtonDelete"
                                    << FakeReply::json(FakePlatform::errorReply("删除失败")) << "删除失败";
    // A 502 carries no message from the platform, so the page shows its general network notice; in
    // the other rows it shows the platform's own text.
    QTest::newRow("delete without answer") << "batchDeleteFile" << "pushButtonDelete" << FakeReply::status(502)
                                           << "网络异常，请求失败！";
    QTest::newRow("sale refused") << "batchDeleteFile" << "pushButtonCarriage"
                                  << FakeReply::json(FakePlatform::errorReply("上架失败")) << "上架失败";
}

void TestCloudDiskOperations::failedReplyLeavesTreeUnchanged()
{
    QFETCH(QString, method);
    QFETCH(QString, button);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    showView(FormCloudDisk::MyDisk);
    QSignalSpy carried(m_page.get(), &FormCloudDisk::signal_carriage_success);
    const QStringList before = CloudDiskWorld::childNames(top());
    m_world->platform.script("fms", "fileResource", method, reply);
    mark({"因式分解讲义.pdf"});
    // The fetched string named button hides the helper of that name, hence this->.
    this->button(button)->click();
    // The confirmation question is the last notice at first, so the check must wait for the
    // failure notice to replace it.
    QTRY_COMPARE(m_notices->last(), notice);
    QCOMPARE(CloudDiskWorld::childNames(top()), before);
    QCOMPARE(carried.size(), 0);
}

void TestCloudDiskOperations::guardsStopEveryButton_data()
{
    QTest::addColumn<bool>("classStarted");
    QTest::addColumn<QString>("notice");
    QTest::newRow("class started") << true << "已开课不允许操作云盘！";
    QTest::newRow("a row converts") << false << "文件正在转换中，暂时无法进行翻页操作！";
}

void TestCloudDiskOperations::guardsStopEveryButton()
{
    QFETCH(bool, classStarted);
    QFETCH(QString, notice);
    m_page->setContext(-1, 1001, QString(), false, false, true, classStarted);
    showView(FormCloudDisk::MyDisk);
    // Conversion is reported by hand on the first child, which exists only once showView() has
    // loaded the folder.
    if (!classStarted)
        m_page->slot_is_file_transforming(top()->children->first(), true);
    // A folder and a file are marked so that no operation can stop for want of a choice; the guard
    // is the one reason left.
    mark({"教案", "因式分解讲义.pdf"});
    const QStringList buttons{"pushButtonNew", "pushButtonDelete", "pushButtonModify", "pushButtonCarriage",
                              "pushButtonMove", "pushButtonUndercarriage", "pushButtonUnauthorize",
                              "pushButtonAuthorize"};
    for (const QString &name : buttons) {
        m_notices->clear();
        // Calling the slot by name tests the guard inside it even for a button disabled in this
        // view, where click() would do nothing.
        QMetaObject::invokeMethod(m_page.get(), qPrintable("on_" + name + "_clicked"));
        QVERIFY2(m_notices->texts() == QStringList{notice}, qPrintable(name));
    }
    // Uploading waits only for the class.
    m_notices->clear();
    if (!classStarted) {
        // The dialog asks for the free traffic as it opens; an unanswered query would put a
        // notice over it whenever the reply beats the closer.
        m_world->platform.script("aas", "organization", "findByUIId",
                                 FakeReply::json(FakePlatform::okReply(QJsonObject{{"balanceMemory", 1.0}})));
        ModalCloser::reject();
    }
    QMetaObject::invokeMethod(m_page.get(), "on_pushButtonUpload_clicked");
    QCOMPARE(m_notices->texts(), classStarted ? QStringList{notice} : QStringList());
    QVERIFY(m_page->findChild<QWidget *>("widgetNewFolder")->isHidden());
    if (classStarted)
        QVERIFY(m_world->platform.requests().isEmpty());
}

KUVO_TEST_MAIN(TestCloudDiskOperations)
#include "tst_CloudDiskOperations.moc"
