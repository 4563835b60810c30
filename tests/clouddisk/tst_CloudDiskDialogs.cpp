/*
 * Runs the move, edit and rename dialogs against a fake platform and checks what they show, what
 * they send and what they leave in the resource tree. One world serves the whole run, while init()
 * gives each test a fresh disk, notice recorder and tree. That tree is filled by calling the
 * simulator directly, so each test starts with an empty request log and counts only what its
 * dialog sends. Replies arrive through the event loop, so tests wait for them with QTRY macros, or
 * hold the loop back on purpose to act before a reply.
 */
#include "CloudDiskWorld.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogCloudDiskModify.h"
#include "clouddisk/DialogCloudDiskMove.h"
#include "clouddisk/DialogFolderNameModify.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetResourceNode.h"

#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

// Needed to carry a FakeReply in a test table, since Qt Test stores column values by meta type.
Q_DECLARE_METATYPE(FakeReply)

// The move, edit and rename dialogs of the cloud disk over a tree of the page's shape.
class TestCloudDiskDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each test and each table row, but initTestCase()
    // only once.
    void init();
    void cleanup();

    void moveGridHasFiveCellsARow();
    void moveDialogWalksFolders();
    void moveDialogListsAFolderOnce();
    void moveReplyAfterTheUserWentUp();
    void moveReplyAfterTheDialogClosed();
    void moveListingFailureLeavesFolderUnlisted();
    void editFillsFromTheNode_data();
    void editFillsFromTheNode();
    void editCutsTheDescription();
    void editOfTheNameKeepsThePriceToTheFen();
    void editSendsTheExtensionAlone();
    void renameRefusesItsOwnName();
    void failedSaveKeepsNodeAndCloses_data();
    void failedSaveKeepsNodeAndCloses();

private:
    // The own-disk view root under the tree root, listed from the simulator's top level.
    void listTopLevel();
    static int rows(const DialogCloudDiskMove &dialog);
    static void doubleClick(DialogCloudDiskMove &dialog, int index);
    // Null when the top level has no entry of this name.
    ResourceNode *top(const QString &name) { return CloudDiskWorld::child(m_disk, name); }

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<ResourceStore> m_store;
    // Both point into the tree made with m_store. listTopLevel() assigns them anew for each test,
    // and they must not be used once cleanup() has dropped the store.
    ResourceNode *m_root = nullptr;
    ResourceNode *m_disk = nullptr;
};

void TestCloudDiskDialogs::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    // A failure here makes Qt Test skip the remaining tests, so none of them runs on a half-made
    // world.
    QVERIFY(m_world->isReady());
}

void TestCloudDiskDialogs::init()
{
    // Has to come before listTopLevel(), which reads the disk simulator that this call creates.
    m_world->reset();
    m_notices = std::make_unique<NoticeRecorder>();
    listTopLevel();
}

void TestCloudDiskDialogs::cleanup()
{
    m_notices.reset();
    m_store.reset();
}

// Leaves the tree as if the page had listed its top level: both folders are marked as loaded and
// the rows are in place.
void TestCloudDiskDialogs::listTopLevel()
{
    m_store = std::make_unique<ResourceStore>();
    m_root = m_store->newFolder(QString(), -1, -1);
    m_store->markLoaded(m_root);
    m_disk = m_store->newFolder("我的云盘", 0, -1);
    insertResourceNode(m_root, m_disk, false);
    m_store->markLoaded(m_disk);
    const QJsonObject reply = m_world->disk().queryCloudList({{"uiId", "1001"}, {"parentId", "0"}, {"page", "1"}, {"rows", "1000"}});
    for (const QJsonValue &row : reply.value("body").toObject().value("rows").toArray())
        m_store->insert(m_disk, ResourceRowReader::read(row.toObject(), ""), false);
}

int TestCloudDiskDialogs::rows(const DialogCloudDiskMove &dialog)
{
    return dialog.findChild<QTableWidget *>("tableWidget")->rowCount();
}

void TestCloudDiskDialogs::doubleClick(DialogCloudDiskMove &dialog, int index)
{
    // Turns a running index into row and column: 14 becomes row 2, column 4. The slot is called by
    // name and has finished when this returns.
    QMetaObject::invokeMethod(&dialog, "on_tableWidget_cellDoubleClicked", Q_ARG(int, index / 5), Q_ARG(int, index % 5));
}

void TestCloudDiskDialogs::moveGridHasFiveCellsARow()
{
    DialogCloudDiskMove dialog(*m_store);
    dialog.setSource(m_disk);
    QCOMPARE(rows(dialog), 3);  // twelve entries: 5, 5 and 2
    auto *table = dialog.findChild<QTableWidget *>("tableWidget");
    // Twelve entries end at index 11, which is row 2, column 1. The cell after it holds no widget.
    QVERIFY(table->cellWidget(2, 1));
    QVERIFY(!table->cellWidget(2, 2));
    QCOMPARE(qobject_cast<WidgetResourceNode *>(table->cellWidget(0, 3))->node(), top("习题集"));
    // Opened on a top-level folder: the invisible root is no way up.
    QVERIFY(dialog.findChild<QPushButton *>("pushButtonParent")->isHidden());
    QVERIFY(dialog.findChild<QLabel *>("labelInfo")->isHidden());
    // An empty folder shows no rows.
    ResourceNode *empty = top("截图");
    // Marked as loaded while it has no children, so the dialog has nothing to fetch and the row
    // count can be checked at once.
    m_store->markLoaded(empty);
    dialog.setSource(empty);
    QCOMPARE(rows(dialog), 0);
}

void TestCloudDiskDialogs::moveDialogWalksFolders()
{
    DialogCloudDiskMove dialog(*m_store);
    dialog.setSource(m_disk);
    doubleClick(dialog, 5);  // a file: nothing
    QCOMPARE(dialog.targetFolder(), m_disk);
    doubleClick(dialog, 14);  // no cell there
    QCOMPARE(dialog.targetFolder(), m_disk);
    doubleClick(dialog, 3);
    // The target changes with the double click itself, before the folder's list has arrived. The
    // entries are waited for below.
    QCOMPARE(dialog.targetFolder(), top("习题集"));
    QVERIFY(!dialog.findChild<QPushButton *>("pushButtonParent")->isHidden());
    QVERIFY(!dialog.findChild<QLabel *>("labelInfo")->isHidden());
    QTRY_COMPARE(CloudDiskWorld::childNames(top("习题集")).size(), 12);
    QCOMPARE(rows(dialog), 3);
    dialog.findChild<QPushButton *>("pushButtonParent")->click();
    QCOMPARE(dialog.targetFolder(), m_disk);
    QVERIFY(dialog.findChild<QLabel *>("labelInfo")->isHidden());
    QVERIFY(dialog.findChild<QPushButton *>("pushButtonParent")->isHidden());
}

void TestCloudDiskDialogs::moveDialogListsAFolderOnce()
{
    DialogCloudDiskMove dialog(*m_store);
    dialog.setSource(m_disk);
    doubleClick(dialog, 0);
    // The first visit has to be complete before going up, or the second one would not test a
    // loaded folder.
    QTRY_VERIFY(top("教案")->isLoaded());
    dialog.findChild<QPushButton *>("pushButtonParent")->click();
    doubleClick(dialog, 0);
    // Checked without waiting: the second visit is filled from the tree, and the request count
    // below stays at one.
    QCOMPARE(rows(dialog), 1);
    QCOMPARE(m_world->requests("queryCloudList").size(), 1);
}

void TestCloudDiskDialogs::moveReplyAfterTheUserWentUp()
{
    DialogCloudDiskMove dialog(*m_store);
    dialog.setSource(m_disk);
    // No event loop runs between this and the click below, so the reply cannot be handled before
    // the user is up again.
    doubleClick(dialog, 3);
    // Up again before the list came: the list fills 习题集, the grid stays on the top.
    dialog.findChild<QPushButton *>("pushButtonParent")->click();
    QTRY_VERIFY(top("习题集")->isLoaded());
    QCOMPARE(CloudDiskWorld::childNames(top("习题集")).size(), 12);
    // The late entries must hang under the folder they were asked for, not under the one now
    // shown.
    QCOMPARE(CloudDiskWorld::child(top("习题集"), "习题01.pdf")->parent, top("习题集"));
    QCOMPARE(dialog.targetFolder(), m_disk);
    QCOMPARE(qobject_cast<WidgetResourceNode *>(dialog.findChild<QTableWidget *>("tableWidget")->cellWidget(0, 0))->node(),
             top("教案"));
}

void TestCloudDiskDialogs::moveReplyAfterTheDialogClosed()
{
    {
        DialogCloudDiskMove dialog(*m_store);
        dialog.setSource(m_disk);
        // The block ends right after this, which destroys the dialog while its request is still
        // under way.
        doubleClick(dialog, 3);
    }
    // The reply finds no receiver: nothing is listed and nothing breaks.
    QTRY_COMPARE(m_world->requests("queryCloudList").size(), 1);
    // Something that must not happen cannot be waited for by a condition, so the reply gets a
    // fixed time to arrive.
    QTest::qWait(100);
    QVERIFY(!top("习题集")->isLoaded());
}

void TestCloudDiskDialogs::moveListingFailureLeavesFolderUnlisted()
{
    // The scripted error answers one request. The second try below reaches the simulator again and
    // succeeds.
    m_world->platform.script("fms", "fileResource", "queryCloudList", FakeReply::json(FakePlatform::errorReply("列表失败")));
    DialogCloudDiskMove dialog(*m_store);
    dialog.setSource(m_disk);
    doubleClick(dialog, 3);
    QTRY_COMPARE(m_notices->last(), QString("列表失败"));
    // A failed listing must not mark the folder as loaded, or it would stay empty and never be
    // asked for again.
    QVERIFY(!top("习题集")->isLoaded());
    doubleClick(dialog, 3);  // the grid still shows the top: a second try asks again
    QTRY_VERIFY(top("习题集")->isLoaded());
    QCOMPARE(m_world->requests("queryCloudList").size(), 2);
}

void TestCloudDiskDialogs::editFillsFromTheNode_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownPrice");
    // Only the last extension is cut off for the field, so the first dot stays in the name.
    QTest::newRow("two dots") << "report.final.pdf" << 12.5 << "report.final" << "12.5";
    QTest::newRow("no dot") << "notes" << 0.0 << "notes" << "0";
    // Six significant digits would turn this price into 1.23457e+06.
    QTest::newRow("large price") << "a.pdf" << 1234567.0 << "a" << "1234567";
    QTest::newRow("seven digits with fen") << "a.pdf" << 12345.67 << "a" << "12345.67";
}

void TestCloudDiskDialogs::editFillsFromTheNode()
{
    QFETCH(QString, fileName);
    QFETCH(double, price);
    QFETCH(QString, shownName);
    QFETCH(QString, shownPrice);
    // A bare node outside the tree is enough, as only its name and price are checked. It is
    // declared before the dialog and so outlives it.
    ResourceNode node;
    node.nfrName = fileName;
    node.nfrPrice = price;
    DialogCloudDiskModify dialog;
    dialog.setResource(m_disk, &node);
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditName")->text(), shownName);
    QCOMPARE(dialog.findChild<QLineEdit *>("lineEditPrice")->text(), shownPrice);
}

void TestCloudDiskDialogs::editCutsTheDescription()
{
    DialogCloudDiskModify dialog;
    dialog.setResource(m_disk, top("分式讲义.docx"));
    auto *description = dialog.findChild<QPlainTextEdit *>("plainTextEditDescription");
    // 150 characters go in and the field cuts them to 100 itself, before anything is saved.
    description->setPlainText(QString(150, QLatin1Char('x')));
    QCOMPARE(description->toPlainText().size(), 100);
}

// Clearing the name of report.pdf names the file ".pdf", and that is what is sent.
void TestCloudDiskDialogs::editSendsTheExtensionAlone()
{
    DialogCloudDiskModify dialog;
    dialog.setResource(m_disk, top("分式讲义.docx"));
    dialog.findChild<QLineEdit *>("lineEditName")->clear();
    dialog.findChild<QPushButton *>("pushButtonConfirm")->click();
    QTRY_COMPARE(m_world->requests("saveOrUpdate").size(), 1);
    QCOMPARE(m_world->requests("saveOrUpdate").first().value("nfrName").toString(), QString(".docx"));
    // An empty name field raises no notice, because the name sent still holds the extension.
    QCOMPARE(m_notices->texts(), QStringList());
}

// Seven digits: six significant digits would show and save 12345.7.
void TestCloudDiskDialogs::editOfTheNameKeepsThePriceToTheFen()
{
    ResourceNode *file = top("分式讲义.docx");
    // Written straight into the node, so the dialog takes the price from the tree and the test
    // does not touch the price field.
    file->nfrPrice = 12345.67;
    DialogCloudDiskModify dialog;
    dialog.setResource(m_disk, file);
    dialog.show();
    dialog.findChild<QLineEdit *>("lineEditName")->setText("新名字");
    dialog.findChild<QPushButton *>("pushButtonConfirm")->click();
    QTRY_COMPARE(m_world->requests("saveOrUpdate").size(), 1);
    QCOMPARE(m_world->requests("saveOrUpdate").first().value("nfrPrice").toString(), QString("12345.67"));
}

void TestCloudDiskDialogs::renameRefusesItsOwnName()
{
    DialogFolderNameModify dialog;
    dialog.setFolder(m_disk, top("教案"));
    auto *field = dialog.findChild<QLineEdit *>("lineEditFolderName");
    // The folder's present name counts as taken, even though the folder itself is the one that has
    // it.
    field->setText("教案");
    dialog.findChild<QPushButton *>("PButtonOk")->click();
    QCOMPARE(m_notices->last(), QString("存在重名的文件或者文件夹！"));
    // Three characters with the blanks but one without them, so the name is below the minimum of
    // two. This refusal also empties the field.
    field->setText(" x ");
    dialog.findChild<QPushButton *>("PButtonOk")->click();
    QCOMPARE(m_notices->last(), QString("文件夹名不能小于2位！"));
    QVERIFY(field->text().isEmpty());
    field->setText("代考资料");
    dialog.findChild<QPushButton *>("PButtonOk")->click();
    QCOMPARE(m_notices->last(), QString("文件夹名称非法，请检查！"));
    // Unlike the name that was too short, this one stays in the field for the user to correct.
    QCOMPARE(field->text(), QString("代考资料"));
    QVERIFY(m_world->requests("saveOrUpdate").isEmpty());
}

void TestCloudDiskDialogs::failedSaveKeepsNodeAndCloses_data()
{
    QTest::addColumn<bool>("isRename");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // A refusal is a regular JSON answer, and its own message is shown. With status 500 there is
    // no message to show, and each dialog has its own fixed text.
    QTest::newRow("edit refused") << false << FakeReply::json(FakePlatform::errorReply("保存失败")) << "保存失败";
    QTest::newRow("edit without answer") << false << FakeReply::status(500) << "请求失败！";
    QTest::newRow("rename refused") << true << FakeReply::json(FakePlatform::errorReply("重命名失败")) << "重命名失败";
    QTest::newRow("rename without answer") << true << FakeReply::status(500) << "网络异常，请求失败！";
}

// A failed save says why and still ends the dialog as accepted (the page lists the
// folder again); the node keeps its name. The button stays usable while the request
// runs: a second click sends the request again.
void TestCloudDiskDialogs::failedSaveKeepsNodeAndCloses()
{
    QFETCH(bool, isRename);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    // Scripted for two requests, because the test clicks twice and both have to fail.
    m_world->platform.script("fms", "fileResource", "saveOrUpdate", reply, 2);
    ResourceNode *node = top(isRename ? "教案" : "分式讲义.docx");
    const QString name = node->nfrName;
    // The two dialogs share only QDialog here. Each branch does the work that needs its own type
    // before handing the dialog over.
    std::unique_ptr<QDialog> dialog;
    QPushButton *confirm = nullptr;
    if (isRename) {
        auto *rename = new DialogFolderNameModify;
        rename->setFolder(m_disk, node);
        rename->findChild<QLineEdit *>("lineEditFolderName")->setText("教案二");
        confirm = rename->findChild<QPushButton *>("PButtonOk");
        dialog.reset(rename);
    } else {
        auto *edit = new DialogCloudDiskModify;
        edit->setResource(m_disk, node);
        edit->findChild<QLineEdit *>("lineEditName")->setText("新名字");
        confirm = edit->findChild<QPushButton *>("pushButtonConfirm");
        dialog.reset(edit);
    }
    // Shown first, so that the check at the end proves the dialog has closed.
    dialog->show();
    confirm->click();
    QVERIFY(confirm->isEnabled());
    // No event loop has run since the first click, so its reply cannot have closed the dialog yet.
    confirm->click();
    QTRY_COMPARE(m_world->requests("saveOrUpdate").size(), 2);
    // value(0) gives an empty string while there is no notice, so the polling does not read past
    // the end of the list.
    QTRY_COMPARE(m_notices->texts().value(0), notice);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    // The node would take the new name only after a successful save.
    QCOMPARE(node->nfrName, name);
}

KUVO_TEST_MAIN(TestCloudDiskDialogs)
#include "tst_CloudDiskDialogs.moc"
