/*
 * Drives FormCloudDisk through its public calls and its buttons, and checks the rows on show, the
 * resource tree behind them and the requests that reached the simulated platform. One
 * CloudDiskWorld serves the whole class and is reset before each test, while the page and the
 * notice recorder are made anew. Opening a folder sends queryCloudList, the reply fills the
 * folder's node in the tree, and the page shows ten of its rows at a time. Replies arrive through
 * the event loop, so tests wait with QTRY macros for a reply and compare at once where the tree
 * already holds the answer. Many tests count requests to tell a new listing from a folder taken
 * from the tree.
 */
#include "CloudDiskWorld.h"
#include "NoticeRecorder.h"

#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

// Lets a FakeReply be a column of a data table, as failedListLeavesTreeUnchanged_data() uses it.
Q_DECLARE_METATYPE(FakeReply)

// The cloud-disk page driven as the home window drives it, against the simulator's disk:
// views, listing, paging and moving between folders.
class TestFormCloudDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ownDiskListsTopLevelInPlatformOrder();
    void pagesTenRowsAtATime();
    void pageBarShowsTheBlockOfTheCurrentPage_data();
    void pageBarShowsTheBlockOfTheCurrentPage();
    void emptyFolderHidesPageBarAndRows();
    void movesBetweenFolders();
    void refreshListsTheFolderAgain();
    void liveFoldersAreListedEveryTime();
    void saleViewMarksBoughtRows();
    void courseViewListsARowOfBothListsOnce();
    void anotherUsersViewsThroughLoadList();
    void failedListLeavesTreeUnchanged_data();
    void failedListLeavesTreeUnchanged();
    void lateListReplyFillsItsOwnFolder();
    void diskChangeReadsTheOwnBalanceAgain();
    void convertingRowsHoldThePaging();

private:
    void showOwnDisk();
    QAbstractButton *button(const QString &name) const;
    QString labelText(const QString &name) const;
    void clickFolder(const QString &name);
    QList<int> visiblePageNumbers() const;
    // The last authorised list asked for.
    QJsonObject authorisedList() const;

    // Shared by all tests; its recorded requests and disk changes last until the next reset().
    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<FormCloudDisk> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
};

void TestFormCloudDisk::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
}

void TestFormCloudDisk::init()
{
    // Comes before the page is built, so that the request counts in a test start with this page.
    m_world->reset();
    // Made before the page and released after it in cleanup(), so it is there for the page's whole
    // life.
    m_notices = std::make_unique<NoticeRecorder>();
    m_page = std::make_unique<FormCloudDisk>();
    m_page->resize(1190, 670);
    m_page->show();
}

void TestFormCloudDisk::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

// Looks the button up by its object name in the form. The callers use the result unchecked, so a
// button renamed in the form has to be renamed here as well.
QAbstractButton *TestFormCloudDisk::button(const QString &name) const
{
    return m_page->findChild<QAbstractButton *>(name);
}

QString TestFormCloudDisk::labelText(const QString &name) const
{
    return m_page->findChild<QLabel *>(name)->text();
}

// Returns once the top folder's list has arrived, so the tests can read rows and click folders
// straight afterwards. A folder listed as empty counts as loaded too, which
// emptyFolderHidesPageBarAndRows() relies on.
void TestFormCloudDisk::showOwnDisk()
{
    m_page->showList(FormCloudDisk::MyDisk, true);
    QTRY_VERIFY(m_page->currentFolder()->isLoaded());
}

// Finds only rows of the page on show: with the standard disk "名师示范课" is on page 2 and can't be
// clicked from page 1. It does not wait for the folder's list; that is left to the caller.
void TestFormCloudDisk::clickFolder(const QString &name)
{
    for (WidgetCloudResourceItem *row : CloudDiskWorld::shownRows(*m_page)) {
        if (row->nodeName() == name) {
            row->findChild<QPushButton *>("pushButtonName")->click();
            // Opening a folder changes the rows on show, so no row pointer is used after the
            // click.
            return;
        }
    }
    QFAIL(qPrintable("no row " + name));
}

QList<int> TestFormCloudDisk::visiblePageNumbers() const
{
    QList<int> numbers;
    for (int i = 1; i <= 10; ++i) {
        // The object name gives the button's position, 1 to 10, and its text gives the page
        // number. On page 12 the button pushButton_1page reads 11.
        QAbstractButton *number = button(QStringLiteral("pushButton_%1page").arg(i));
        if (!number->isHidden())
            numbers << number->text().toInt();
    }
    return numbers;
}

// A course view sends a folder list and an authorised list in no fixed order, so the last request
// overall may be the wrong one. Only requests with isEmpower "1" are considered, and the result is
// empty if there are none.
QJsonObject TestFormCloudDisk::authorisedList() const
{
    QJsonObject last;
    for (const QJsonObject &list : m_world->requests("queryCloudList")) {
        if (list.value("isEmpower").toString() == "1")
            last = list;
    }
    return last;
}

void TestFormCloudDisk::ownDiskListsTopLevelInPlatformOrder()
{
    showOwnDisk();
    const QList<QJsonObject> lists = m_world->requests("queryCloudList");
    QCOMPARE(lists.size(), 1);
    // Compares the whole parameter object, so an added parameter fails as well as a changed one.
    // The page asks for up to 1000 rows in one request and splits them into pages of ten itself.
    QCOMPARE(lists.first(), (QJsonObject{{"uiId", "1001"}, {"parentId", "0"}, {"transfromFlag", "1"},
                                         {"page", "1"}, {"rows", "1000"}}));
    // Counts the whole folder and not the page on show: 12 entries make 2 pages, and the two
    // entries missing from the names below are the ones pagesTenRowsAtATime() finds on page 2.
    QCOMPARE(labelText("labelTotalItem"), QString("12"));
    QCOMPARE(labelText("labelPageCount"), QString("2"));
    QCOMPARE(CloudDiskWorld::shownNames(*m_page),
             (QStringList{"教案", "录像", "截图", "习题集", "因式分解讲义.pdf", "分式讲义.docx", "课堂课件.pptx",
                          "黑板照片.png", "听力练习.mp3", "例题讲解.mp4"}));
}

void TestFormCloudDisk::pagesTenRowsAtATime()
{
    showOwnDisk();
    button("pushButtonNextPage")->click();
    QCOMPARE(m_page->currentPage(), 2);
    QCOMPARE(CloudDiskWorld::shownNames(*m_page), (QStringList{"名师示范课", "资料包.zip"}));
    // Page 2 is the last one, so another step forward stays there. The empty notice list at the
    // end shows that this happens without a message.
    button("pushButtonNextPage")->click();
    QCOMPARE(m_page->currentPage(), 2);
    button("pushButtonFirstPage")->click();
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), 10);
    button("pushButton_2page")->click();
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), 2);
    QVERIFY(m_notices->texts().isEmpty());
}

void TestFormCloudDisk::pageBarShowsTheBlockOfTheCurrentPage_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<int>("rows");
    QList<int> eleventhBlock;
    for (int n = 11; n <= 20; ++n)
        eleventhBlock << n;
    // The bar shows blocks of ten pages: 1000 entries make 100 pages, and page 12 lies in the
    // block 11 to 20.
    QTest::newRow("1000 entries, page 12") << 1000 << 12 << eleventhBlock << 10;
    // The last page of a block still belongs to it; the bar moves on to 21 only with the next
    // page.
    QTest::newRow("1000 entries, page 20") << 1000 << 20 << eleventhBlock << 10;
    QTest::newRow("23 pages, page 21") << 225 << 21 << QList<int>{21, 22, 23} << 10;
    // 225 entries fill 22 pages and leave 5 for page 23, so the last block has three numbers and
    // the last page five rows.
    QTest::newRow("23 pages, last page") << 225 << 23 << QList<int>{21, 22, 23} << 5;
    // A full page must not bring an empty second one with it.
    QTest::newRow("exactly ten") << 10 << 1 << QList<int>{1} << 10;
    QTest::newRow("eleven, second page") << 11 << 2 << QList<int>{1, 2} << 1;
}

void TestFormCloudDisk::pageBarShowsTheBlockOfTheCurrentPage()
{
    QFETCH(int, entries);
    QFETCH(int, page);
    QFETCH(QList<int>, numbers);
    QFETCH(int, rows);
    QJsonArray listed;
    // The names count from 0 in list order, so page p starts at entry 10 * (p - 1): page 12 begins
    // with f110.pdf.
    for (int i = 0; i < entries; ++i)
        listed.append(QJsonObject{{"nfrId", 9000 + i}, {"nrfParentId", 0}, {"nfrType", 4},
                                  {"nfrName", QStringLiteral("f%1.pdf").arg(i)}});
    // Set before the page asks for its first list, so the scripted rows take the place of the
    // simulator's disk.
    m_world->platform.script("fms", "fileResource", "queryCloudList",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", listed}})));
    showOwnDisk();
    // Jumps to the end and back first, so the walk starts from page 1 with a bar that has already
    // shown the last block.
    button("pushButtonLastPage")->click();
    button("pushButtonFirstPage")->click();
    // Walks there as a user would: next page by next page.
    while (m_page->currentPage() < page)
        button("pushButtonNextPage")->click();
    QCOMPARE(visiblePageNumbers(), numbers);
    // Turns a page number into a button position: page 12 in the block from 11 gives 12 - 11 + 1 =
    // 2, so pushButton_2page must be the checked one.
    const int checked = page - numbers.first() + 1;
    QVERIFY(button(QStringLiteral("pushButton_%1page").arg(checked))->isChecked());
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), rows);
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).first(), QStringLiteral("f%1.pdf").arg(10 * (page - 1)));
}

void TestFormCloudDisk::emptyFolderHidesPageBarAndRows()
{
    m_world->platform.script("fms", "fileResource", "queryCloudList",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}})));
    showOwnDisk();
    QCOMPARE(labelText("labelTotalItem"), QString("0"));
    QCOMPARE(labelText("labelPageCount"), QString("0"));
    QVERIFY(m_page->findChild<QWidget *>("widgetPageNumber")->isHidden());
    QVERIFY(CloudDiskWorld::shownRows(*m_page).isEmpty());
    // With no entries the current page is 0, in step with the page count of 0 above.
    QCOMPARE(m_page->currentPage(), 0);
}

void TestFormCloudDisk::movesBetweenFolders()
{
    showOwnDisk();
    // Kept as a pointer so that later comparisons show the page returns to the same node, not to a
    // new one with equal content.
    ResourceNode *top = m_page->currentFolder();
    button("pushButtonPrevStep")->click();
    button("pushButtonNextStep")->click();
    QCOMPARE(m_page->currentFolder(), top);  // no step back yet, and none at a view root

    clickFolder("教案");
    QTRY_COMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"第一单元"});
    clickFolder("第一单元");
    QTRY_COMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"因式分解练习.pdf"});
    ResourceNode *unit = m_page->currentFolder();
    // The list is asked for by the id of the folder just opened, here "第一单元".
    QCOMPARE(m_world->requests("queryCloudList").last().value("parentId").toString(), QString("4010"));

    // Forgets the lists loaded so far, so that the check at the end covers only the moves that
    // follow.
    m_world->platform.clearRequests();
    button("pushButtonPrevStep")->click();
    // Compared without waiting: the folder above is still in the tree, so its rows appear within
    // the click.
    QCOMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"第一单元"});
    button("pushButtonNextStep")->click();
    QCOMPARE(m_page->currentFolder(), unit);
    button("pushButtonNextStep")->click();
    QCOMPARE(m_page->currentFolder(), unit);  // the forward folder stays set
    // Leads from two levels down to the root of the view in one step.
    button("pushButtonRoot")->click();
    QCOMPARE(m_page->currentFolder(), top);
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), 10);
    QVERIFY(m_world->requests("queryCloudList").isEmpty());  // every folder came from the tree
}

void TestFormCloudDisk::refreshListsTheFolderAgain()
{
    showOwnDisk();
    // Deletes on the simulated disk without telling the page, so only a new list can show the
    // change.
    m_world->disk().batchDeleteFile({{"nfrIds", "4208"}, {"flag", "1"}});
    button("pushButtonRefresh")->click();
    // The rows stay while the list comes.
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), 10);
    QTRY_COMPARE(labelText("labelTotalItem"), QString("11"));
    // One list from opening the disk and one from the refresh.
    QCOMPARE(m_world->requests("queryCloudList").size(), 2);
    // Looks in the tree and not at the rows: "资料包.zip" was on page 2, so its absence from page 1
    // would prove nothing.
    QVERIFY(!CloudDiskWorld::childNames(m_page->currentFolder()).contains("资料包.zip"));
}

void TestFormCloudDisk::liveFoldersAreListedEveryTime()
{
    showOwnDisk();
    clickFolder("录像");
    QTRY_COMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"第一课录像.mp4"});
    button("pushButtonPrevStep")->click();
    clickFolder("录像");
    // The top folder, the first opening and the second opening make three lists, although "录像" was
    // already in the tree.
    QTRY_COMPARE(m_world->requests("queryCloudList").size(), 3);
    QTRY_VERIFY(m_page->currentFolder()->isLoaded());
    // Any other folder is listed once.
    button("pushButtonPrevStep")->click();
    clickFolder("教案");
    QTRY_COMPARE(CloudDiskWorld::shownNames(*m_page), QStringList{"第一单元"});
    button("pushButtonPrevStep")->click();
    clickFolder("教案");
    // Only the first opening of "教案" added a request, the fourth; the second one is served from
    // the tree.
    QCOMPARE(m_world->requests("queryCloudList").size(), 4);
}

void TestFormCloudDisk::saleViewMarksBoughtRows()
{
    g_nUserId = 1002;
    // Here the viewer is 1002 and the disk belongs to 1001. The first argument is the course, -1
    // for a view without one.
    m_page->setContext(-1, 1001, QString(), false, false, true, false);
    m_page->loadList(FormCloudDisk::TeacherCarriage, 1001, false);
    QTRY_VERIFY(m_page->currentFolder()->isLoaded());
    const QJsonObject list = m_world->requests("queryCloudList").first();
    // The owner goes out as uiId and the logged-in user as myUiId; swapping them would ask for the
    // viewer's own disk.
    QCOMPARE(list.value("uiId").toString(), QString("1001"));
    QCOMPARE(list.value("myUiId").toString(), QString("1002"));
    QCOMPARE(list.value("isGrant").toString(), QString("1"));
    QVERIFY(CloudDiskWorld::child(m_page->currentFolder(), "因式分解讲义.pdf")->bought);
    // The counterpart to the row above: the mark must follow the single row and not the whole
    // view.
    QVERIFY(!CloudDiskWorld::child(m_page->currentFolder(), "课堂课件.pptx")->bought);
    QVERIFY(m_page->findChild<QWidget *>("stackedWidgetOperation")->isHidden());
    // Another owner's balance is asked for.
    QTRY_VERIFY([this] {
        // Held in a local list so that begin() and end() belong to the same container.
        const QList<FakeRequest> sent = m_world->platform.requests();
        return std::any_of(sent.begin(), sent.end(), [](const FakeRequest &r) {
            return r.method == "queryDetailByUiId" && r.params.value("uiId").toString() == "1001";
        });
    }());
}

void TestFormCloudDisk::courseViewListsARowOfBothListsOnce()
{
    // A folder authorised to the course comes with the folder list and the authorised list.
    m_world->disk().grantCloud({{"nfrIds", "4001"}, {"flag", "1"}, {"ciId", "2001"}, {"ccStatus", "1"}});
    m_page->showList(FormCloudDisk::Authorized, true);
    QTRY_COMPARE(m_world->requests("queryCloudList").size(), 2);
    // Four folders and two files make six. Without the merge the granted folder would count twice
    // and the total would be 7.
    QTRY_COMPARE(labelText("labelTotalItem"), QString("6"));
    // The two replies may come in either order; each row shows once.
    QStringList shown = CloudDiskWorld::shownNames(*m_page);
    // Both sides are sorted because the order of the rows depends on which reply came first.
    shown.sort();
    QStringList expected{"教案", "录像", "截图", "习题集", "因式分解讲义.pdf", "听力练习.mp3"};
    expected.sort();
    QCOMPARE(shown, expected);
    QVERIFY(m_world->requests("queryCloudList")
                .contains(QJsonObject{{"uiId", "1001"}, {"parentId", "0"}, {"nfrType", "1"}, {"page", "1"}, {"rows", "1000"}}));
    QCOMPARE(authorisedList().value("ciId").toString(), QString("2001"));

    auto *courses = m_page->findChild<QComboBox *>("comboBoxMyCourse");
    QCOMPARE(courses->count(), 2);
    courses->setCurrentIndex(1);
    // The other course asks for both of its lists again, two more on top of the first two.
    QTRY_COMPARE(m_world->requests("queryCloudList").size(), 4);
    QCOMPARE(authorisedList().value("ciId").toString(), QString("2002"));
    QTRY_VERIFY(CloudDiskWorld::shownNames(*m_page).contains("课堂课件.pptx"));
    // Back on the first course its six rows are there at once and the request count stays at 4, so
    // the rows of a course are kept while another one is on show.
    courses->setCurrentIndex(0);
    QCOMPARE(CloudDiskWorld::shownNames(*m_page).size(), 6);
    QCOMPARE(m_world->requests("queryCloudList").size(), 4);
}

void TestFormCloudDisk::anotherUsersViewsThroughLoadList()
{
    g_nUserId = 1002;
    m_page->setContext(2001, 1001, "2,3,4", false, false, true, false);
    m_page->loadList(FormCloudDisk::TeacherAuthorized, 1001, false);
    QTRY_COMPARE(m_world->requests("queryCloudList").size(), 2);
    QTRY_VERIFY(m_page->currentFolder()->isLoaded());
    const QJsonObject authorised = authorisedList();
    // The type filter given to setContext() is passed on unchanged with the authorised list.
    QCOMPARE(authorised.value("nfrType").toString(), QString("2,3,4"));
    QCOMPARE(authorised.value("ciId").toString(), QString("2001"));
    QCOMPARE(authorised.value("uiId").toString(), QString("1001"));
    // This file comes with the authorised list, so once it is on show that reply has arrived and
    // the check for the missing mp3 below means something. The mp3 does belong to course 2001, as
    // the course view shows, but its type is not in "2,3,4".
    QTRY_VERIFY(CloudDiskWorld::shownNames(*m_page).contains("因式分解讲义.pdf"));
    QVERIFY(!CloudDiskWorld::shownNames(*m_page).contains("听力练习.mp3"));
    QCOMPARE(m_page->currentType(), int(FormCloudDisk::TeacherAuthorized));
}

void TestFormCloudDisk::failedListLeavesTreeUnchanged_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // A refusal shows the platform's own text, while a failed HTTP request shows the page's
    // general network message.
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("服务繁忙")) << "服务繁忙";
    QTest::newRow("no answer") << FakeReply::status(500) << "网络异常，请求失败！";
}

void TestFormCloudDisk::failedListLeavesTreeUnchanged()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    showOwnDisk();
    // Scripted only after the top folder has loaded, so the failure hits the list of the folder
    // clicked next.
    m_world->platform.script("fms", "fileResource", "queryCloudList", reply);
    clickFolder("习题集");
    QTRY_COMPARE(m_notices->last(), notice);
    // The page has already moved to the clicked folder, which stays unloaded, while the rows on
    // show are still those of the folder above.
    QVERIFY(!m_page->currentFolder()->isLoaded());
    QVERIFY(CloudDiskWorld::shownNames(*m_page).contains("习题集"));
}

void TestFormCloudDisk::lateListReplyFillsItsOwnFolder()
{
    showOwnDisk();
    ResourceNode *top = m_page->currentFolder();
    clickFolder("习题集");
    // Read straight after the click: the current folder changes at once and does not wait for the
    // list.
    ResourceNode *exercises = m_page->currentFolder();
    // Before the list arrives the folder above is dropped by the change event and the
    // user goes back up: the reply still fills the folder it was asked for.
    m_page->slot_clouddisk_changed(0);
    button("pushButtonPrevStep")->click();
    // children is null until a list has arrived, so the null case counts as 0 while waiting.
    QTRY_COMPARE(exercises->children ? exercises->children->size() : 0, 12);
    QCOMPARE(m_page->currentFolder(), top);
    QVERIFY(!top->isLoaded());
    // The twelve new entries belong to another folder, and the current one has lost its list, so
    // nothing may be on show.
    QVERIFY(CloudDiskWorld::shownRows(*m_page).isEmpty());
}

// The chat event 404: the folder is listed anew when next opened, and the user's own
// balance is read again (a purchase on the disk may have changed it).
void TestFormCloudDisk::diskChangeReadsTheOwnBalanceAgain()
{
    showOwnDisk();
    ResourceNode *top = m_page->currentFolder();
    // Drops the requests sent while opening the page, so that the count below covers only what the
    // event caused.
    m_world->platform.clearRequests();
    // A marker value that the wait below can tell from a balance that has been read.
    g_dBalance = -1;
    m_page->slot_clouddisk_changed(top->nfrId);
    // The list is dropped within the call itself, before any reply.
    QVERIFY(!top->isLoaded());
    QTRY_VERIFY(g_dBalance >= 0);
    QList<QJsonObject> asked;
    for (const FakeRequest &request : m_world->platform.requests()) {
        if (request.service == "organization" && request.method == "queryDetailByUiId")
            asked << request.params;
    }
    // One event must lead to exactly one balance query.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value("uiId").toString(), QString::number(g_nUserId));
}

void TestFormCloudDisk::convertingRowsHoldThePaging()
{
    showOwnDisk();
    ResourceNode *node = m_page->currentFolder()->children->first();
    m_page->slot_is_file_transforming(node, true);
    // The same row is reported twice on purpose: the page counts start reports and not different
    // rows, so it now takes two end reports to free the paging.
    m_page->slot_is_file_transforming(node, true);
    // The next-page button still reacts and explains itself with a notice, whereas the numbered
    // buttons are disabled.
    button("pushButtonNextPage")->click();
    QCOMPARE(m_notices->last(), QString("文件正在转换中，暂时无法进行翻页操作！"));
    QCOMPARE(m_page->currentPage(), 1);
    QVERIFY(!button("pushButton_2page")->isEnabled());
    m_page->slot_is_file_transforming(node, false);
    // One of the two conversions is still open, so the count is 1 and paging stays locked.
    QVERIFY(!button("pushButton_2page")->isEnabled());
    m_page->slot_is_file_transforming(node, false);
    m_page->slot_is_file_transforming(node, false);  // a stray end report does not go below 0
    QVERIFY(button("pushButton_2page")->isEnabled());
    // Shows that the count really stopped at 0: had the stray report taken it to -1, this start
    // would only bring it back to 0 and the button would stay enabled.
    m_page->slot_is_file_transforming(node, true);
    QVERIFY(!button("pushButton_2page")->isEnabled());
    m_page->slot_is_file_transforming(node, false);
    // With the count back at 0 the same click that was refused above turns the page.
    button("pushButtonNextPage")->click();
    QCOMPARE(m_page->currentPage(), 2);
}

KUVO_TEST_MAIN(TestFormCloudDisk)
#include "tst_FormCloudDisk.moc"
