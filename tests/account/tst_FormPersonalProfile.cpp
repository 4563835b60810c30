/*
 * Drives the teacher's profile page the way a user would, filling fields and clicking buttons, and
 * checks the outcome in the widgets, in the global login state and in the requests a simulated
 * platform received. The page reads the login state while it is constructed, so a test sets the
 * globals first and builds the page afterwards. init puts the same state back before every test
 * row, while the simulator, the keyword list and the picture folder last for the whole run. A
 * modal box blocks the click that opens it, so whatever closes it is armed before that click.
 */
#include "account/FormPersonalProfile.h"
#include "account/ProvinceCityTables.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"

#include "FakePicker.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "AccountPlatform.h"
#include "TestMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>

// Lets a FakeReply travel inside a QVariant, which the failure column of the nickname table needs.
Q_DECLARE_METATYPE(FakeReply)

// The profile page of the seed teacher 1001 against the simulator, whose sensitive
// words include "赌博" and "外挂".
class tst_FormPersonalProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tablesHoldEveryRegion();
    void regionFromLoginState_data();
    void regionFromLoginState();
    void signatureIsCutAt200();
    void saveChecks_data();
    void saveChecks();
    void profileSavedAndShownAgain();
    void nicknameEditSavesAlone_data();
    void nicknameEditSavesAlone();
    void stateTakesTheValuesSent();
    void failedProfileSaveChangesNothing_data();
    void failedProfileSaveChangesNothing();
    void headPhotoSetThroughDialog();
    void headPhotoShowsInHomeWindow();
    void headPhotoReadOnlyFromCache_data();
    void headPhotoReadOnlyFromCache();

private:
    // A picture the fake picker hands out; every pixel `colour`.
    QString pickablePicture(const QColor &colour);
    // Runs the page's head photo dialog: the picked picture is cut whole and confirmed.
    static void setPhotoOnPage(FormPersonalProfile &page);
    // Looks a widget up by type and object name; the page keeps ownership. A name that does not
    // match gives null, which the callers do not test for, so the names here must follow the
    // page's object names.
    template <typename T> static T *child(QWidget &page, const char *name)
    {
        return page.findChild<T *>(QString::fromLatin1(name));
    }

    // Held by pointer so that initTestCase can build it and check that it is ready before a test
    // uses it.
    std::unique_ptr<AccountPlatform> m_platform;
    FakePicker m_picker;
    // Deletes the folder and the pictures in it when the test object is destroyed.
    QTemporaryDir m_pictures;
};

void tst_FormPersonalProfile::initTestCase()
{
    g_pDialogTip = new DialogTip();
    QVERIFY(m_picker.isInstalled());
    QVERIFY(m_pictures.isValid());
    m_platform = std::make_unique<AccountPlatform>();
    QVERIFY(m_platform->isReady());
    DataCenter::instance()->queryKeywords();
    // The keyword list arrives asynchronously, and checkKeywords returns false for a text holding
    // a listed word. Waiting for the first refusal keeps saveChecks from running against a list
    // that is still empty.
    QTRY_VERIFY(!DataCenter::instance()->checkKeywords(QStringLiteral("外挂")));
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
}

// Runs before each data row as well as each plain test, so request counts start at zero and a
// value saved by one test does not become the starting point of the next. Several tests rely on
// these exact values: sex 2, 北京 and the empty signature are what a failed save must leave behind.
void tst_FormPersonalProfile::init()
{
    m_platform->platform.clearRequests();
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    g_strPhone = QStringLiteral("13800000001");
    g_strArea = g_strCity = QStringLiteral("北京");
    g_strBirthday = QStringLiteral("1990-05-01");
    g_nSex = 2;
    g_strShortDesc.clear();
    g_strHeadImg = QStringLiteral("/image/default.png");
}

void tst_FormPersonalProfile::tablesHoldEveryRegion()
{
    // The two tables must stay equally long, one city list for each province. The total catches a
    // city lost or added inside a list, and the last name catches a province list that was cut
    // short or reordered at its end.
    QCOMPARE(g_listProvince.size(), 31);
    QCOMPARE(g_vecCityList.size(), 31);
    int cities = 0;
    for (const QStringList &list : g_vecCityList)
        cities += list.size();
    QCOMPARE(cities, 364);
    QCOMPARE(g_listProvince.last(), QStringLiteral("重庆"));
}

// Each row gives the stored province and city, then what the boxes must show. A name that is not
// found falls back to the first entry: "北京市" matches no province, so 安徽 stays selected, and since
// 北京 is not among its cities, 合肥 is shown. The city count proves that the list belongs to the
// province shown and not to the one stored.
void tst_FormPersonalProfile::regionFromLoginState_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("cityShown");
    QTest::addColumn<int>("cityCount");
    QTest::newRow("defaults") << "北京" << "北京" << "北京" << "北京" << 1;
    QTest::newRow("unknown province keeps the first") << "北京市" << "北京" << "安徽" << "合肥" << 17;
    QTest::newRow("empty province") << "" << "芜湖" << "安徽" << "芜湖" << 17;
    QTest::newRow("city of another province") << "广东" << "成都" << "广东" << "广州" << 21;
    QTest::newRow("province named like its city") << "吉林" << "吉林" << "吉林" << "吉林" << 9;
    QTest::newRow("city named like a province") << "青海" << "海南" << "青海" << "海南" << 8;
    QTest::newRow("capital in the middle") << "广西" << "南宁" << "广西" << "南宁" << 14;
}

void tst_FormPersonalProfile::regionFromLoginState()
{
    QFETCH(QString, area);
    QFETCH(QString, city);
    QFETCH(QString, province);
    QFETCH(QString, cityShown);
    QFETCH(int, cityCount);
    // Must be set before the page exists, because the boxes are compared straight after
    // construction.
    g_strArea = area;
    g_strCity = city;
    FormPersonalProfile page;
    QCOMPARE(child<QComboBox>(page, "comboBoxProvince")->currentText(), province);
    QCOMPARE(child<QComboBox>(page, "comboBoxCity")->currentText(), cityShown);
    QCOMPARE(child<QComboBox>(page, "comboBoxCity")->count(), cityCount);
}

void tst_FormPersonalProfile::signatureIsCutAt200()
{
    // 250 characters are 50 over the limit. They come from the login state, so the cut has to work
    // on loaded text as well as on typed text, and the counter must show the length after the cut.
    g_strShortDesc = QString(250, QChar(0x4E00));
    FormPersonalProfile page;
    auto *signature = child<QPlainTextEdit>(page, "plainTextEdit");
    QCOMPARE(signature->toPlainText().length(), 200);
    QCOMPARE(child<QLabel>(page, "LabelChatSurplus")->text(), QStringLiteral("(200/200)"));
    // Replacing the text must bring the counter down again at once; no event loop runs before the
    // check.
    signature->setPlainText(QString(37, QLatin1Char('a')));
    QCOMPARE(child<QLabel>(page, "LabelChatSurplus")->text(), QStringLiteral("(37/200)"));
}

// Each row breaks one rule and keeps the others. 赌博王 has three characters, so it passes the length
// check and is stopped by its sensitive word; the last row has a valid nickname, so the signature
// alone causes the refusal.
void tst_FormPersonalProfile::saveChecks_data()
{
    QTest::addColumn<QString>("nickName");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nickname of 1") << "王" << "" << "用户名不能小于2位！";
    QTest::newRow("sensitive nickname") << "赌博王" << "" << "昵称非法，请检查！";
    QTest::newRow("sensitive signature") << "王老师" << "卖外挂" << "签名内容非法，请检查！";
}

void tst_FormPersonalProfile::saveChecks()
{
    QFETCH(QString, nickName);
    QFETCH(QString, signature);
    QFETCH(QString, notice);
    FormPersonalProfile page;
    child<QLineEdit>(page, "lineEditUsername")->setText(nickName);
    child<QPlainTextEdit>(page, "plainTextEdit")->setPlainText(signature);
    NoticeRecorder notices;
    QTest::mouseClick(child<QPushButton>(page, "pushButtonSave"), Qt::LeftButton);
    // Comparing the whole list also proves that a refused save shows one notice, not one for each
    // check.
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(child<QPushButton>(page, "pushButtonSave")->isEnabled());
    // Lets pending events run, so that a request sent in spite of the refusal could reach the
    // simulator before its list is read.
    QTest::qWait(0);
    QVERIFY(m_platform->platform.requests().isEmpty());
}

// Saves a full profile from one page, then builds a second page to prove that the login state
// alone carries the new values. The inner block destroys the first page before anything is
// compared.
void tst_FormPersonalProfile::profileSavedAndShownAgain()
{
    {
        FormPersonalProfile page;
        child<QLineEdit>(page, "lineEditUsername")->setText(" 王老师新 ");
        child<QRadioButton>(page, "radioButtonMale")->setChecked(true);
        // The province has to come first. Choosing it refills the city box, and the list for 北京
        // has a single entry, so 宁波 could not be picked before.
        child<QComboBox>(page, "comboBoxProvince")->setCurrentText("浙江");
        child<QComboBox>(page, "comboBoxCity")->setCurrentText("宁波");
        auto *birthday = child<QDateEdit>(page, "dateEditBirthday");
        // The first of January makes the age the same on every day of the year: in 2030 the date
        // is 2000-01-01, a birthday already reached, so the age is 30 whenever the test runs.
        birthday->setDate(QDate(QDate::currentDate().year() - 30, 1, 1));
        // setDate does not emit editingFinished, so the signal a user's edit would cause is raised
        // by hand.
        emit birthday->editingFinished();
        child<QPlainTextEdit>(page, "plainTextEdit")->setPlainText("教数学");
        // The success box has an OK button and no close timer worth waiting for.
        QPointer<ModalCloser> closer = ModalCloser::clickButton("PButtonOk");
        QTest::mouseClick(child<QPushButton>(page, "pushButtonSave"), Qt::LeftButton);
        // The button is locked while a save is under way, so its return marks the end of the save.
        QTRY_VERIFY(child<QPushButton>(page, "pushButtonSave")->isEnabled());
        // The QPointer turns null if the closer has already deleted itself, and deleting null does
        // nothing.
        delete closer;
    }
    const auto saves = m_platform->requests("aas", "user", "saveOrUpdate");
    QCOMPARE(saves.size(), 1);
    const QJsonObject sent = saves.first().params;
    // The blanks around the typed name are gone from the request.
    QCOMPARE(sent.value("nickName").toString(), QStringLiteral("王老师新"));
    // toString gives an empty string for a JSON number, so these checks also pin that sex and age
    // are sent as text.
    QCOMPARE(sent.value("sex").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("age").toString(), QStringLiteral("30"));
    QCOMPARE(sent.value("area").toString(), QStringLiteral("浙江"));
    QCOMPARE(sent.value("city").toString(), QStringLiteral("宁波"));
    // The login state holds the name as it was typed, blanks included, unlike the request.
    QCOMPARE(g_strNickName, QStringLiteral(" 王老师新 "));
    QCOMPARE(g_nAge, 30);
    QCOMPARE(m_platform->data().user(1001).value("city").toString(), QStringLiteral("宁波"));

    // Checked without running the event loop, so the page must show what the finished save left in
    // the globals.
    FormPersonalProfile shown;
    QCOMPARE(child<QComboBox>(shown, "comboBoxProvince")->currentText(), QStringLiteral("浙江"));
    QCOMPARE(child<QComboBox>(shown, "comboBoxCity")->currentText(), QStringLiteral("宁波"));
    QVERIFY(child<QRadioButton>(shown, "radioButtonMale")->isChecked());
    QCOMPARE(child<QLabel>(shown, "labelAge")->text(), QStringLiteral("30"));
    QCOMPARE(child<QPlainTextEdit>(shown, "plainTextEdit")->toPlainText(), QStringLiteral("教数学"));
}

// Each row types a name and states how many save requests go out, which notice appears and which
// name remains in both the field and the login state. An unchanged name costs no request.
void tst_FormPersonalProfile::nicknameEditSavesAlone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FakeReply>("failure");   // empty: the simulator saves
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("kept");
    const FakeReply saved;
    QTest::newRow("new name") << "王二老师" << saved << 1 << "" << "王二老师";
    QTest::newRow("unchanged name") << "王老师" << saved << 0 << "" << "王老师";
    // The edit path makes no sensitive-word check; the platform decides.
    QTest::newRow("sensitive name") << "外挂王" << saved << 1 << "" << "外挂王";
    // A failed save puts the name held back into the field.
    QTest::newRow("save refused") << "王二老师" << FakeReply::json(FakePlatform::errorReply("昵称已被使用"))
                                  << 1 << "昵称已被使用" << "王老师";
    // A 502 brings no message from the platform, so the page shows a text of its own.
    QTest::newRow("no answer") << "王二老师" << FakeReply::status(502) << 1 << "网络异常，请求失败！"
                               << "王老师";
}

void tst_FormPersonalProfile::nicknameEditSavesAlone()
{
    QFETCH(QString, typed);
    QFETCH(FakeReply, failure);
    QFETCH(int, requests);
    QFETCH(QString, notice);
    QFETCH(QString, kept);
    // A default FakeReply, with status 200 and an empty body, stands for "no failure", so nothing
    // is scripted and the simulator answers by itself. The 502 row gets through on its status, the
    // refused row on its body.
    if (failure.httpStatus != 200 || !failure.body.isEmpty())
        m_platform->platform.script("aas", "user", "saveOrUpdate", failure);
    FormPersonalProfile page;
    auto *name = child<QLineEdit>(page, "lineEditUsername");
    // The field is locked until the modify button is clicked, and locks again as soon as editing
    // ends, before the platform has answered.
    QVERIFY(!name->isEnabled());
    QTest::mouseClick(child<QPushButton>(page, "pushButtonModifyUserName"), Qt::LeftButton);
    QVERIFY(name->isEnabled());
    name->setText(typed);
    NoticeRecorder notices;
    // setText does not emit editingFinished either, and this signal is what starts the save.
    emit name->editingFinished();
    QVERIFY(!name->isEnabled());
    // The request and its answer arrive through the event loop, so the count, the notice and the
    // restored name are each polled.
    QTRY_COMPARE(m_platform->requests("aas", "user", "saveOrUpdate").size(), requests);
    QTRY_COMPARE(notices.last(), notice);
    QTRY_COMPARE(name->text(), kept);
    QCOMPARE(g_strNickName, kept);
    // QJsonObject returns its keys sorted, hence the alphabetical list. Apart from the nickname it
    // holds flag, sign and uiId, so no other profile field is sent along with a nickname edit.
    if (requests)
        QCOMPARE(m_platform->requests("aas", "user", "saveOrUpdate").first().params.keys(),
                 (QStringList{"flag", "nickName", "sign", "uiId"}));
}

// What is typed while a save is on its way is not what the platform accepted.
void tst_FormPersonalProfile::stateTakesTheValuesSent()
{
    FormPersonalProfile page;
    auto *name = child<QLineEdit>(page, "lineEditUsername");
    auto *signature = child<QPlainTextEdit>(page, "plainTextEdit");
    auto *province = child<QComboBox>(page, "comboBoxProvince");
    // Runs when the simulator receives a save, which lies between sending it and handling its
    // answer. It overwrites the fields at that moment, so code that read the widgets again on
    // success would store 后来的名字 instead of the name sent.
    const QMetaObject::Connection typing = connect(
        &m_platform->platform, &FakePlatform::requestReceived, &page, [&](const FakeRequest &request) {
            if (request.method != "saveOrUpdate")
                return;
            name->setText("后来的名字");
            signature->setPlainText("后来的签名");
            province->setCurrentText("浙江");
            child<QRadioButton>(page, "radioButtonFemale")->setChecked(true);
        });

    QTest::mouseClick(child<QPushButton>(page, "pushButtonModifyUserName"), Qt::LeftButton);
    name->setText("王二老师");
    emit name->editingFinished();
    QTRY_COMPARE(m_platform->requests("aas", "user", "saveOrUpdate").size(), 1);
    QTRY_COMPARE(g_strNickName, QStringLiteral("王二老师"));

    // The hook has changed the name, signature, province and sex during the first save, so every
    // field is filled anew for the second one.
    name->setText("王三老师");
    child<QRadioButton>(page, "radioButtonMale")->setChecked(true);
    province->setCurrentText("广东");
    signature->setPlainText("教数学");
    QPointer<ModalCloser> closer = ModalCloser::clickButton("PButtonOk");
    QTest::mouseClick(child<QPushButton>(page, "pushButtonSave"), Qt::LeftButton);
    QTRY_VERIFY(child<QPushButton>(page, "pushButtonSave")->isEnabled());
    delete closer;
    disconnect(typing);
    // Two in all: the texts the hook put into the fields must not start a save of their own.
    QCOMPARE(m_platform->requests("aas", "user", "saveOrUpdate").size(), 2);
    QCOMPARE(g_strNickName, QStringLiteral("王三老师"));
    // 1 is the male button chosen before the click; the hook had switched to female by the time
    // the answer came.
    QCOMPARE(g_nSex, 1);
    QCOMPARE(g_strArea, QStringLiteral("广东"));
    QCOMPARE(g_strShortDesc, QStringLiteral("教数学"));
}

void tst_FormPersonalProfile::failedProfileSaveChangesNothing_data()
{
    // Adds the shared failure rows; the argument is the platform's refusal text. fetchFailure
    // reads the row back in the test.
    AccountPlatform::addFailureRows("保存失败");
}

void tst_FormPersonalProfile::failedProfileSaveChangesNothing()
{
    const auto [failure, notice] = AccountPlatform::fetchFailure();
    // The delay of 100 ms keeps the answer away long enough to see the locked button and to create
    // the recorder before the notice appears.
    m_platform->platform.script("aas", "user", "saveOrUpdate", failure.delayed(100));
    FormPersonalProfile page;
    child<QRadioButton>(page, "radioButtonMale")->setChecked(true);
    child<QComboBox>(page, "comboBoxProvince")->setCurrentText("浙江");
    child<QPlainTextEdit>(page, "plainTextEdit")->setPlainText("教数学");
    auto *save = child<QPushButton>(page, "pushButtonSave");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    NoticeRecorder notices;
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QTRY_VERIFY(save->isEnabled());
    // The values from init. A state changed too early would show 1, 浙江 and 教数学 here.
    QCOMPARE(g_nSex, 2);
    QCOMPARE(g_strArea, QStringLiteral("北京"));
    QCOMPARE(g_strShortDesc, QString());
    // The fields keep what was typed.
    QCOMPARE(child<QComboBox>(page, "comboBoxProvince")->currentText(), QStringLiteral("浙江"));
}

void tst_FormPersonalProfile::headPhotoSetThroughDialog()
{
    FakePicker::answer(pickablePicture(Qt::darkCyan));
    FormPersonalProfile page;
    // The spies must exist before the dialog runs, because the signals are sent while
    // setPhotoOnPage is still inside the click.
    QSignalSpy masks(&page, &FormPersonalProfile::Signal_ShowMask);
    QSignalSpy headChanged(&page, &FormPersonalProfile::signal_load_head_img);
    setPhotoOnPage(page);
    QCOMPARE(headChanged.size(), 1);
    // One pair: the mask goes up for the dialog and comes down after it.
    QCOMPARE(masks.size(), 2);
    QCOMPARE(masks.at(0).first().toBool(), true);
    QCOMPARE(masks.at(1).first().toBool(), false);
    QVERIFY(g_strHeadImg != QStringLiteral("/image/default.png"));
    // This pixmap overload returns a pointer that is null when the label has no picture, so the
    // pointer is tested before the pixmap.
    const QPixmap *shown = child<QLabel>(page, "labelPhoto")->pixmap();
    QVERIFY(shown && !shown->isNull());
    // Drawn as a circle: the corner stays transparent, the centre holds the picture.
    const QImage drawn = shown->toImage();
    QCOMPARE(qAlpha(drawn.pixel(0, 0)), 0);
    QCOMPARE(QColor(drawn.pixel(40, 40)), QColor(Qt::darkCyan));
}

// Follows a new photo from the profile page inside the home window to the head button, so it
// covers the link between the two, which the page alone cannot show.
void tst_FormPersonalProfile::headPhotoShowsInHomeWindow()
{
    FakePicker::answer(pickablePicture(Qt::darkMagenta));
    auto *home = new DialogHomePage();
    g_pHomePage = home;
    home->show();
    home->ShowPage("PersonalProfile");
    setPhotoOnPage(*child<FormPersonalProfile>(*home, "pagePersonalProfile"));
    auto *head = child<QPushButton>(*home, "pushButtonHead");
    // The icon is rendered at the size the button uses, and the middle pixel avoids the edges of
    // the picture.
    const QImage shown = head->icon().pixmap(head->iconSize()).toImage();
    QCOMPARE(QColor(shown.pixel(shown.rect().center())), QColor(Qt::darkMagenta));
    // g_strHeadImg starts with a slash, so the parts join into a path below the images folder.
    QVERIFY(QFile::exists(g_strAppDataPath + "images" + g_strHeadImg));
    delete home;
}

// Both refused names lead to the same file. From images, "/../../outside.png" climbs past the data
// folder, and "/image/../../../outside.png" first enters image and then climbs three levels. The
// first row is the control, proving that an allowed name is drawn.
void tst_FormPersonalProfile::headPhotoReadOnlyFromCache_data()
{
    QTest::addColumn<QString>("headImg");
    QTest::addColumn<bool>("isDrawn");
    QTest::newRow("cached picture") << "/image/default.png" << true;
    QTest::newRow("parent steps out of the cache") << "/../../outside.png" << false;
    QTest::newRow("parent steps inside the name") << "/image/../../../outside.png" << false;
}

void tst_FormPersonalProfile::headPhotoReadOnlyFromCache()
{
    QFETCH(QString, headImg);
    QFETCH(bool, isDrawn);
    // A readable picture lies where the parent steps lead, beside the data folder, so
    // only the refusal of the name keeps it from being drawn.
    const QString outside = g_strAppDataPath + "../outside.png";
    QVERIFY(QImage(pickablePicture(Qt::red)).save(outside));
    g_strHeadImg = headImg;
    FormPersonalProfile page;
    const QPixmap *shown = child<QLabel>(page, "labelPhoto")->pixmap();
    QCOMPARE(shown && !shown->isNull(), isDrawn);
    QFile::remove(outside);
}

// Writes a picture named after its colour, such as "#ff0000.png", so different colours do not
// overwrite each other. At 640 by 480 both sides exceed the 380 pixels of the photo cutter, and
// the single colour makes a pixel check independent of where the cut lies.
QString tst_FormPersonalProfile::pickablePicture(const QColor &colour)
{
    const QString path = m_pictures.filePath(colour.name() + ".png");
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

void tst_FormPersonalProfile::setPhotoOnPage(FormPersonalProfile &page)
{
    // Armed before the click, because the click returns only after the dialog has closed. The
    // order matters: a picture must be picked before it can be cut, and cut before it is
    // confirmed.
    ModalCloser::whenShown([](QWidget *dialog) {
        for (const char *name : {"pushButtonFile", "pushButtonCut", "pushButtonConfirm"})
            QTest::mouseClick(dialog->findChild<QPushButton *>(name), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(page, "pushButtonSettingPhoto"), Qt::LeftButton);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
KUVO_TEST_MAIN(tst_FormPersonalProfile)
#include "tst_FormPersonalProfile.moc"
