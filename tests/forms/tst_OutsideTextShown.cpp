/*
 * Gives a name full of markup to widgets that show text from the platform or from peers, and
 * checks that the user would see its plain characters. Each feed builds one widget and fills it
 * through its usual constructor or setters; checkNothingRendered then walks its labels and
 * tooltips and works out what the toolkit makes of each text. The last test reads the source
 * folder instead: it pairs the Designer forms that hold labels with the classes that set them up
 * and looks there for the call that makes labels plain.
 */
#include "classroom_tools/WidgetUser.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/WidgetResourceNode.h"
#include "core/CourseInfo.h"
#include "core/DialogTip.h"
#include "core/PushButtonSubLength.h"
#include "core/QlableSubLength.h"
#include "core/Startup.h"
#include "courses/CourseRecord.h"
#include "courses/WidgetCourse.h"
#include "courses/WidgetCourseListItem.h"
#include "courses/WidgetSearchCourseListItem.h"
#include "courses/widgetcalendarcourseitem.h"
#include "home/FormMyOnlineSchool.h"
#include "home/WidgetCourseLeft.h"
#include "social/WidgetFriend.h"
#include "social/WidgetNewsItem.h"
#include "social/WidgetSearchFriend.h"

#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace {

// A name as a peer may choose it: markup that, read as such, draws a 4000 pixel picture
// and hides its own characters.
const QString kMarkup = QStringLiteral("<img width=4000 height=10 src=\"x\"><b>王</b>");

// What a user sees of a text shown in the given format: its characters, or what the
// toolkit makes of them as markup.
QString seen(const QString &text, Qt::TextFormat format)
{
    // A label left at AutoText lets the toolkit guess from the text, so the same guess is made
    // here. The remaining formats count as plain: kMarkup in a PlainText label comes back
    // unchanged, while under AutoText its tags vanish and the result differs from the text.
    const bool isRich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!isRich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every label of the widget shows the characters it holds; every tooltip that carries
// the markup shows it whole.
void checkNothingRendered(QWidget *widget)
{
    // Counted so that a widget which never received the text cannot pass for one that shows it
    // correctly.
    int labelsWithMarkup = 0;
    const auto labels = widget->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // A shortened name may keep no more than its first characters, so the start of a tag is
        // looked for and not the whole of kMarkup.
        if (!label->text().contains(QStringLiteral("<i")) && !label->text().contains(QStringLiteral("<b")))
            continue;   // none of the outside text, or our own markup
        ++labelsWithMarkup;
        QVERIFY2(seen(label->text(), label->textFormat()) == label->text(),
                 qPrintable(label->objectName() + " reads its text as markup"));
        // The picture in kMarkup is 4000 pixels wide, so a label that rendered it would ask for
        // far more than this limit.
        QVERIFY2(label->sizeHint().width() < 1000, qPrintable(label->objectName() + " draws the picture"));
    }
    // findChildren leaves out the widget itself, which may carry a tooltip of its own.
    auto widgets = widget->findChildren<QWidget *>();
    widgets << widget;
    int tipsWithMarkup = 0;
    for (QWidget *each : qAsConst(widgets)) {
        const QString tip = each->toolTip();
        // A tooltip has no text format to set: the toolkit guesses for it. Its text must therefore
        // be escaped, and an escaped tip holds "&lt;" where a raw one holds "<"; both are
        // examined.
        if (!tip.contains(QLatin1Char('<')) && !tip.contains(QStringLiteral("&lt;")))
            continue;
        ++tipsWithMarkup;
        // Escaped text is rendered back into the original characters, while raw markup loses its
        // tags here. The tip may hold more than the name, such as the name twice, hence contains
        // and not equality.
        QVERIFY2(seen(tip, Qt::AutoText).contains(kMarkup), qPrintable(each->objectName() + " loses its tooltip"));
    }
    QVERIFY2(labelsWithMarkup + tipsWithMarkup > 0, "the outside text reached no label");
}

CourseInfo courseInfo()
{
    CourseInfo info;
    info.ciId = 2002;
    info.tiId = 1001;
    // The two names are the texts a person chooses freely, so they carry the markup; the dates
    // stay well formed so that the widgets can read them.
    info.ciName = kMarkup;
    info.nickName = kMarkup;
    info.beginDate = QStringLiteral("2026-12-01");
    info.endDate = QStringLiteral("2026-12-31");
    return info;
}

CourseRecord courseRecord()
{
    CourseRecord record;
    record.ciId = 2002;
    record.tiId = 1001;
    record.cjuType = 1;
    record.ciName = kMarkup;
    record.nickName = kMarkup;
    record.ciBeginTime = QStringLiteral("2026-12-01");
    record.ciEndTime = QStringLiteral("2026-12-31");
    return record;
}

using Feed = std::function<QWidget *()>;

// Factories by row name. A widget is built when its entry is called, not when the table is made,
// and the caller owns it.
const QMap<QString, Feed> &feeds()
{
    static const QMap<QString, Feed> table{
        {"member row", [] {
             auto *row = new WidgetUser(1002);
             row->setName(kMarkup);
             row->setMobileNumber(kMarkup);
             return static_cast<QWidget *>(row);
         }},
        {"friend row", [] {
             auto *row = new WidgetFriend(7, QString(), kMarkup, QStringLiteral("13800000001"), 0, QDateTime());
             // The message is the name twice over, so a row that shortens long messages is tested
             // on a shortened one too.
             row->setLastMessage(0, kMarkup + kMarkup, QString(), QString());
             return static_cast<QWidget *>(row);
         }},
        {"user search row", [] {
             const QJsonObject record{{"uiId", 7}, {"nickName", kMarkup}, {"shortDesc", kMarkup},
                                      {"area", kMarkup}, {"city", kMarkup}, {"phone", "13800000001"}};
             return static_cast<QWidget *>(new WidgetSearchFriend(record));
         }},
        {"notice of the message centre", [] {
             auto *row = new WidgetNewsItem;
             row->setNotice(QString(), QJsonObject{{"sunContent", kMarkup}, {"sunType", 1}});
             return static_cast<QWidget *>(row);
         }},
        {"course of the left list", [] {
             return static_cast<QWidget *>(
                 new WidgetCourseLeft(false, 2002, QString(), kMarkup, kMarkup, 0, QDateTime()));
         }},
        {"course card", [] { return static_cast<QWidget *>(new WidgetCourse(courseInfo())); }},
        {"course search row", [] { return static_cast<QWidget *>(new WidgetSearchCourseListItem(courseInfo())); }},
        {"my-course row", [] {
             auto *row = new WidgetCourseListItem;
             row->setCourseInfo(courseRecord());
             return static_cast<QWidget *>(row);
         }},
        {"calendar card", [] {
             auto *card = new widgetcalendarcourseitem;
             card->setCourse(courseRecord());
             return static_cast<QWidget *>(card);
         }},
        {"resource name", [] {
             // The cell is given the node's address, so the node is static and outlives both this
             // function and the widget.
             static ResourceNode node;
             node.nfrName = kMarkup;
             auto *cell = new WidgetResourceNode;
             cell->setNode(&node);
             return static_cast<QWidget *>(cell);
         }},
        {"school data", [] {
             auto *page = new FormMyOnlineSchool;
             page->loadLogo(kMarkup, QString(), kMarkup, kMarkup, QStringLiteral("1"));
             return static_cast<QWidget *>(page);
         }},
        {"question naming a friend", [] {
             auto *box = new DialogTip;
             // A tag in the middle of a sentence is enough for the toolkit to take the whole text
             // as markup, so a name put into a question matters as much as one on its own.
             box->SetTipContent(QStringLiteral("确定要将%1从好友列表移出吗？").arg(kMarkup),
                                QStringLiteral("确定"), QStringLiteral("取消"), 0, true);
             return static_cast<QWidget *>(box);
         }},
        {"shortened label", [] {
             auto *label = new QlableSubLength;
             label->setElidedText(kMarkup + kMarkup, 60);
             return static_cast<QWidget *>(label);
         }},
        {"shortened button", [] {
             // A button is no QLabel, so checkNothingRendered judges it by its tooltip and not by
             // its caption.
             auto *button = new PushButtonSubLength;
             button->setElidedText(kMarkup + kMarkup, 60);
             return static_cast<QWidget *>(button);
         }},
    };
    return table;
}

} // namespace

// Text from the platform and from peers reaches the user as the characters it is.
class tst_OutsideTextShown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outsideTextStaysText_data();
    void outsideTextStaysText();
    void everyFormWithLabelsShowsPlainText();
};

void tst_OutsideTextShown::initTestCase()
{
    Startup::setFolders();
}

void tst_OutsideTextShown::outsideTextStaysText_data()
{
    QTest::addColumn<QString>("widget");
    // The rows come from the table's keys, so a new feed is tested without another change here.
    for (const QString &name : feeds().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_OutsideTextShown::outsideTextStaysText()
{
    QFETCH(QString, widget);
    std::unique_ptr<QWidget> shown(feeds().value(widget)());
    // A failed check returns from the helper alone and not from this test, so nothing that relies
    // on its success may follow it.
    checkNothingRendered(shown.get());
}

// A form set up from its Designer file leaves its labels to guess whether a text is
// markup; every class with such a form makes them plain before it shows anything.
void tst_OutsideTextShown::everyFormWithLabelsShowsPlainText()
{
    // Without KUVO_SOURCE_DIR the path becomes "/src", and the check below fails instead of
    // passing over an empty folder.
    const QDir sources(qEnvironmentVariable("KUVO_SOURCE_DIR") + QStringLiteral("/src"));
    QVERIFY(sources.exists());
    // The label classes that occur in Designer files. A form whose labels are all of a class not
    // named here is passed over, so a new label class belongs in this list.
    const QRegularExpression labelWidget(
        QStringLiteral("class=\"(QLabel|QlableSubLength|CircleImageLabel|LabelPixmap|QLabelRepalcePhone)\""));
    QMap<QString, bool> formsWithLabels;   // form name -> its class makes the labels plain
    for (const QString &ui : QDir(sources.filePath("forms")).entryList({"*.ui"})) {
        QFile file(sources.filePath("forms/" + ui));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (QString::fromUtf8(file.readAll()).contains(labelWidget))
            formsWithLabels.insert(QFileInfo(ui).baseName(), false);
    }
    // Guards against a silent pass: a moved folder or a pattern that no longer matches would leave
    // few forms or none to check.
    QVERIFY(formsWithLabels.size() > 50);
    QDirIterator it(sources.path(), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        // The header's name leads back to the form: "ui_Name.h" gives "Name", which is also the
        // base name of Name.ui.
        const QRegularExpressionMatch form = QRegularExpression("#include \"ui_(\\w+)\\.h\"").match(code);
        if (form.hasMatch() && formsWithLabels.contains(form.captured(1)) && code.contains("setupUi(this);"))
            formsWithLabels[form.captured(1)] = code.contains("OutsideText::plainLabels(this);");
    }
    // A form starts out as false, so one that no source sets up on itself fails here too, not just
    // one whose class lacks the call.
    for (auto each = formsWithLabels.cbegin(); each != formsWithLabels.cend(); ++each)
        QVERIFY2(each.value(), qPrintable(each.key() + " leaves its labels to guess"));
}

KUVO_TEST_MAIN(tst_OutsideTextShown)
#include "tst_OutsideTextShown.moc"
