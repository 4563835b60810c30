/*
 * Picks generated pictures in the head photo dialog, cuts and confirms them, and follows the
 * result through the upload, the profile save, the global head image path and the local cache. The
 * data path, user id and phone are set once for the run, while the head image path goes back to
 * its default before each test. A picker answer has to be given before the click that opens the
 * picker, and a scripted failure before the click on confirm. Picking and cutting take effect at
 * once; upload and save need the event loop, so their outcome is polled.
 */
#include "account/DialogSettingPhoto.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include "FakePicker.h"
#include "NoticeRecorder.h"
#include "AccountPlatform.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

// Lets a FakeReply travel in a QVariant, which is how QTest stores the values of a data column.
Q_DECLARE_METATYPE(FakeReply)

// The head photo of the seed student 1002: pictures are picked through the fake picker,
// cut in the dialog's cutter and uploaded to the simulated platform.
class tst_DialogSettingPhoto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pickedPictureMustBeLargeEnough_data();
    void pickedPictureMustBeLargeEnough();
    void confirmWaitsForFirstCut();
    void confirmedCutBecomesHeadPhoto();
    void failedUploadOrSave_data();
    void failedUploadOrSave();
    void storedNameOutsideCacheIsRefused_data();
    void storedNameOutsideCacheIsRefused();
    void windowHasFormSizeWithTitleFlush();

private:
    QString picture(int width, int height);
    // The dialog must be showing, and the picture must be at least 380 on both sides to get past
    // the size check. Afterwards the confirm button is ready to be clicked.
    void pickAndCut(DialogSettingPhoto &dialog, const QString &path);
    static QPushButton *button(DialogSettingPhoto &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // The file an upload is made from, named by the phone number set in initTestCase. It remains
    // after a failed upload and is gone once the upload has worked, even if the profile save then
    // fails.
    QString uploadFile() const { return g_strAppDataPath + "images/upload_tmp/13800000002.png"; }

    std::unique_ptr<AccountPlatform> m_platform;
    FakePicker m_picker;
    // Removes the folder and the pictures in it when the test object is destroyed.
    QTemporaryDir m_pictures;
};

void tst_DialogSettingPhoto::initTestCase()
{
    g_pDialogTip = new DialogTip();
    QVERIFY(m_picker.isInstalled());
    QVERIFY(m_pictures.isValid());
    m_platform = std::make_unique<AccountPlatform>();
    QVERIFY(m_platform->isReady());
    // The trailing slash is needed, since paths are built by plain joining: uploadFile() adds
    // "images/upload_tmp/" right behind it.
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_nUserId = 1002;
    g_strPhone = QStringLiteral("13800000002");
}

void tst_DialogSettingPhoto::init()
{
    m_platform->platform.clearRequests();
    // A confirmed cut replaces this value, and the tests of failures and refused names expect to
    // find the default untouched.
    g_strHeadImg = QStringLiteral("/image/default.png");
}

// Writes a JPEG of one colour and returns its path, for example "照片500x400.jpg" in the temporary
// folder. The name holds characters outside ASCII, so such paths are tried along the way, and a
// repeated size overwrites the earlier file.
QString tst_DialogSettingPhoto::picture(int width, int height)
{
    const QString path = m_pictures.filePath(QStringLiteral("照片%1x%2.jpg").arg(width).arg(height));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    image.save(path);
    return path;
}

void tst_DialogSettingPhoto::pickAndCut(DialogSettingPhoto &dialog, const QString &path)
{
    FakePicker::answer(path);
    QTest::mouseClick(button(dialog, "pushButtonFile"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "pushButtonCut"), Qt::LeftButton);
}

// At 379 by 2000 the height is ample and the width one short, so a single short side is enough to
// refuse. 380 by 380 just passes and matches the size of the cutting area. An empty notice marks
// an accepted picture.
void tst_DialogSettingPhoto::pickedPictureMustBeLargeEnough_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("notice");
    QTest::newRow("379 wide") << 379 << 2000 << "图片不符合要求！";
    QTest::newRow("exactly 380") << 380 << 380 << "";
}

void tst_DialogSettingPhoto::pickedPictureMustBeLargeEnough()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, notice);
    DialogSettingPhoto dialog;
    dialog.show();
    NoticeRecorder notices;
    FakePicker::answer(picture(width, height));
    QTest::mouseClick(button(dialog, "pushButtonFile"), Qt::LeftButton);
    QCOMPARE(notices.last(), notice);
    // The file button gives way to an accepted picture and stays after a refused one, so another
    // can be picked.
    QCOMPARE(button(dialog, "pushButtonFile")->isVisible(), !notice.isEmpty());
    // The folder of the pick is remembered in both rows, even when the picture itself is refused.
    QCOMPARE(g_strHomePath, m_pictures.path());
}

void tst_DialogSettingPhoto::confirmWaitsForFirstCut()
{
    DialogSettingPhoto dialog;
    dialog.show();
    FakePicker::answer(picture(500, 400));
    QTest::mouseClick(button(dialog, "pushButtonFile"), Qt::LeftButton);
    QVERIFY(!button(dialog, "pushButtonConfirm")->isEnabled());
    QTest::mouseClick(button(dialog, "pushButtonCut"), Qt::LeftButton);
    QVERIFY(button(dialog, "pushButtonConfirm")->isEnabled());
    // The cut brings the file button back, which the accepted picture had hidden.
    QVERIFY(button(dialog, "pushButtonFile")->isVisible());
    for (const char *name : {"labelPreviewS", "labelPreviewM", "labelPreviewL"}) {
        const QLabel *preview = dialog.findChild<QLabel *>(name);
        // pixmap() is null on a label that has no picture yet, so it is tested before its size is
        // read.
        QVERIFY(preview->pixmap() && preview->pixmap()->size() == preview->size());
    }
}

void tst_DialogSettingPhoto::confirmedCutBecomesHeadPhoto()
{
    DialogSettingPhoto dialog;
    dialog.show();
    pickAndCut(dialog, picture(1200, 900));
    NoticeRecorder notices;
    QTest::mouseClick(button(dialog, "pushButtonConfirm"), Qt::LeftButton);
    // Accepted comes only after two round trips, the upload and then the profile save.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(notices.texts(), QStringList());

    const auto uploads = m_platform->requests("uds", "upload", "POST");
    QCOMPARE(uploads.size(), 1);
    const QString stored = uploads.first().params.value("storedPath").toString();
    QImage uploaded;
    // The picked file was a 1200 by 900 JPEG; what arrives is read as a PNG and has shrunk to a
    // square of 80.
    QVERIFY(uploaded.loadFromData(m_platform->platform.storedFile(stored), "PNG"));
    QCOMPARE(uploaded.size(), QSize(80, 80));

    const auto saves = m_platform->requests("aas", "user", "saveOrUpdate");
    QCOMPARE(saves.size(), 1);
    // The path the simulator stored the upload under must come back unchanged in three places: the
    // profile save, the global, and the cache. It is joined to "images" without a separator, so
    // its leading slash matters.
    QCOMPARE(saves.first().params.value("headimg").toString(), stored);
    QCOMPARE(g_strHeadImg, stored);
    QCOMPARE(QImage(g_strAppDataPath + "images" + stored).size(), QSize(80, 80));
    QVERIFY(!QFile::exists(uploadFile()));
}

// A failed upload leaves the window open and the upload file in place. A failed profile save shows
// the same notice as an unanswered upload, but by then the window closes and the file is removed.
void tst_DialogSettingPhoto::failedUploadOrSave_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("method");
    QTest::addColumn<FakeReply>("failure");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("isOpen");
    QTest::addColumn<bool>("isFileKept");
    QTest::newRow("upload failed") << "uds" << "upload" << "POST" << FakeReply::status(502)
                                 << "上传文件失败！" << true << true;
    QTest::newRow("upload refused")
        << "uds" << "upload" << "POST" << FakeReply::json(FakePlatform::errorReply("文件过大"))
        << "文件过大" << true << true;
    QTest::newRow("profile save failed") << "aas" << "user" << "saveOrUpdate"
                                       << FakeReply::status(502) << "上传文件失败！"
                                       << false << false;
}

void tst_DialogSettingPhoto::failedUploadOrSave()
{
    QFETCH(QString, pathWord);
    QFETCH(QString, service);
    QFETCH(QString, method);
    QFETCH(FakeReply, failure);
    QFETCH(QString, notice);
    QFETCH(bool, isOpen);
    QFETCH(bool, isFileKept);
    m_platform->platform.script(pathWord, service, method, failure);
    DialogSettingPhoto dialog;
    dialog.show();
    pickAndCut(dialog, picture(400, 400));
    NoticeRecorder notices;
    QTest::mouseClick(button(dialog, "pushButtonConfirm"), Qt::LeftButton);
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QTRY_COMPARE(dialog.isVisible(), isOpen);
    // This holds for the row whose window closes too: it closes without being accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(QFile::exists(uploadFile()), isFileKept);
    QCOMPARE(g_strHeadImg, QStringLiteral("/image/default.png"));
}

// Each name comes back as `headimg` in the reply to the profile save. Joined to the cache folder,
// "/../outside.png" becomes "images/../outside.png", which is "outside.png" directly in the data
// folder. "/image/" ends without naming a file, and the last row brings a drive letter into the
// path.
void tst_DialogSettingPhoto::storedNameOutsideCacheIsRefused_data()
{
    QTest::addColumn<QString>("headImg");
    QTest::newRow("parent steps") << "/../outside.png";
    QTest::newRow("no file name") << "/image/";
    QTest::newRow("drive letter") << "/C:/outside.png";
}

void tst_DialogSettingPhoto::storedNameOutsideCacheIsRefused()
{
    QFETCH(QString, headImg);
    // The upload runs as normal; just the reply to the save is replaced, so the refused name is
    // the one thing that differs from a successful change.
    m_platform->platform.script("aas", "user", "saveOrUpdate",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{{"headimg", headImg}})));
    DialogSettingPhoto dialog;
    dialog.show();
    pickAndCut(dialog, picture(400, 400));
    QTest::mouseClick(button(dialog, "pushButtonConfirm"), Qt::LeftButton);
    // A refused name does not count as a failure of the dialog, which still ends with Accepted.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    // The picture held stays; nothing lands beside the cache, and the upload file goes.
    QCOMPARE(g_strHeadImg, QStringLiteral("/image/default.png"));
    QVERIFY(!QFile::exists(g_strAppDataPath + "outside.png"));
    QVERIFY(!QFile::exists(uploadFile()));
}

void tst_DialogSettingPhoto::windowHasFormSizeWithTitleFlush()
{
    DialogSettingPhoto dialog;
    dialog.show();
    // Sizes and positions are read below, so the window must be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(627, 598));
    const QWidget *title = dialog.findChild<QWidget *>("widgetTop");
    // mapTo turns the title's corner into dialog coordinates however deeply it is nested. The
    // expected rectangle starts at 0,0 and is as wide as the window, so no margin is left around
    // the title.
    QCOMPARE(QRect(title->mapTo(&dialog, QPoint(0, 0)), title->size()), QRect(0, 0, 627, 40));
    // Nothing of the body is squeezed or pushed out of the window.
    QCOMPARE(dialog.findChild<QWidget *>("widgetFile")->size(), QSize(380, 380));
    for (const char *name : {"pushButtonConfirm", "pushButtonCancel", "labelPreviewS"}) {
        const QWidget *child = dialog.findChild<QWidget *>(name);
        // The widget's name is the failure message, since the loop would otherwise not tell which
        // one lies outside.
        QVERIFY2(dialog.rect().contains(QRect(child->mapTo(&dialog, QPoint(0, 0)), child->size())), name);
    }
}

KUVO_TEST_MAIN(tst_DialogSettingPhoto)
#include "tst_DialogSettingPhoto.moc"
