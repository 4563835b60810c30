/*
 * Qt Test cases that open a student's classroom window, put its board into a chosen state, and
 * check which controls show, how the drawing surface is set and which messages go out to the room.
 * The page cases load no document: they write the page fields straight into the board and then
 * emit the board's own signal, so the window reacts as it would to a page that has just loaded.
 * Outgoing messages are read back from the recorded calls of the fake link. One world and one file
 * server serve the whole run, while each case opens its own window and the cleanup closes it.
 * Login and server settings are globals shared by the cases, so a case that depends on one sets it
 * before opening the window.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "FakePicker.h"
#include "NoticeRecorder.h"

#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogUserList.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "FakeFileServer/FakeFileServer.h"
#include "TestMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;

// The order matters: shownOf keeps it in its result and QStringList compares position by position,
// so the expected lists in the data rows must name their buttons in this same order.
const QStringList kPictureTools{"PButtonScale", "PButtonDrag", "PButtonRotate", "PButtonPrev",
                                "PButtonNext",  "SBoxPages",   "LabelPage",     "PButtonGo"};

// Answers the next question box with OK (true) or cancel, and records that one came.
void answerNextBox(bool isOk, QString *question)
{
    // The modal box blocks the click that opens it, so the answer has to be queued before that
    // click. The zero timer then fires inside the box's own event loop.
    QTimer::singleShot(0, [isOk, question] {
        auto *box = qobject_cast<DialogTip *>(QApplication::activeModalWidget());
        // With no box open the question stays an empty string, which is how a caller sees that
        // nothing was asked.
        if (!box)
            return;
        *question = box->findChild<QLabel *>("LabelContent")->text();
        isOk ? box->accept() : box->reject();
    });
}

} // namespace

// The board controls of the classroom window of course 2001 over a fake media link: the
// student (1002) in the teacher's class, holding the operating right or not.
class tst_ClassroomBoardControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void pictureToolsFollowTheBoard_data();
    void pictureToolsFollowTheBoard();
    void pageRangeFollowsTheDocument();
    void pageButtonsSendThePage_data();
    void pageButtonsSendThePage();
    void goToTheShownPageSendsNothing();
    void penWordsAndLaserExcludeEachOther();
    void panelsSetTheBoardTools_data();
    void panelsSetTheBoardTools();
    void blackWhiteAsksBeforeEmptying_data();
    void blackWhiteAsksBeforeEmptying();
    void scaleShowsDrag();
    void userListRunsWhileChecked();
    void sharedPictureGoesToEveryBoard_data();
    void sharedPictureGoesToEveryBoard();

private:
    // The student's window in the teacher's class of `scene`; the holder of the right when
    // `isOperator`.
    DialogClassroom *openStudent(bool isOperator, int scene = 1);
    // Looked up afresh on each call, because each case has a window of its own. Call it only after
    // openStudent.
    WidgetBlackboard *board() const { return m_world.window()->findChild<WidgetBlackboard *>("WidgetBoard"); }
    // The board shows page `page` of `pages` of the document "a-b", uploaded by the teacher.
    void showPage(int page, int pages);
    // The board messages 72 sent: document pages and shared pictures.
    QList<QJsonObject> sentPages() const;
    // isHidden tells the widget's own state and ignores its parents, so a button inside a hidden
    // tool bar can still count as shown. That is why WidgetPictureTool is checked separately from
    // its buttons.
    bool isShown(const QString &name) const { return !m_driver.widget(qPrintable(name))->isHidden(); }
    QStringList shownOf(const QStringList &names) const;

    ClassroomWorld m_world;
    // Built from m_world, so it must stay declared after it.
    ClassroomDriver m_driver{m_world};
    FakePicker m_picker;
    QTemporaryDir m_files;
    // Declared after m_files so that it is destroyed first, while the folder holding its store
    // still exists.
    std::unique_ptr<FakeFileServer> m_fileServer;
};

void tst_ClassroomBoardControls::initTestCase()
{
    QString error;
    // A failure in this function makes Qt Test skip all the cases, so none of them runs against a
    // half-started world.
    QVERIFY2(m_world.start(&error), qPrintable(error));
    QVERIFY(m_picker.isInstalled());
    m_fileServer = std::make_unique<FakeFileServer>(m_files.filePath("store"));
    QVERIFY(m_fileServer->listen());
    // These globals direct the uploads to the local server. The port is read only once listen()
    // has succeeded.
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = m_fileServer->port();
}

void tst_ClassroomBoardControls::cleanup()
{
    // Runs after every data row, failed ones included, so the next row starts without a window and
    // without the class id left by this one.
    m_world.close();
    g_nClassingUserId = -1;
}

DialogClassroom *tst_ClassroomBoardControls::openStudent(bool isOperator, int scene)
{
    return m_driver.openStudentInClass(isOperator, scene);
}

void tst_ClassroomBoardControls::showPage(int page, int pages)
{
    // The document name has a hyphen of its own: for page 2 the file is a-b-2.png, and only the
    // part after the last hyphen is the page. Setting these fields notifies nobody, so the caller
    // must emit signal_TeachingPlanComplete afterwards for the controls to follow.
    board()->adaptSurface()->m_FileName = QString("a-b-%1.png").arg(page);
    board()->adaptSurface()->m_FileUploaderUserId = int(kTeacher);
    board()->m_CurPage = page;
    board()->m_TotalPageCount = pages;
}

QList<QJsonObject> tst_ClassroomBoardControls::sentPages() const
{
    QList<QJsonObject> pages;
    for (const QString &call : m_driver.sentMessages()) {
        // Takes what lies between the first bracket and the closing one:
        // send_to_all({"typeId":"72"}) gives {"typeId":"72"}. Brackets inside the body survive,
        // since section joins all the later parts again. Each recorded call must have a bracketed
        // part, because chopped(1) needs at least one character.
        const QString body = call.section('(', 1).chopped(1);
        // A body that is not a JSON object becomes an empty object here, has no typeId and so
        // drops out below.
        const QJsonObject obj = QJsonDocument::fromJson(body.toUtf8()).object();
        // The type is compared as text, since these messages carry their numbers as strings; a
        // numeric 72 would not match.
        if (call.startsWith("send_to_all(") && obj.value("typeId") == "72")
            pages << obj;
    }
    return pages;
}

QStringList tst_ClassroomBoardControls::shownOf(const QStringList &names) const
{
    QStringList shown;
    for (const QString &name : names) {
        if (isShown(name))
            shown << name;
    }
    return shown;
}

// What the board reports: "picture" or "picture own size" (a picture fitted, or already at
// its own size), "page C/T" or "new page C/T" (a document page on the fitted surface),
// "original page C/T" (a page on the original-size surface).
void tst_ClassroomBoardControls::pictureToolsFollowTheBoard_data()
{
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<int>("scene");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("shown");  // of the picture tools, with WidgetPictureTool shown

    // Only fills the column in the member rows: for a member the test compares with the state
    // before the report, not with this list.
    const QStringList none;
    QTest::newRow("holder, picture") << true << 1 << "picture" << QStringList{"PButtonScale", "PButtonRotate"};
    QTest::newRow("holder, picture own size") << true << 1 << "picture own size" << QStringList{"PButtonRotate"};
    // One page leaves nothing to turn to, so the page controls are all absent. With three pages,
    // page 1 lacks only the previous button and page 3 only the next one.
    QTest::newRow("holder, one-page document") << true << 1 << "new page 1/1" << QStringList{"PButtonScale"};
    QTest::newRow("holder, page 1 of 3")
        << true << 1 << "new page 1/3" << QStringList{"PButtonScale", "PButtonNext", "SBoxPages", "LabelPage", "PButtonGo"};
    QTest::newRow("holder, page 2 of 3") << true << 1 << "page 2/3"
                                         << QStringList{"PButtonScale", "PButtonPrev", "PButtonNext", "SBoxPages",
                                                        "LabelPage", "PButtonGo"};
    QTest::newRow("holder, page 3 of 3 at own size")
        << true << 1 << "page own size 3/3" << QStringList{"PButtonPrev", "SBoxPages", "LabelPage", "PButtonGo"};
    QTest::newRow("holder, page 3 of 3 original")
        << true << 1 << "original page 3/3"
        << QStringList{"PButtonScale", "PButtonPrev", "SBoxPages", "LabelPage", "PButtonGo"};
    QTest::newRow("holder in teaching scene, picture")
        << true << 2 << "picture" << QStringList{"PButtonScale", "PButtonRotate"};
    QTest::newRow("member, picture") << false << 1 << "picture" << none;
    QTest::newRow("member, page 2 of 3") << false << 1 << "new page 2/3" << none;
    QTest::newRow("member in teaching scene, page") << false << 2 << "page 1/3" << none;
}

void tst_ClassroomBoardControls::pictureToolsFollowTheBoard()
{
    QFETCH(bool, isOperator);
    QFETCH(int, scene);
    QFETCH(QString, report);
    QFETCH(QStringList, shown);
    QVERIFY(openStudent(isOperator, scene));
    // Confirms the starting point: the rows mean nothing unless the right is held by the student
    // exactly when the row says so.
    QCOMPARE(g_nOperatorUserId == g_nUserId, isOperator);
    // Taken before the report, so that a member's controls can be shown to stay as they were.
    const QStringList before = shownOf(kPictureTools);
    const bool wasToolBarShown = isShown("WidgetPictureTool");
    // Pressed beforehand so that its release by the report can be seen.
    m_driver.button("PButtonDrag")->setChecked(true);
    if (report.startsWith("picture")) {
        emit board()->signal_PictureIfCanNotOriginal(report.endsWith("own size"));
    } else {
        // The last word holds the numbers: "new page 2/3" gives "2/3", then page 2 of 3.
        const QString pages = report.section(' ', -1);
        showPage(pages.section('/', 0, 0).toInt(), pages.section('/', 1, 1).toInt());
        if (report.startsWith("original"))
            emit board()->signal_TeachingPlanComplete(false, false);
        else
            emit board()->signal_TeachingPlanComplete(report.contains("own size"), report.startsWith("new"));
    }
    // Without the right, a report must change neither the buttons nor the tool bar around them.
    if (!isOperator) {
        QCOMPARE(shownOf(kPictureTools), before);
        QCOMPARE(isShown("WidgetPictureTool"), wasToolBarShown);
        return;
    }
    QVERIFY(isShown("WidgetPictureTool"));
    QStringList expected = shown;
    // The rotation keeps its state on pages; it was hidden before.
    QCOMPARE(shownOf(kPictureTools), expected);
    // Dragging ends with a picture, a page at its own size or a new page. A plain "page 2/3" is
    // the same page reported again, so the button stays pressed.
    const bool dragReleased = report.startsWith("picture") || report.contains("own size") || report.startsWith("new");
    QCOMPARE(m_driver.button("PButtonDrag")->isChecked(), !dragReleased);
}

// A document of 20 pages after one of 3: any of the 20 pages can be chosen, and the box
// shows the current one.
void tst_ClassroomBoardControls::pageRangeFollowsTheDocument()
{
    QVERIFY(openStudent(true));
    auto *box = m_world.window()->findChild<QSpinBox *>("SBoxPages");
    QCOMPARE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
    showPage(2, 3);
    emit board()->signal_TeachingPlanComplete(false, true);
    // The smaller document comes first so that its limit of 3 would show up if the next one failed
    // to raise it.
    QCOMPARE(box->maximum(), 3);
    showPage(7, 20);
    emit board()->signal_TeachingPlanComplete(false, true);
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 20);
    QCOMPARE(box->value(), 7);
    // A spin box clamps what it is given, so with a maximum still at 3 this would read back as 3.
    box->setValue(20);
    QCOMPARE(box->value(), 20);
}

void tst_ClassroomBoardControls::pageButtonsSendThePage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("goTo");  // the box's value before the click
    QTest::addColumn<QString>("page");
    // Previous and next count from the board's current page 2, giving 1 and 3. For the go button
    // the box is moved to 3 first, because its target is the box's value.
    QTest::newRow("previous") << "PButtonPrev" << 2 << "1";
    QTest::newRow("next") << "PButtonNext" << 2 << "3";
    QTest::newRow("go") << "PButtonGo" << 3 << "3";
}

// A page button sends the page to the room and puts the same message into the own
// board's queue; the page file a-b-2.png belongs to the document a-b.
void tst_ClassroomBoardControls::pageButtonsSendThePage()
{
    QFETCH(QString, button);
    QFETCH(int, goTo);
    QFETCH(QString, page);
    QVERIFY(openStudent(true));
    showPage(2, 3);
    emit board()->signal_TeachingPlanComplete(false, true);
    m_world.window()->findChild<QSpinBox *>("SBoxPages")->setValue(goTo);
    QTest::mouseClick(m_driver.button(qPrintable(button)), Qt::LeftButton);
    // All values are strings. The uploader stays the teacher, 1001, though the student, 1002,
    // turns the page. The order of the keys plays no part in the comparison.
    const QJsonObject expected{{"typeId", "72"},        {"fileType", "3"},      {"fileName", "a-b"},
                               {"fileUploaderUserId", "1001"}, {"picDispMode", "0"}, {"curPage", page},
                               {"totalPageCount", "3"}, {"sendUserId", "1002"}};
    // Checked right after the click, with no waiting: the own board gets the message directly and
    // does not depend on the room sending it back.
    QVERIFY(board()->pendingMessages().contains(expected));
    // Waits with the event loop running until the list holds exactly this one message, so a page
    // sent twice would not match.
    QTRY_COMPARE(sentPages(), QList<QJsonObject>{expected});
}

void tst_ClassroomBoardControls::goToTheShownPageSendsNothing()
{
    QVERIFY(openStudent(true));
    showPage(2, 3);
    emit board()->signal_TeachingPlanComplete(false, true);
    // The report has set the box to the current page, 2, so the target equals what is already
    // shown.
    QTest::mouseClick(m_driver.button("PButtonGo"), Qt::LeftButton);
    QVERIFY(board()->pendingMessages().isEmpty());
    // An absence cannot be polled for, so a late message gets a moment to arrive before the list
    // is checked.
    QTest::qWait(50);
    QVERIFY(sentPages().isEmpty());
}

// Laser over pen unchecks the pen; the pen afterwards unchecks the laser, and the board
// draws again under the arrow cursor.
void tst_ClassroomBoardControls::penWordsAndLaserExcludeEachOther()
{
    QVERIFY(openStudent(true));
    WidgetGraffitiAdapt *wga = board()->adaptSurface();
    QPushButton *pen = m_driver.button("PButtonPen");
    QPushButton *words = m_driver.button("PButtonWords");
    QPushButton *laser = m_driver.button("PButtonLaser");
    QTest::mouseClick(pen, Qt::LeftButton);
    QVERIFY(pen->isChecked());
    // The surface holds 1 for the pen and 2 for words. The laser has a flag of its own, m_LaserOn,
    // so leaving it means clearing the flag as well as setting the tool.
    QCOMPARE(wga->m_Tool, 1);
    QTest::mouseClick(laser, Qt::LeftButton);
    QVERIFY(laser->isChecked());
    QVERIFY(!pen->isChecked());
    QVERIFY(wga->m_LaserOn);
    QTest::mouseClick(pen, Qt::LeftButton);
    QVERIFY(pen->isChecked());
    QVERIFY(!laser->isChecked());
    QVERIFY(!wga->m_LaserOn);
    QCOMPARE(wga->m_Tool, 1);
    QCOMPARE(board()->cursor().shape(), Qt::ArrowCursor);
    // Words replace the pen directly here, with no laser in between.
    QTest::mouseClick(words, Qt::LeftButton);
    QVERIFY(words->isChecked());
    QVERIFY(!pen->isChecked());
    QCOMPARE(wga->m_Tool, 2);
}

void tst_ClassroomBoardControls::panelsSetTheBoardTools_data()
{
    QTest::addColumn<QString>("startChecked");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("pen width") << "PButtonPenWidth_1" << "PButtonPenWidth_3" << "m_PenWidth" << QVariant(3);
    // The value is a size and not the button's number: button 4 gives 18, while pen width button 3
    // gives 3.
    QTest::newRow("words size") << "PButtonWordsFont_1" << "PButtonWordsFont_4" << "m_WordsFontSize" << QVariant(18);
    // An invalid QVariant stands for no fixed value; the test then only requires that the colour
    // has changed.
    QTest::newRow("pen colour") << "PButtonPenColor_5" << "PButtonPenColor_1" << "m_PenColor" << QVariant();
    QTest::newRow("words colour") << "PButtonWordsColor_5" << "PButtonWordsColor_12" << "m_WordsColor" << QVariant();
}

// The panels start with their default buttons checked; a released button sets the board's tool.
void tst_ClassroomBoardControls::panelsSetTheBoardTools()
{
    QFETCH(QString, startChecked);
    QFETCH(QString, button);
    QFETCH(QString, member);
    QFETCH(QVariant, value);
    QVERIFY(openStudent(true));
    QVERIFY(m_driver.button(qPrintable(startChecked))->isChecked());
    WidgetGraffitiAdapt *wga = board()->adaptSurface();
    // Reads the field anew at each call, so the same lambda serves before and after the click.
    const auto read = [&] {
        if (member == "m_PenWidth")
            return QVariant(wga->m_PenWidth);
        if (member == "m_WordsFontSize")
            return QVariant(wga->m_WordsFontSize);
        return QVariant(member == "m_PenColor" ? wga->m_PenColor : wga->m_WordsColor);
    };
    const QVariant before = read();
    // The buttons sit in a panel, which is opened first so that the click lands on a visible
    // button.
    m_driver.widget(qPrintable(member == "m_PenColor" || member == "m_PenWidth" ? "WidgetPen" : "WidgetWords"))->show();
    QTest::mouseClick(m_driver.button(qPrintable(button)), Qt::LeftButton);
    QVERIFY(m_driver.button(qPrintable(button))->isChecked());
    // The choice is exclusive: picking one button releases the default.
    QVERIFY(!m_driver.button(qPrintable(startChecked))->isChecked());
    if (value.isValid())
        QCOMPARE(read(), value);
    else
        QVERIFY(read() != before);
}

void tst_ClassroomBoardControls::blackWhiteAsksBeforeEmptying_data()
{
    QTest::addColumn<bool>("hasDrawing");
    QTest::addColumn<bool>("isOk");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("emptied");
    // The answer is ready but never used, as there is nothing to lose and no box opens.
    QTest::newRow("empty board") << false << true << false << false;
    QTest::newRow("cancelled") << true << false << true << false;
    QTest::newRow("confirmed") << true << true << true << true;
}

void tst_ClassroomBoardControls::blackWhiteAsksBeforeEmptying()
{
    QFETCH(bool, hasDrawing);
    QFETCH(bool, isOk);
    QFETCH(bool, asked);
    QFETCH(bool, emptied);
    QVERIFY(openStudent(true));
    if (hasDrawing) {
        // Setting the picture directly is enough for the board to count as not empty, without a
        // message or a file.
        QPixmap picture(40, 30);
        picture.fill(Qt::blue);
        board()->adaptSurface()->m_ShowPicture = picture;
    }
    // Brings up the picture tools on all rows, so that their disappearance after a confirmed
    // emptying can be told from never having been there.
    emit board()->signal_PictureIfCanNotOriginal(false);
    QVERIFY(isShown("WidgetPictureTool"));
    QString question;
    answerNextBox(isOk, &question);
    QTest::mouseClick(m_driver.button("PButtonBlackWhite"), Qt::LeftButton);
    QCOMPARE(question, asked ? QString("切换黑板会清理掉所有板书痕迹，是否继续执行？") : QString());
    QCOMPARE(isShown("WidgetPictureTool"), !emptied);
    // The board ends up empty either because it was so from the start or because the question was
    // confirmed; after a cancel the drawing is still there.
    QCOMPARE(board()->isEmpty(), !hasDrawing || emptied);
}

// The own size lets the picture be dragged; fitted again, the drag button goes.
void tst_ClassroomBoardControls::scaleShowsDrag()
{
    QVERIFY(openStudent(true));
    emit board()->signal_PictureIfCanNotOriginal(false);
    // Turned on first to show that changing the scale also ends the laser.
    QTest::mouseClick(m_driver.button("PButtonLaser"), Qt::LeftButton);
    QTest::mouseClick(m_driver.button("PButtonScale"), Qt::LeftButton);
    QVERIFY(isShown("PButtonDrag"));
    QVERIFY(!m_driver.button("PButtonLaser")->isChecked());
    QTest::mouseClick(m_driver.button("PButtonScale"), Qt::LeftButton);
    QVERIFY(!isShown("PButtonDrag"));
}

// The member list runs modally with its button checked, and the button is released after.
void tst_ClassroomBoardControls::userListRunsWhileChecked()
{
    QVERIFY(openStudent(true));
    QPushButton *button = m_driver.button("PButtonUserList");
    bool wasCheckedWhileOpen = false;
    QWidget *shownModal = nullptr;
    // The list blocks mouseClick until it is closed, so this runs while the locals it refers to
    // are still alive. Without the reject the click would never return.
    QTimer::singleShot(0, [&] {
        shownModal = QApplication::activeModalWidget();
        wasCheckedWhileOpen = button->isChecked();
        if (shownModal)
            static_cast<QDialog *>(shownModal)->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shownModal, static_cast<QWidget *>(m_world.window()->userList()));
    QVERIFY(wasCheckedWhileOpen);
    QVERIFY(!button->isChecked());
}

void tst_ClassroomBoardControls::sharedPictureGoesToEveryBoard_data()
{
    QTest::addColumn<QString>("picked");  // the file the user picks; empty: he cancels
    QTest::addColumn<quint32>("uploadFailure");  // the file server's error code; 0: it stores
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isShared");
    QTest::newRow("picture") << "照片.png" << 0u << "" << true;
    QTest::newRow("cancelled") << "" << 0u << "" << false;
    // The name ends like a picture but the content is text, so the row reaches the loading step
    // and fails there.
    QTest::newRow("no picture") << "notes.png" << 0u << "图片加载失败！" << false;
    QTest::newRow("upload refused") << "照片.png" << 5u << "图片上传失败！" << false;
}

// The holder picks a picture with the outside picker: it goes to the file server and
// every board hears of it; the picker's folder is where the next pick starts.
void tst_ClassroomBoardControls::sharedPictureGoesToEveryBoard()
{
    QFETCH(QString, picked);
    QFETCH(quint32, uploadFailure);
    QFETCH(QString, notice);
    QFETCH(bool, isShared);
    // A subfolder, so that it differs from the starting path and a change of g_strHomePath can be
    // seen.
    const QString folder = m_files.filePath("pictures");
    QVERIFY(QDir().mkpath(folder));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder + "/照片.png", "PNG"));
    QFile notes(folder + "/notes.png");
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();
    FakePicker::answer(picked.isEmpty() ? QString() : folder + "/" + picked);
    // The first two entries are 0 on every row; only the third takes the row's code, 0 or 5.
    m_fileServer->setScript({0, 0, uploadFailure});
    g_strHomePath = m_files.path();
    QVERIFY(openStudent(true));
    QVERIFY(isShown("PButtonSharePicture"));
    // Drops what opening the window has recorded, so that the counts below concern the share
    // alone.
    m_world.link()->clearCalls();
    QSignalSpy stored(m_fileServer.get(), &FakeFileServer::uploadStored);
    // The recorder and the spy must exist before the click, or they would miss what it sets off.
    NoticeRecorder notices;

    m_driver.button("PButtonSharePicture")->click();

    if (isShared) {
        QTRY_COMPARE(sentPages().size(), 1);
        const QJsonObject shared = sentPages().first();
        // A shared picture travels as type 2, while document pages use 3. Both are 72 messages, so
        // sentPages returns either.
        QCOMPARE(shared.value("fileType").toString(), QString("2"));
        QCOMPARE(shared.value("fileUploaderUserId").toString(), QString("1002"));
        // The other boards fetch it from the file server under the name it was stored by.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().at(1).toUInt(), quint32(kStudent));
        QCOMPARE(shared.value("fileName").toString(), stored.first().at(2).toString());
        QVERIFY(shared.value("fileName").toString().endsWith(".png"));
    } else if (!notice.isEmpty()) {
        QTRY_COMPARE(notices.texts(), QStringList{notice});
    }
    // Gives a second message or notice time to appear. On the cancelled row this is the only wait,
    // as there is nothing to wait for above.
    QTest::qWait(200);
    QCOMPARE(sentPages().size(), isShared ? 1 : 0);
    QCOMPARE(notices.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    // The folder is remembered as soon as a file is picked, even when loading or uploading then
    // fails; only a cancel leaves the path alone.
    QCOMPARE(g_strHomePath, picked.isEmpty() ? m_files.path() : folder);
    // The answer is static and outlives the case, so it goes back to a cancel.
    FakePicker::answer(QString());
}

KUVO_TEST_MAIN(tst_ClassroomBoardControls)
#include "tst_ClassroomBoardControls.moc"
