/*
 * Fills one list row from a node that lives on the test's stack and reads the result back from the
 * child widgets, which are found by object name. A table crosses the resource type with the
 * permissions and with whether the room has a converted copy. After the texts are compared, the
 * name slot and the show button are triggered to see which signal leaves the row and which node it
 * carries. The last test fills a row twice to show that a null node is ignored as a whole.
 */
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"

#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// One row of the cloud-disk list filled by type: its price and size texts and the
// captions and visibility of its two buttons, by what the list allows.
class tst_WidgetCloudResourceItem : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy can record a node pointer only if its type is registered, and fillsByType reads
    // that pointer back from the spy.
    void initTestCase() { qRegisterMetaType<ResourceNode *>(); }
    void fillsByType_data();
    void fillsByType();
    void nullNodeKeepsTheRow();
};

namespace {

// The course id the row is filled for; a transform entry counts as converted when its first field
// equals it.
constexpr int kRoom = 2001;
constexpr double kPriceYuan = 12.5;
constexpr double kSizeKb = 2048;
// Stands in the price or size column where the type has no such value, as for a folder.
const QString kDash = QStringLiteral("—");

// "" for a hidden button, else its caption.
QString shownCaption(const WidgetCloudResourceItem &row, const char *name)
{
    const auto *button = row.findChild<QPushButton *>(name);
    // The row is never shown on screen, so isVisible would be false for both buttons. isHidden
    // tells whether the row itself hid the button.
    return button->isHidden() ? QString() : button->text();
}

} // namespace

// A document that is not converted offers conversion under c, and a converted one offers sharing
// under s; the two share one button. Pictures, audio and video need no conversion, so s alone
// decides there. Permission p governs the show button of audio and video, while documents and
// pictures keep theirs without it.
void tst_WidgetCloudResourceItem::fillsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isConverted");   // a transform entry for the room
    QTest::addColumn<QString>("allowed");     // c: convert, s: share, p: play
    QTest::addColumn<QString>("show");        // pushButtonShow; "" hidden
    QTest::addColumn<QString>("transformShare");
    QTest::addColumn<bool>("hasPrice");
    QTest::addColumn<bool>("hasSize");
    // A folder gets no button even with every permission granted.
    QTest::newRow("folder") << int(ResourceFolder) << false << "csp" << "" << "" << false << false;
    QTest::newRow("document to convert") << int(ResourcePdf) << false << "csp" << "下载" << "转换" << true << true;
    QTest::newRow("document, converting not allowed") << int(ResourcePresentation) << false << "sp" << "下载" << ""
                                                      << true << true;
    QTest::newRow("converted document to share") << int(ResourceText) << true << "csp" << "下载" << "共享" << true
                                                 << true;
    QTest::newRow("converted document, only converting allowed") << int(ResourcePdf) << true << "c" << "下载" << ""
                                                                 << true << true;
    QTest::newRow("picture, nothing allowed") << int(ResourcePicture) << false << "" << "观看" << "" << true << true;
    QTest::newRow("picture to share") << int(ResourcePicture) << false << "s" << "观看" << "共享" << true << true;
    QTest::newRow("audio to play") << int(ResourceAudio) << false << "p" << "收听" << "" << true << true;
    // Losing p hides the play button but leaves sharing alone, so the two buttons are decided
    // separately.
    QTest::newRow("audio, playing not allowed") << int(ResourceAudio) << false << "cs" << "" << "共享" << true << true;
    QTest::newRow("video to play and share") << int(ResourceVideo) << false << "ps" << "观看" << "共享" << true << true;
    QTest::newRow("video, playing not allowed") << int(ResourceVideo) << false << "c" << "" << "" << true << true;
    QTest::newRow("platform video: no size") << int(ResourcePlatformVideo) << false << "p" << "观看" << "" << true
                                             << false;
    QTest::newRow("other file: no button") << int(ResourceOtherFile) << false << "csp" << "" << "" << true << true;
}

void tst_WidgetCloudResourceItem::fillsByType()
{
    QFETCH(int, type);
    QFETCH(bool, isConverted);
    QFETCH(QString, allowed);
    QFETCH(QString, show);
    QFETCH(QString, transformShare);
    QFETCH(bool, hasPrice);
    QFETCH(bool, hasSize);
    // The row keeps a pointer to this node and sends it with its signals. Declared before the row,
    // the node is destroyed after it.
    ResourceNode node;
    node.nfrId = 7;
    node.nfrType = type;
    node.nfrName = QStringLiteral("资料");
    node.nfrPrice = kPriceYuan;
    node.nfrSize = kSizeKb;
    node.updateTime = QStringLiteral("2026-12-01 08:00:00");
    // An entry for another course never counts as converted for this room.
    node.transformEntries.append(TransformEntry{kRoom + 1, 1001, "other", 3});
    if (isConverted)
        node.transformEntries.append(TransformEntry{kRoom, 1001, "start", 5});
    WidgetCloudResourceItem row;
    // The flags go in the order convert, share, play; swapped arguments would still compile, as
    // they are plain bools.
    row.setResourceNode(&node, kRoom, allowed.contains('c'), allowed.contains('s'), allowed.contains('p'));
    QCOMPARE(shownCaption(row, "pushButtonShow"), show);
    QCOMPARE(shownCaption(row, "pushButtonTransformShare"), transformShare);
    // The expected text comes from the shared formatter, so this checks which value the row shows
    // and not how it is written.
    QCOMPARE(row.findChild<QLabel *>("labelPrice")->text(), hasPrice ? resourcePriceText(kPriceYuan) : kDash);
    QCOMPARE(row.findChild<QLabel *>("labelSize")->text(), hasSize ? resourceSizeText(kSizeKb) : kDash);
    QCOMPARE(row.findChild<QLabel *>("labelDateTime")->text(), QString("2026-12-01 08:00:00"));
    QVERIFY(row.findChild<QWidget *>("progressBar")->isHidden());
    QVERIFY(row.findChild<QWidget *>("labelProgress")->isHidden());
    // Only a folder's name is a button, and it says so when clicked.
    auto *name = row.findChild<QPushButton *>("pushButtonName");
    QCOMPARE(name->isEnabled(), type == ResourceFolder);
    QSignalSpy folderClicked(&row, &WidgetCloudResourceItem::signal_folder_name_clicked);
    QSignalSpy fileClicked(&row, &WidgetCloudResourceItem::signal_file_name_clicked);
    // A click on a disabled button emits nothing, so the slot is called by name. This shows that
    // the slot itself also stays silent for anything but a folder.
    QMetaObject::invokeMethod(&row, "on_pushButtonName_clicked");
    QCOMPARE(folderClicked.size(), type == ResourceFolder ? 1 : 0);
    if (!show.isEmpty()) {
        row.findChild<QPushButton *>("pushButtonShow")->click();
        // Exactly one signal also proves that the name slot above did not report a file click.
        QCOMPARE(fileClicked.size(), 1);
        QCOMPARE(fileClicked.first().first().value<ResourceNode *>(), &node);
    }
}

// A row filled with a null node keeps what it showed.
void tst_WidgetCloudResourceItem::nullNodeKeepsTheRow()
{
    ResourceNode node;
    node.nfrType = ResourceAudio;
    node.nfrName = QStringLiteral("听力.mp3");
    WidgetCloudResourceItem row;
    row.setResourceNode(&node, kRoom, false, false, true);
    // The other arguments differ from the first call on purpose: had playing been taken as not
    // allowed, the play button would now be hidden. The check for null therefore has to come
    // before anything is changed.
    row.setResourceNode(nullptr, -1, false, false, false);
    QCOMPARE(row.nodeName(), QString("听力.mp3"));
    QCOMPARE(shownCaption(row, "pushButtonShow"), QString("收听"));
}

KUVO_TEST_MAIN(tst_WidgetCloudResourceItem)
#include "tst_WidgetCloudResourceItem.moc"
