/*
 * Checks the rules behind the page without opening it: what stops an operation, which names and
 * prices are accepted, how lists divide into pages and how yuan text becomes fen. Each rule runs
 * from a table of inputs. The refusal and name checks return a notice text, and an empty text
 * means that nothing stands in the way. The name checks share one small folder, built by hand at
 * the start and only read afterwards, so the rows do not depend on their order.
 */
#include "CloudDiskWorld.h"

#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"
#include "core/ListPaging.h"
#include "core/Money.h"

#include "TestMain.h"

// The checks of the cloud-disk page and its dialogs, the paging arithmetic and amounts
// of money.
class TestCloudDiskRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void operationRefusal_data();
    void operationRefusal();
    void folderName_data();
    void folderName();
    void edit_data();
    void edit();
    void paging_data();
    void paging();
    void money_data();
    void money();

private:
    std::unique_ptr<CloudDiskWorld> m_world;  // for the platform's sensitive words
    ResourceStore m_store;
    ResourceNode *m_folder = nullptr;         // holds "Plans", "report.pdf" and "notes.pdf"
};

void TestCloudDiskRules::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    m_folder = m_store.newFolder("top", 0, -1);
    // No listing reply will fill this folder, so it is marked as loaded by hand.
    m_store.markLoaded(m_folder);
    m_store.insert(m_folder, ResourceRowReader::read({{"nfrId", 1}, {"nfrType", 1}, {"nfrName", "Plans"}}, ""), false);
    m_store.insert(m_folder, ResourceRowReader::read({{"nfrId", 2}, {"nfrType", 4}, {"nfrName", "report.pdf"}}, ""), false);
    m_store.insert(m_folder, ResourceRowReader::read({{"nfrId", 3}, {"nfrType", 4}, {"nfrName", "notes.pdf"}}, ""), false);
}

void TestCloudDiskRules::operationRefusal_data()
{
    QTest::addColumn<int>("guards");
    QTest::addColumn<bool>("classStarted");
    QTest::addColumn<int>("converting");
    QTest::addColumn<bool>("anyMarked");
    QTest::addColumn<QString>("refusal");
    // The guards are bits joined with |, and a condition counts only if its bit is set: upload
    // passes with three rows converting and nothing marked because it asks for ClassStarted alone.
    const int all = CloudDiskRules::ClassStarted | CloudDiskRules::Converting | CloudDiskRules::NothingMarked;
    const int twoGuards = CloudDiskRules::ClassStarted | CloudDiskRules::Converting;
    // All three conditions hold here; the notice must be that of the class, then of conversion,
    // then of the missing mark, as the rows below drop them one by one.
    QTest::newRow("class started comes first") << all << true << 2 << false << "已开课不允许操作云盘！";
    QTest::newRow("converting before nothing marked") << all << false << 1 << false << "文件正在转换中，暂时无法进行翻页操作！";
    QTest::newRow("nothing marked") << all << false << 0 << false << "请选择文件或文件夹!";
    QTest::newRow("all clear") << all << false << 0 << true << "";
    QTest::newRow("new folder does not need a mark") << twoGuards << false << 0 << false << "";
    // The cast matters: a cell must have exactly the type of its column, and a bare enumerator is
    // not an int.
    QTest::newRow("upload only waits for the class") << int(CloudDiskRules::ClassStarted) << false << 3 << false << "";
    QTest::newRow("upload during the class") << int(CloudDiskRules::ClassStarted) << true << 0 << true << "已开课不允许操作云盘！";
}

void TestCloudDiskRules::operationRefusal()
{
    QFETCH(int, guards);
    QFETCH(bool, classStarted);
    QFETCH(int, converting);
    QFETCH(bool, anyMarked);
    QFETCH(QString, refusal);
    QCOMPARE(CloudDiskRules::operationRefusal(guards, classStarted, converting, anyMarked), refusal);
    // Paging asks for the number of conversions alone, so the rows above with 0, 1, 2 and 3 serve
    // for it too.
    QCOMPARE(CloudDiskRules::pagingRefusal(converting),
             converting == 0 ? QString() : QString("文件正在转换中，暂时无法进行翻页操作！"));
}

void TestCloudDiskRules::folderName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::newRow("one character") << "a" << "short";
    QTest::newRow("one character in blanks") << "  a  " << "short";
    QTest::newRow("two characters") << "ab" << "";
    QTest::newRow("a sibling's name") << "Plans" << "存在重名的文件或者文件夹！";
    QTest::newRow("a sibling's name in blanks") << " Plans " << "存在重名的文件或者文件夹！";
    // Names are compared with letter case, so plans may stand beside Plans.
    QTest::newRow("other letter case") << "plans" << "";
    QTest::newRow("a file's name") << "report.pdf" << "存在重名的文件或者文件夹！";
    QTest::newRow("sensitive word") << "代考资料" << "sensitive";
}

void TestCloudDiskRules::folderName()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    // The texts for a short and a sensitive name come from the caller, so "short" and "sensitive"
    // suffice here; the text for a duplicate belongs to the rule.
    QCOMPARE(CloudDiskRules::folderNameProblem(m_folder, typed, "short", "sensitive"), problem);
}

void TestCloudDiskRules::edit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("problem");
    // The name is compared with the extension joined on. "report" gives report.pdf, the edited
    // file itself, which is no duplicate.
    QTest::newRow("unchanged") << "report" << "d" << "0" << "";
    // The extension alone is a name: ".pdf" is sent.
    QTest::newRow("nothing before the extension") << "" << "d" << "0" << "";
    QTest::newRow("blanks before the extension") << "   " << "d" << "0" << "";
    QTest::newRow("a sibling's name") << "notes" << "d" << "0" << "存在重名的文件或者文件夹！";
    // "Plans" becomes Plans.pdf, which differs from the folder Plans, whereas "notes" above meets
    // notes.pdf.
    QTest::newRow("a folder's name before the extension") << "Plans" << "d" << "0" << "";
    QTest::newRow("other letter case runs the check") << "Report" << "d" << "0" << "";
    QTest::newRow("sensitive name") << "外挂" << "d" << "0" << "资源名称非法，请检查！";
    // From here on the name is a free one, so that the later checks are reached.
    QTest::newRow("no description") << "r2" << "  " << "0" << "请填写资源介绍";
    QTest::newRow("sensitive description") << "r2" << "赌博" << "0" << "资源介绍内容非法，请检查！";
    QTest::newRow("no price") << "r2" << "d" << " " << "请填写上架价格";
    QTest::newRow("two decimals") << "r2" << "d" << "12.55" << "";
    QTest::newRow("highest price") << "r2" << "d" << "99999" << "";
    QTest::newRow("negative price") << "r2" << "d" << "-5" << "资源价格范围0~99999，请重新设置！";
    QTest::newRow("letters") << "r2" << "d" << "abc" << "资源价格范围0~99999，请重新设置！";
    QTest::newRow("three decimals") << "r2" << "d" << "1.005" << "资源价格范围0~99999，请重新设置！";
    QTest::newRow("above the highest") << "r2" << "d" << "99999.01" << "资源价格范围0~99999，请重新设置！";
}

void TestCloudDiskRules::edit()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QString, problem);
    ResourceNode *file = findResourceNode(m_folder, 2);
    QCOMPARE(CloudDiskRules::editProblem(m_folder, file, name, ".pdf", description, price), problem);
    // A file without extension has no name left when the field is blank.
    if (name.trimmed().isEmpty())
        QCOMPARE(CloudDiskRules::editProblem(m_folder, file, name, "", description, price), QString("请填写资源名称"));
}

void TestCloudDiskRules::paging_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blockStart");
    QTest::newRow("empty") << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("exactly one page") << 10 << 1 << 1 << 10 << 1;
    // Eleven entries need two pages, and the second holds the one left over.
    QTest::newRow("one past a page") << 11 << 2 << 2 << 1 << 1;
    // Blocks hold ten pages: pages 11 to 20 share the start 11, and page 21 opens the next block.
    QTest::newRow("1000 entries, page 12") << 1000 << 12 << 100 << 10 << 11;
    QTest::newRow("page 20 still in its block") << 1000 << 20 << 100 << 10 << 11;
    QTest::newRow("page 21 starts a block") << 225 << 21 << 23 << 10 << 21;
}

void TestCloudDiskRules::paging()
{
    QFETCH(int, items);
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(int, rows);
    QFETCH(int, blockStart);
    const ListPaging paging(10, 10);
    QCOMPARE(paging.pageCount(items), pages);
    QCOMPARE(paging.rowsOn(page, items), rows);
    QCOMPARE(paging.blockStart(page), blockStart);
}

void TestCloudDiskRules::money_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Amounts are held as whole fen, a hundred to the yuan: "12.5" is 1250 and goes back to "12.5"
    // without a padded zero.
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("sent");
    QTest::newRow("whole") << "10" << true << qint64(1000) << "10";
    QTest::newRow("one decimal") << "12.5" << true << qint64(1250) << "12.5";
    QTest::newRow("cents") << " 0.05 " << true << qint64(5) << "0.05";
    QTest::newRow("zero") << "0" << true << qint64(0) << "0";
    QTest::newRow("the highest") << "99999" << true << qint64(9999900) << "99999";
    QTest::newRow("above") << "100000" << false << qint64(0) << "";
    QTest::newRow("sign") << "+1" << false << qint64(0) << "";
    QTest::newRow("exponent") << "1e3" << false << qint64(0) << "";
    QTest::newRow("bare dot") << "1." << false << qint64(0) << "";
    // More digits than 64 bits can hold: the text must be refused, not wrap round to a small
    // amount.
    QTest::newRow("huge") << "99999999999999999999" << false << qint64(0) << "";
}

void TestCloudDiskRules::money()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, fen);
    QFETCH(QString, sent);
    // No valid row expects -1, so a parse that reports success without storing a result is
    // noticed.
    qint64 parsed = -1;
    QCOMPARE(Money::parseYuan(text, CloudDiskRules::kMaxPriceFen, &parsed), valid);
    if (valid) {
        QCOMPARE(parsed, fen);
        QCOMPARE(Money::yuanText(parsed), sent);
    }
}

KUVO_TEST_MAIN(TestCloudDiskRules)
#include "tst_CloudDiskRules.moc"
