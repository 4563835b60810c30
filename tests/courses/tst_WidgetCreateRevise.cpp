/*
 * Fills in and saves a WidgetCreateRevise page through its child widgets, then checks the page,
 * the requests recorded by the simulated platform and the notices shown. The world is shared by
 * the whole run, and init() puts it back to user 1001 before each test and data row, so request
 * counts start afresh. Tests that need a complete form call fill(), which picks a poster and cuts
 * it; Save uploads that poster first and sends the creation request only after the upload has
 * succeeded. Replies come through the event loop, so their effects are awaited with the QTRY_
 * macros, while what a click does at once is checked directly.
 */
#include "CoursesWorld.h"
#include "FakePicker.h"
#include "NoticeRecorder.h"

#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "courses/CourseForm.h"
#include "courses/WidgetCreateRevise.h"
#include "courses/WidgetPosterCut.h"

#include "TestMain.h"

#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// The reply is a column of failedSaveAddsNothing_data(), and Qt Test keeps column values by
// meta-type.
Q_DECLARE_METATYPE(FakeReply)

// The course creation page against the simulator: the poster picked with the outside
// picker, cut and uploaded, the checks before Save, the creation request, one course per
// press however often Save is pressed, a failed upload that saves nothing, and the date
// rules.
class tst_WidgetCreateRevise : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void createsCourse();
    void doubleClickMakesOneCourse();
    // Qt Test calls a _data slot before the test of the same name and runs that test once per row,
    // with init() before each run.
    void failedSaveAddsNothing_data();
    void failedSaveAddsNothing();
    void checksBeforeSave_data();
    void checksBeforeSave();
    void pickedPictureMustFillThePreview_data();
    void pickedPictureMustFillThePreview();
    void dateRules();

private:
    // A picture file of that size; its path.
    QString picture(int width, int height) const;
    // The form filled: name, prices, and a picked and cut poster.
    void fill(WidgetCreateRevise &page, const QString &name = QStringLiteral("舞蹈基础班"));
    // Found by object name, so the string must stay in step with the name given in the form.
    QPushButton *save(WidgetCreateRevise &page) const { return page.findChild<QPushButton *>("PButtonOk"); }

    CoursesWorld m_world;
    // Kept for the whole run, although the tests give their answers through the static
    // FakePicker::answer().
    FakePicker m_picker;
};

void tst_WidgetCreateRevise::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // simulator or picker.
    QVERIFY(m_world.isReady());
    QVERIFY(m_picker.isInstalled());
}

void tst_WidgetCreateRevise::init()
{
    m_world.reset(1001);
    // The reset comes first so that the keywords are asked for in the fresh world. The round trip
    // then leaves time for the answer, which the sensitive-word row of checksBeforeSave() relies
    // on.
    DataCenter::instance()->queryKeywords();
    QVERIFY(m_world.roundTrip());
}

QString tst_WidgetCreateRevise::picture(int width, int height) const
{
    // The size is part of the name, so 600 by 360 gives poster_600x360.png and pictures of
    // different sizes never overwrite each other. The folder is made first because QImage::save()
    // does not create it.
    const QString path = QDir::homePath() + QStringLiteral("/pictures/poster_%1x%2.png").arg(width).arg(height);
    QDir().mkpath(QDir::homePath() + "/pictures");
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    image.save(path);
    return path;
}

// The checks in here return only from fill() when they fail; the calling test is marked as failed
// but runs on.
void tst_WidgetCreateRevise::fill(WidgetCreateRevise &page, const QString &name)
{
    page.findChild<QLineEdit *>("LEditCName")->setText(name);
    page.findChild<QDoubleSpinBox *>("DSBoxCPrice")->setValue(12.5);
    page.findChild<QDoubleSpinBox *>("DSBoxAPrice")->setValue(3);
    // The answer has to be set before the click that opens the picker. 600 x 360 has the same 5:3
    // shape as the 375 x 225 preview and is larger on both sides, so it passes the size check.
    FakePicker::answer(picture(600, 360));
    page.findChild<QPushButton *>("PButtonUploadPoster")->click();
    // Picking also stores the folder of the picture in this global.
    QCOMPARE(g_strHomePath, QDir::homePath() + "/pictures");
    // Picking leaves the previews alone; the cut fills them.
    QVERIFY(page.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull());
    page.findChild<QPushButton *>("pushButtonCut")->click();
    QVERIFY(!page.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull());
}

void tst_WidgetCreateRevise::createsCourse()
{
    WidgetCreateRevise page;
    page.resize(1173, 671);
    page.show();
    fill(page);
    // Emptied before Save, so that the single file counted further down can only come from this
    // course.
    QDir(CourseForm::snapshotFolder()).removeRecursively();
    // A spy records only what is emitted after it is made, so it must exist before the click.
    QSignalSpy added(&page, &WidgetCreateRevise::signal_AddCourse);
    save(page)->click();
    // Save is disabled within the click itself, before any reply, and is enabled again by the time
    // the course is announced.
    QVERIFY(!save(page)->isEnabled());
    QTRY_COMPARE(added.size(), 1);
    QVERIFY(save(page)->isEnabled());
    const QJsonObject body = added.first().first().toJsonObject();
    const int ciId = body.value("ciId").toInt();
    // The simulator's own courses end at 2004, so a higher id belongs to a newly created one.
    QVERIFY(ciId > 2004);
    QCOMPARE(body.value("ciName").toString(), QString("舞蹈基础班"));
    const QJsonObject create = m_world.requests("course", "saveOrUpdate").constFirst();
    const QString today = CoursesWorld::kToday.toString("yyyy-MM-dd");
    // The whole object is compared, so an extra or missing field fails too. Numbers travel as text
    // and prices with two decimals: 12.5 becomes "12.50" and 3 becomes "3.00". The cover name is
    // not known beforehand, so it is taken from the signal, which must agree with the request.
    // Both dates are today because the form's dates were not touched.
    QCOMPARE(create, (QJsonObject{{"branchPrice", "3.00"}, {"ciBeginTime", today},
                                  {"ciCoverImg", body.value("ciCoverImg").toString()},
                                  {"ciDetailDesc", "这是PC客户端创建的课程"}, {"ciEndTime", today}, {"ciFrom", "2"},
                                  {"ciMaxNumber", "9999"}, {"ciName", "舞蹈基础班"}, {"ciPrice", "12.50"},
                                  {"ciTags", "舞蹈类"}, {"ciType", "1"}, {"flag", "1"},
                                  {"oneOnlineLogo", "这是PC客户端创建的课程"}, {"tiId", "1001"},
                                  {"twoOnlineLogo", "这是PC客户端创建的课程"}}));
    // The uploaded poster is the large preview as drawn.
    const QImage uploaded = QImage::fromData(m_world.sim.platform.storedFile(create.value("ciCoverImg").toString()));
    // 375 x 225 is the preview's size, not the 600 x 360 of the picked file.
    QCOMPARE(uploaded.size(), QSize(375, 225));
    // The new course must already be in the DataCenter when the signal has been received, hence no
    // waiting here.
    const CourseEntry *cached = DataCenter::instance()->courseEntry(ciId);
    QVERIFY(cached);
    QCOMPARE(cached->nickName, QString("王老师"));
    QTRY_VERIFY(m_world.messages.joinedCount(ciId) > 0);
    // The snapshot stays once its upload has answered: the login window's end removes
    // the folder.
    QCOMPARE(QDir(CourseForm::snapshotFolder()).entryList(QDir::Files).size(), 1);

    // After the reset only a name is entered. Save then gets past the name check and stops at the
    // poster, which shows that the old poster is forgotten and not merely hidden.
    page.resetForm();
    QCOMPARE(page.findChild<QLineEdit *>("LEditCName")->text(), QString());
    QVERIFY(page.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull());
    NoticeRecorder notices;
    page.findChild<QLineEdit *>("LEditCName")->setText("第二门课");
    save(page)->click();
    QTRY_COMPARE(notices.texts(), QStringList{"请上传海报！"});
}

void tst_WidgetCreateRevise::doubleClickMakesOneCourse()
{
    WidgetCreateRevise page;
    page.show();
    fill(page);
    QSignalSpy added(&page, &WidgetCreateRevise::signal_AddCourse);
    // The double click presses the button twice and click() tries a third time; a disabled button
    // ignores them, so only the first press may count.
    QTest::mouseDClick(save(page), Qt::LeftButton);
    save(page)->click();
    QTRY_COMPARE(added.size(), 1);
    // The round trip gives a wrongly sent second request time to be recorded before the counts are
    // compared.
    QVERIFY(m_world.roundTrip());
    QCOMPARE(m_world.requests("course", "saveOrUpdate").size(), 1);
    QCOMPARE(added.size(), 1);
}

void tst_WidgetCreateRevise::failedSaveAddsNothing_data()
{
    QTest::addColumn<bool>("isUploadFailing");   // else the creation fails
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("upload without answer") << true << FakeReply::raw("not json") << "网络异常，上传课程海报失败！";
    QTest::newRow("upload refused") << true << FakeReply::json({{"msg", "文件过大"}}) << "文件过大";
    // An empty msg has no text to show, so the general notice is expected, as for an unreadable
    // answer.
    QTest::newRow("upload without file name") << true << FakeReply::json({{"msg", ""}}) << "网络异常，上传课程海报失败！";
    QTest::newRow("creation without answer") << false << FakeReply::status(503) << "网络异常，创建课程失败！";
    QTest::newRow("creation refused") << false << FakeReply::json(FakePlatform::errorReply("课程名称重复"))
                                      << "课程名称重复";
}

void tst_WidgetCreateRevise::failedSaveAddsNothing()
{
    QFETCH(bool, isUploadFailing);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    if (isUploadFailing)
        m_world.sim.platform.script("uds", "upload", "POST", reply);
    else
        m_world.sim.platform.script("rms", "course", "saveOrUpdate", reply);
    WidgetCreateRevise page;
    page.show();
    fill(page);
    QSignalSpy added(&page, &WidgetCreateRevise::signal_AddCourse);
    NoticeRecorder notices;
    save(page)->click();
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(save(page)->isEnabled());
    QVERIFY(m_world.roundTrip());
    // A failed upload must stop the chain before the creation request, hence 0; a failed creation
    // has been sent once, hence 1.
    QCOMPARE(m_world.requests("course", "saveOrUpdate").size(), isUploadFailing ? 0 : 1);
    QVERIFY(added.isEmpty());
    // The name and the poster stay, so the user can press Save again without filling in the form
    // anew.
    QCOMPARE(page.findChild<QLineEdit *>("LEditCName")->text(), QString("舞蹈基础班"));
    QVERIFY(!page.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull());
}

void tst_WidgetCreateRevise::checksBeforeSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hasPoster");
    QTest::addColumn<QString>("clearedPrice");   // the price field the user emptied
    QTest::addColumn<QString>("notice");
    QTest::newRow("no name") << "" << true << "" << "请输入标题！";
    QTest::newRow("a sensitive word") << "代考速成班" << true << "" << "课程名称非法，请检查！";
    QTest::newRow("no poster") << "舞蹈基础班" << false << "" << "请上传海报！";
    // Three blanks get past the name check, so the missing poster is what is reported: the name is
    // not trimmed.
    QTest::newRow("blanks are a name") << "   " << false << "" << "请上传海报！";
    QTest::newRow("no course price") << "舞蹈基础班" << true << "DSBoxCPrice" << "请输入课程价格！";
    QTest::newRow("no side-stream price") << "舞蹈基础班" << true << "DSBoxAPrice" << "请输入旁路直播价格！";
}

void tst_WidgetCreateRevise::checksBeforeSave()
{
    QFETCH(QString, name);
    QFETCH(bool, hasPoster);
    QFETCH(QString, clearedPrice);
    QFETCH(QString, notice);
    WidgetCreateRevise page;
    page.show();
    if (hasPoster)
        fill(page);
    // Set after fill(), which would otherwise put its default name over the one from the row.
    page.findChild<QLineEdit *>("LEditCName")->setText(name);
    if (!clearedPrice.isEmpty()) {
        auto *box = page.findChild<QDoubleSpinBox *>(clearedPrice);
        // setValue() would leave a number in the field. Selecting all and pressing Delete empties
        // the text as a user would, and the page has to notice that.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    }
    NoticeRecorder notices;
    save(page)->click();
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QVERIFY(save(page)->isEnabled());
    // Nothing was uploaded.
    for (const FakeRequest &request : m_world.sim.platform.requests())
        QVERIFY(request.method != "POST");
}

void tst_WidgetCreateRevise::pickedPictureMustFillThePreview_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("isAccepted");
    // The limit itself is accepted, and one pixel less in either direction is refused.
    QTest::newRow("375 x 225") << QSize(375, 225) << true;
    QTest::newRow("374 x 225") << QSize(374, 225) << false;
    QTest::newRow("375 x 224") << QSize(375, 224) << false;
}

void tst_WidgetCreateRevise::pickedPictureMustFillThePreview()
{
    QFETCH(QSize, size);
    QFETCH(bool, isAccepted);
    WidgetCreateRevise page;
    page.show();
    NoticeRecorder notices;
    FakePicker::answer(picture(size.width(), size.height()));
    page.findChild<QPushButton *>("PButtonUploadPoster")->click();
    QCOMPARE(notices.texts(), isAccepted ? QStringList() : QStringList{"图片不符合要求！"});
    // Cut is pressed after a refusal as well: the refused picture must not have been kept, so the
    // preview stays empty.
    page.findChild<QPushButton *>("pushButtonCut")->click();
    QCOMPARE(!page.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull(), isAccepted);
}

void tst_WidgetCreateRevise::dateRules()
{
    WidgetCreateRevise page;
    auto *begin = page.findChild<QDateEdit *>("DEditBegin");
    auto *end = page.findChild<QDateEdit *>("DEditEnd");
    const QDate today = CoursesWorld::kToday;
    QCOMPARE(begin->date(), today);
    // A begin before today is not accepted and falls back to today.
    begin->setDate(today.addDays(-1));
    QCOMPARE(begin->date(), today);
    // With the end at day 10, moving the begin to day 3 leaves the end alone. An end of day 2
    // would lie before the begin and is raised to day 3. A begin of day 20 passes that end and
    // takes it along to day 20.
    end->setDate(today.addDays(10));
    begin->setDate(today.addDays(3));
    QCOMPARE(end->date(), today.addDays(10));
    end->setDate(today.addDays(2));
    QCOMPARE(end->date(), today.addDays(3));
    begin->setDate(today.addDays(20));
    QCOMPARE(end->date(), today.addDays(20));
}

// The test class is declared in a source file, so its moc output has to be included below.
KUVO_TEST_MAIN(tst_WidgetCreateRevise)
#include "tst_WidgetCreateRevise.moc"
