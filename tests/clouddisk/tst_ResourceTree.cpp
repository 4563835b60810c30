/*
 * Runs the widget-free half of the cloud disk: JSON rows become nodes through
 * ResourceRowReader::read, a ResourceStore hangs them under their folder, and free functions find,
 * move, detach and name-check them. The row helpers at the top build the JSON the server would
 * send. The Tree fixture pushes such rows through a store, and tests that need a tree make their
 * own, so no state passes from one to the next. Order matters inside the fixture: a folder has to
 * be in the tree and marked loaded before a row can go under it.
 */
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The reader puts this host in front of a stored path to form playUrl. The expected addresses in
// readsRow_data spell it out again, so the two change together.
const QString kFdfs = QStringLiteral("127.0.0.1:9000");

// The parent key begins with nrf while the other keys begin with nfr, and the node field
// nrfParentId has the same spelling. A row without a name is named by its id, so rows of different
// ids do not share a name by accident.
QJsonObject row(int id, int parentId, int type, const QString &time, const QString &name = QString())
{
    return QJsonObject{{"nfrId", id}, {"nrfParentId", parentId}, {"nfrType", type},
                       {"updateTime", time}, {"nfrName", name.isEmpty() ? QString::number(id) : name}};
}

// A platform video carries this JSON as text inside nfrFdfsPath, so the helper returns a string
// and not an object.
QString playInfo(const QJsonArray &infos)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"PlayInfoList", QJsonObject{{"PlayInfo", infos}}}})
                                 .toJson(QJsonDocument::Compact));
}

QJsonObject info(const QString &definition, const QString &format, const QString &url)
{
    return QJsonObject{{"Definition", definition}, {"Format", format}, {"PlayURL", url}};
}

// The folder needs a child list: the pointer is dereferenced unchecked, and a node fresh from the
// reader has none.
QList<int> idsOf(const ResourceNode *folder)
{
    QList<int> ids;
    for (const ResourceNode *child : *folder->children)
        ids << child->nfrId;
    return ids;
}

} // namespace

// Qt Test runs a slot once per row of the _data slot of the same name, so a new case is a new row
// in the table and needs no new code.
class TestResourceTree : public QObject
{
    Q_OBJECT

private slots:
    void typeOfName_data();
    void typeOfName();
    void sizeText_data();
    void sizeText();
    void readsRow_data();
    void readsRow();
    void platformVideoAddress_data();
    void platformVideoAddress();
    void keepsFirstTransformEntryPerCourse();
    void sortedInsertion_data();
    void sortedInsertion();
    void storeKeepsOnlyAttachedRows();
    void findsPreOrder();
    void canMove_data();
    void canMove();
    void moveAndDetach();
    void namesCompareExactly();

private:
    // A view root holding folders 10 (2024-03, listed) and 11 (2024-01, never listed), and
    // in 10 folder 20.
    // Built through the store, as the page builds its tree.
    struct Tree
    {
        // The raw pointers below are handed out by this store, so it lives beside them for as long
        // as the fixture does.
        ResourceStore store;
        ResourceNode *root = nullptr;
        ResourceNode *viewRoot = nullptr;
        Tree()
        {
            root = store.newFolder("root", -1, -1);
            store.markLoaded(root);
            // Id 0 is the parent id that top-level rows carry, which is how they find the view
            // root.
            viewRoot = store.newFolder(QStringLiteral("我的云盘"), 0, -1);
            insertResourceNode(root, viewRoot, false);
            store.markLoaded(viewRoot);
            // 10 was listed, 11 was not.
            store.markLoaded(store.insert(viewRoot, ResourceRowReader::read(row(10, 0, 1, "2024-03-01 00:00:00"), kFdfs), false));
            store.insert(viewRoot, ResourceRowReader::read(row(11, 0, 1, "2024-01-01 00:00:00"), kFdfs), false);
            // The call passes the view root, but the row names 10 as its parent and the store puts
            // it there. This works because 10 was inserted and marked loaded two steps earlier.
            store.markLoaded(store.insert(viewRoot, ResourceRowReader::read(row(20, 10, 1, "2024-02-01 00:00:00"), kFdfs), false));
        }
        // The search starts at the view root, so the outer root with id -1 is out of its reach. An
        // unknown id gives null.
        ResourceNode *node(int id) { return findResourceNode(viewRoot, id); }
    };
};

// The text after the last dot decides, without regard to case: a.b.mp3 is looked up as mp3 and
// gives 7. A name without a dot is looked up whole, which is why plain "folder" gives 1 while
// "notes" gives 0.
void TestResourceTree::typeOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("upper-case suffix") << "Lesson.PPTX" << 2;
    QTest::newRow("two dots") << "a.b.mp3" << 7;
    QTest::newRow("no dot, not in table") << "notes" << 0;
    QTest::newRow("no dot, the folder key") << "folder" << 1;
    QTest::newRow("unknown suffix") << "pack.zip" << 0;
    QTest::newRow("picture") << "x.jpeg" << 5;
    QTest::newRow("video from the list") << "clip.flv" << 8;
    QTest::newRow("audio from the list") << "song.flac" << 7;
    QTest::newRow("word") << "plan.docx" << 3;
    QTest::newRow("trailing dot") << "name." << 0;
}

void TestResourceTree::typeOfName()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QCOMPARE(resourceTypeOfName(name), type);
    // The document check has to agree with the type: 2 to 4 are documents, so x.jpeg with 5 and
    // pack.zip with 0 are refused.
    QCOMPARE(isDocumentName(name), type >= 2 && type <= 4);
}

// The unit changes at 1024, not 1000. From MB on there are two decimals, as in 1536 / 1024 =
// 1.50MB, while KB values are written without padding.
void TestResourceTree::sizeText_data()
{
    QTest::addColumn<double>("sizeKb");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole KB") << 512.0 << "512KB";
    QTest::newRow("half KB") << 0.5 << "0.5KB";
    QTest::newRow("just below a MB") << 1023.0 << "1023KB";
    QTest::newRow("one MB") << 1024.0 << "1.00MB";
    QTest::newRow("one and a half MB") << 1536.0 << "1.50MB";
    QTest::newRow("one GB") << 1048576.0 << "1.00GB";
}

void TestResourceTree::sizeText()
{
    QFETCH(double, sizeKb);
    QFETCH(QString, text);
    QCOMPARE(resourceSizeText(sizeKb), text);
}

void TestResourceTree::readsRow_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("bought");
    QTest::addColumn<QString>("playUrl");
    QTest::addColumn<double>("price");
    QJsonObject file = row(5, 0, 4, "2024-01-01 10:00:00", "a.pdf");
    file.insert("nfrFdfsPath", "group1/M00/a.pdf");
    file.insert("nfrPrice", 12.5);
    QTest::newRow("own file") << file << false << "http://127.0.0.1:9000/group1/M00/a.pdf" << 12.5;
    QJsonObject withNull = file;
    // Inserting null keeps the key in the object. The row is bought because the key is present,
    // not because of what it holds.
    withNull.insert("noId", QJsonValue::Null);
    QTest::newRow("noId null still marks bought") << withNull << true << "http://127.0.0.1:9000/group1/M00/a.pdf" << 12.5;
    // A string where a number belongs reads as 0, and a number where the path belongs reads as an
    // empty path. The address is then just the host and its slash.
    QJsonObject wrongKinds{{"nfrId", "5"}, {"nfrPrice", "9"}, {"nfrFdfsPath", 3}, {"nfrType", 4}};
    QTest::newRow("values of the wrong kind give defaults") << wrongKinds << false << "http://127.0.0.1:9000/" << 0.0;
}

void TestResourceTree::readsRow()
{
    // This local hides the row() helper for the rest of the function.
    QFETCH(QJsonObject, row);
    QFETCH(bool, bought);
    QFETCH(QString, playUrl);
    QFETCH(double, price);
    const auto node = ResourceRowReader::read(row, kFdfs);
    QCOMPARE(node->bought, bought);
    QCOMPARE(node->playUrl, playUrl);
    QCOMPARE(node->nfrPrice, price);
    // For the row whose id is the string "5", toInt gives 0 here too, so one comparison serves
    // good and bad rows.
    QCOMPARE(node->nfrId, row.value("nfrId").toInt());
    // Reading alone does not place a node: it has no child list and no parent until it is
    // inserted.
    QVERIFY(!node->children);
    QVERIFY(!node->parent);
}

// Definitions are tried in the order OD, LD, FD, whatever their order in the array, and entries
// that are not mp4 do not take part. In the first row OD is m3u8, so LD wins, and its address ends
// before the first question mark.
void TestResourceTree::platformVideoAddress_data()
{
    QTest::addColumn<QString>("fdfsPath");
    QTest::addColumn<QString>("playUrl");
    QTest::newRow("LD before FD, OD of another format ignored, query cut")
        << playInfo({info("FD", "mp4", "http://v/fd.mp4"), info("OD", "m3u8", "http://v/od.m3u8"),
                     info("LD", "mp4", "http://v/ld.mp4?auth=1?x")})
        << "http://v/ld.mp4";
    QTest::newRow("OD first; a later one of the same definition wins")
        << playInfo({info("OD", "mp4", "http://v/od1.mp4"), info("LD", "mp4", "http://v/ld.mp4"),
                     info("OD", "mp4", "http://v/od2.mp4")})
        << "http://v/od2.mp4";
    QTest::newRow("other definitions only") << playInfo({info("HD", "mp4", "http://v/hd.mp4")}) << "";
    // An entry without a web address counts as absent, so the choice falls through OD and LD to
    // FD. The scheme is matched without regard to case and the address is returned as written.
    QTest::newRow("addresses of this machine passed over")
        << playInfo({info("OD", "mp4", "file:///home/u/secret.mp4"), info("LD", "mp4", "/home/u/secret.mp4"),
                     info("FD", "mp4", "HTTPS://v/fd.mp4")})
        << "HTTPS://v/fd.mp4";
    QTest::newRow("only a local file") << playInfo({info("OD", "mp4", "file:///etc/hosts")}) << "";
    // Text that cannot be read as play information gives an empty address. It is not joined to the
    // host as the path of an ordinary file would be.
    QTest::newRow("no JSON") << "group1/M00/v.mp4" << "";
    QTest::newRow("no PlayInfoList") << "{\"x\":1}" << "";
}

void TestResourceTree::platformVideoAddress()
{
    QFETCH(QString, fdfsPath);
    QFETCH(QString, playUrl);
    // Type 9 makes the reader treat the path as play information.
    QJsonObject video = row(7, 0, 9, "2024-01-01 00:00:00", "v");
    video.insert("nfrFdfsPath", fdfsPath);
    QCOMPARE(ResourceRowReader::read(video, kFdfs)->playUrl, playUrl);
}

void TestResourceTree::keepsFirstTransformEntryPerCourse()
{
    QJsonObject doc = row(8, 0, 2, "2024-01-01 00:00:00", "p.ppt");
    doc.insert("sthList", QJsonArray{QJsonObject{{"ciId", 2001}, {"uiId", 1001}, {"transformStartName", "p1.png"}, {"transformCount", 3}},
                                     QJsonObject{{"ciId", 2001}, {"uiId", 1002}, {"transformStartName", "q1.png"}, {"transformCount", 9}},
                                     QJsonObject{{"ciId", 2002}, {"transformCount", 4}}});
    auto node = ResourceRowReader::read(doc, kFdfs);
    // Three entries shrink to two because the second one repeats course 2001. The third is kept
    // although it has neither a uiId nor a start name.
    QCOMPARE(node->transformEntries.size(), 2);
    QCOMPARE(findEntryById(node.get(), 2001)->transformStartName, QString("p1.png"));
    QCOMPARE(findEntryById(node.get(), 2002)->transformCount, 4);
    QVERIFY(!findEntryById(node.get(), 2003));
    // Adding follows the same rule as reading: course 2002 already has an entry, so its count
    // stays 4 and does not become 1.
    addUniqueEntry(node.get(), 2002, 1, "new.png", 1);
    QCOMPARE(findEntryById(node.get(), 2002)->transformCount, 4);
}

// Before the insertion the indexes are 0 and 1 for folders 10 and 11, and 2, 3 and 4 for files 30,
// 31 and 32, newest first within both groups.
void TestResourceTree::sortedInsertion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("place");
    // The folder holds folders of 03-01 and 01-01 and files of 05-01, 04-01, 02-01: a
    // file newer than every folder shows that files never go before a folder.
    QTest::newRow("folder between folders") << 1 << "2024-02-01 00:00:00" << 1;
    QTest::newRow("newest folder first") << 1 << "2024-09-01 00:00:00" << 0;
    QTest::newRow("oldest folder still before the files") << 1 << "2020-01-01 00:00:00" << 2;
    QTest::newRow("newest file right after the folders") << 4 << "2024-09-01 00:00:00" << 2;
    QTest::newRow("file between files") << 4 << "2024-04-15 00:00:00" << 3;
    // File 31 at index 3 has this very time, so the new file lands behind it at 4.
    QTest::newRow("equal time goes after") << 4 << "2024-04-01 00:00:00" << 4;
    QTest::newRow("oldest file last") << 4 << "2019-01-01 00:00:00" << 5;
}

void TestResourceTree::sortedInsertion()
{
    QFETCH(int, type);
    QFETCH(QString, time);
    QFETCH(int, place);
    Tree tree;
    for (const QJsonObject &r : {row(30, 0, 4, "2024-05-01 00:00:00"), row(31, 0, 4, "2024-04-01 00:00:00"),
                                 row(32, 0, 4, "2024-02-01 00:00:00")})
        QVERIFY(tree.store.insert(tree.viewRoot, ResourceRowReader::read(r, kFdfs), false));
    // The setup rows were given in their final order with false; row 99 is the one inserted with
    // true, which is the sorted case under test.
    QVERIFY(tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(99, 0, type, time), kFdfs), true));
    QCOMPARE(tree.viewRoot->children->indexOf(tree.node(99)), place);
    QCOMPARE(tree.viewRoot->children->size(), 6);
}

void TestResourceTree::storeKeepsOnlyAttachedRows()
{
    Tree tree;
    // 77 is no loaded folder of the view: the row is not shown.
    QVERIFY(!tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(50, 77, 4, "t"), kFdfs), false));
    // Not loaded either: 11 was never listed.
    QVERIFY(!tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(51, 11, 4, "t"), kFdfs), false));
    // The result is an int, and -1 reports that nothing was inserted.
    QCOMPARE(insertResourceNode(tree.viewRoot, nullptr, false), -1);
    // A second row of an id the folder holds changes nothing.
    ResourceNode *first = tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(52, 20, 4, "t", "one"), kFdfs), false);
    QVERIFY(first);
    // The id decides, not the name: the second 52 is refused with null although it is called
    // "two", and the node already there keeps its name.
    QVERIFY(!tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(52, 20, 4, "t", "two"), kFdfs), false));
    QCOMPARE(idsOf(tree.node(20)), QList<int>{52});
    QCOMPARE(tree.node(52)->nfrName, QString("one"));
    // The parent is the folder the row names, not the view root that was passed to insert.
    QCOMPARE(first->parent, tree.node(20));
}

void TestResourceTree::findsPreOrder()
{
    Tree tree;
    // The start node is itself a candidate, so searching the view root for 0 returns the view
    // root.
    QCOMPARE(findResourceNode(tree.viewRoot, 0), tree.viewRoot);
    QCOMPARE(findResourceNode(tree.root, 20)->nrfParentId, 10);
    QVERIFY(!findResourceNode(tree.viewRoot, 12345));
    QVERIFY(!findResourceNode(nullptr, 0));
}

// A move into the node itself or below it would cut the branch off from the view, and a move into
// its present folder would change nothing. Folder 11 is allowed although it was never listed,
// because this check looks at position alone; moveResourceNode is what leaves the node in place
// then.
void TestResourceTree::canMove_data()
{
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<int>("targetId");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("into itself") << 10 << 10 << false;
    QTest::newRow("into its own sub-folder") << 10 << 20 << false;
    QTest::newRow("into the folder that holds it") << 20 << 10 << false;
    QTest::newRow("to the top from a sub-folder") << 20 << 0 << true;
    QTest::newRow("into a sibling") << 10 << 11 << true;
    QTest::newRow("sub-folder into its parent's sibling") << 20 << 11 << true;
}

void TestResourceTree::canMove()
{
    QFETCH(int, nodeId);
    QFETCH(int, targetId);
    QFETCH(bool, allowed);
    Tree tree;
    QCOMPARE(canMoveResourceNode(tree.node(nodeId), tree.node(targetId)), allowed);
    QVERIFY(!canMoveResourceNode(nullptr, tree.node(targetId)));
    QVERIFY(!canMoveResourceNode(tree.node(nodeId), nullptr));
}

void TestResourceTree::moveAndDetach()
{
    Tree tree;
    ResourceNode *sub = tree.node(20);
    // 11 was never listed: the node stays where it is.
    moveResourceNode(sub, tree.node(11));
    QCOMPARE(sub->parent, tree.node(10));
    moveResourceNode(sub, tree.viewRoot);
    QCOMPARE(sub->parent, tree.viewRoot);
    // A move rewrites the parent id along with the pointer, here from 10 to 0.
    QCOMPARE(sub->nrfParentId, 0);
    // A moved node goes to the end and is not sorted in: by its date of 2024-02 folder 20 would
    // stand between 10 and 11.
    QCOMPARE(idsOf(tree.viewRoot), (QList<int>{10, 11, 20}));
    QVERIFY(idsOf(tree.node(10)).isEmpty());
    detachResourceNode(sub);
    QCOMPARE(idsOf(tree.viewRoot), (QList<int>{10, 11}));
    // Detaching takes the node out of the child list and nothing more. The node can still be read,
    // and it still knows the folder it came from.
    QCOMPARE(sub->parent, tree.viewRoot);
    QCOMPARE(sub->nrfParentId, 0);
}

void TestResourceTree::namesCompareExactly()
{
    Tree tree;
    tree.store.insert(tree.viewRoot, ResourceRowReader::read(row(40, 0, 1, "t", "Plans"), kFdfs), false);
    QVERIFY(!isNameFreeInFolder(tree.viewRoot, "Plans"));
    QVERIFY(isNameFreeInFolder(tree.viewRoot, "plans"));
    // A folder that was never listed has no known names, so a name used elsewhere in the tree is
    // free in it.
    QVERIFY(isNameFreeInFolder(tree.node(11), "Plans"));
}

// The moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file and not in a header.
KUVO_TEST_GUILESS_MAIN(TestResourceTree)
#include "tst_ResourceTree.moc"
