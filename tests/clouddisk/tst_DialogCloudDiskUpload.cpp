/*
 * Takes the upload dialog from choosing a file to registering it on the platform, with the
 * refusals on the way. Choosing a file checks its size and the user's traffic and balance and then
 * uploads it; the confirm button becomes enabled when that upload is done, and pressing it checks
 * description, price and file before the resource is saved. The tests follow that order through
 * openDialog() and choose(), waiting for the button in between. The target folder is made once and
 * shared, while the platform, the notices and the balance start afresh for each test.
 */
#include "CloudDiskWorld.h"
#include "FakePicker.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogCloudDiskUpload.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

// The upload dialog against the simulator's disk, traffic and balance on a fake platform,
// with files picked through the fake picker.
class tst_DialogCloudDiskUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void chosenFileIsChecked_data();
    void chosenFileIsChecked();
    void uploadAndRegister();
    void confirmChecks_data();
    void confirmChecks();
    void secondFileWaitsForItsOwnUpload();
    void balanceFailureStillHandsTheNodeOver();

private:
    QString makeFile(const QString &name, qint64 size);
    // Opens the dialog on the folder and waits for the traffic reply, `traffic` GB.
    std::unique_ptr<DialogCloudDiskUpload> openDialog(double traffic = 5.0);
    void choose(DialogCloudDiskUpload &dialog, const QString &path);
    template <typename T>
    static T *child(DialogCloudDiskUpload &dialog, const char *name) { return dialog.findChild<T *>(name); }
    void scriptTraffic(double gigabytes);

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    FakePicker m_picker;
    QTemporaryDir m_files;
    ResourceStore m_store;
    ResourceNode *m_folder = nullptr;
};

void tst_DialogCloudDiskUpload::initTestCase()
{
    QVERIFY(m_picker.isInstalled());
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    g_strUdsServerIp = m_world->platform.hostAndPort();
    m_folder = m_store.newFolder(QStringLiteral("课件"), 0, -1);
    m_store.markLoaded(m_folder);
}

void tst_DialogCloudDiskUpload::init()
{
    m_world->reset();
    m_notices = std::make_unique<NoticeRecorder>();
    // With no balance and no traffic a file is refused, so a test that wants to upload gives the
    // user one of the two.
    g_dBalance = 0;
}

void tst_DialogCloudDiskUpload::scriptTraffic(double gigabytes)
{
    m_world->platform.script("aas", "organization", "findByUIId",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"balanceMemory", gigabytes}})));
}

QString tst_DialogCloudDiskUpload::makeFile(const QString &name, qint64 size)
{
    QFile file(m_files.filePath(name));
    // Resizing gives the exact length without writing the content, which keeps the 11 MiB cases
    // cheap. An empty name tells the caller that the file could not be made.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QString();
    return file.fileName();
}

std::unique_ptr<DialogCloudDiskUpload> tst_DialogCloudDiskUpload::openDialog(double traffic)
{
    // Queued before the dialog is built, since its request for the traffic comes without any
    // action of the user.
    scriptTraffic(traffic);
    // Empties the log so that the wait below sees a request of this dialog and not an older one.
    // The reply queued above is not touched by it.
    m_world->platform.clearRequests();
    auto dialog = std::make_unique<DialogCloudDiskUpload>();
    dialog->setParentFolder(m_folder);
    // The traffic reply, which the checks of a chosen file need.
    if (!QTest::qWaitFor([this] { return !m_world->platform.requests().isEmpty(); }, 3000))
        qWarning("no traffic request");
    // The wait above ends when the request has reached the platform; the reply still has to travel
    // back to the dialog. A warning is used there because QVERIFY cannot stand in a function that
    // returns a value.
    QTest::qWait(100);
    return dialog;
}

void tst_DialogCloudDiskUpload::choose(DialogCloudDiskUpload &dialog, const QString &path)
{
    // Set before the click, which opens the picker and takes this answer.
    FakePicker::answer(path);
    child<QPushButton>(dialog, "pushButtonBrowseFile")->click();
}

void tst_DialogCloudDiskUpload::chosenFileIsChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<double>("traffic");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("refusal");
    const QString tooLittle = QStringLiteral("用户赠送可用流量不足且可用余额低于1元，请充值后再上传文件！");
    const QString tooLarge = QStringLiteral("不能上传超过10M的图片！");
    const qint64 mib = 1024 * 1024;
    // An empty file uses no traffic, so it passes even without money. The casts are needed because
    // a plain int does not fit a qint64 column.
    QTest::newRow("empty file, no traffic, no money") << "empty.pdf" << qint64(0) << 0.0 << 0.0 << QString();
    // Without traffic the balance decides, and one yuan is just enough: 1.0 passes and 0.99 in the
    // next row does not.
    QTest::newRow("no traffic, one yuan") << "a.pdf" << qint64(100) << 0.0 << 1.0 << QString();
    QTest::newRow("no traffic, 0.99 yuan") << "a.pdf" << qint64(100) << 0.0 << 0.99 << tooLittle;
    // The picture limit goes by the suffix without regard to case, so JPG is held to it, while the
    // jpeg of the next row is not.
    QTest::newRow("11 MiB JPG") << "photo.JPG" << 11 * mib << 5.0 << 0.0 << tooLarge;
    QTest::newRow("11 MiB jpeg") << "photo.jpeg" << 11 * mib << 5.0 << 0.0 << QString();
    // Only more than 10 MiB is refused; the exact size is still allowed.
    QTest::newRow("png of exactly 10 MiB") << "photo.png" << 10 * mib << 5.0 << 0.0 << QString();
}

void tst_DialogCloudDiskUpload::chosenFileIsChecked()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(double, traffic);
    QFETCH(double, balance);
    QFETCH(QString, refusal);
    g_dBalance = balance;
    auto dialog = openDialog(traffic);
    QCOMPARE(dialog->freeTraffic(), traffic);
    const QString path = makeFile(name, size);
    choose(*dialog, path);
    // The folder of the chosen file is remembered even when the file itself is then refused.
    QCOMPARE(g_strHomePath, m_files.path());
    if (!refusal.isEmpty()) {
        QTRY_COMPARE(m_notices->last(), refusal);
        // A refused file must not start uploading, which the hidden progress bar shows.
        QVERIFY(child<QProgressBar>(*dialog, "progressBar")->isHidden());
        return;
    }
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    QCOMPARE(child<QLabel>(*dialog, "labelFilePath")->text(), path);
    QCOMPARE(child<QLabel>(*dialog, "labelProgress")->text(), QString("100%"));
}

void tst_DialogCloudDiskUpload::uploadAndRegister()
{
    g_dBalance = 3;
    auto dialog = openDialog();
    const QString path = makeFile("lesson.plan.pdf", 5000);
    choose(*dialog, path);
    // Only the last suffix is cut off for the name field; the saved name below has it again.
    QCOMPARE(child<QLineEdit>(*dialog, "lineEditName")->text(), QString("lesson.plan"));
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    child<QPlainTextEdit>(*dialog, "plainTextEditDescription")->setPlainText("  第一课");
    // The blanks around the price are dropped in the request, while those before the description
    // are kept.
    child<QLineEdit>(*dialog, "lineEditPrice")->setText(" 12.5 ");
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    child<QPushButton>(*dialog, "pushButtonConfirm")->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const QList<QJsonObject> saves = m_world->requests("saveOrUpdate");
    QCOMPARE(saves.size(), 1);
    const QJsonObject save = saves.first();
    QCOMPARE(save.value("nfrName").toString(), QString("lesson.plan.pdf"));
    QCOMPARE(save.value("nfrDesc").toString(), QString("  第一课"));
    QCOMPARE(save.value("nfrPrice").toString(), QString("12.5"));
    // The size is sent in whole KiB, rounded down: 5000 / 1024 is 4.88, so 4.
    QCOMPARE(save.value("nfrSize").toString(), QString("4"));
    QCOMPARE(save.value("nfrType").toString(), QString::number(resourceTypeOfName(path)));
    QCOMPARE(save.value("flag").toString(), QString("1"));
    QVERIFY(!save.value("nfrTempPath").toString().isEmpty());
    ResourceNode *node = dialog->resourceNode();
    QVERIFY(node);
    QCOMPARE(node->nfrName, QString("lesson.plan.pdf"));
    QVERIFY(node->playUrl.startsWith(QStringLiteral("http://%1/").arg(g_strFdfsServer)));
    // Hands the node over to the caller: the pointer stays the same, and the dialog holds none
    // afterwards.
    std::unique_ptr<ResourceNode> taken = dialog->takeResourceNode();
    QCOMPARE(taken.get(), node);
    QVERIFY(!dialog->resourceNode());
}

void tst_DialogCloudDiskUpload::confirmChecks_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("notice");
    const QString range = QStringLiteral("资源价格范围0~99999，请重新设置！");
    // Each row breaks one rule and keeps the other field valid, so the notice can come from that
    // rule alone.
    QTest::newRow("blank description") << "   " << "0" << "请填写资源介绍";
    QTest::newRow("sensitive description") << "赌博" << "0" << "资源介绍内容非法，请检查！";
    QTest::newRow("no price") << "说明" << " " << "请填写上架价格";
    // This and the next row lie just outside the range at either end. Text that is no number and a
    // price with three decimals get the same notice.
    QTest::newRow("price -1") << "说明" << "-1" << range;
    QTest::newRow("price 100000") << "说明" << "100000" << range;
    QTest::newRow("price of letters") << "说明" << "abc" << range;
    QTest::newRow("three decimals") << "说明" << "1.005" << range;
}

void tst_DialogCloudDiskUpload::confirmChecks()
{
    QFETCH(QString, description);
    QFETCH(QString, price);
    QFETCH(QString, notice);
    g_dBalance = 3;
    auto dialog = openDialog();
    choose(*dialog, makeFile("check.pdf", 10));
    // The button is disabled until the upload is done, and a click before that would do nothing.
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    child<QPlainTextEdit>(*dialog, "plainTextEditDescription")->setPlainText(description);
    child<QLineEdit>(*dialog, "lineEditPrice")->setText(price);
    child<QPushButton>(*dialog, "pushButtonConfirm")->click();
    QTRY_COMPARE(m_notices->last(), notice);
    // The notice has been shown by now, so a save sent in spite of it would be in the log.
    QVERIFY(m_world->requests("saveOrUpdate").isEmpty());
    QVERIFY(dialog->isVisible() || dialog->result() != QDialog::Accepted);
}

void tst_DialogCloudDiskUpload::secondFileWaitsForItsOwnUpload()
{
    g_dBalance = 3;
    auto dialog = openDialog();
    choose(*dialog, makeFile("first.pdf", 10));
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    // The second upload fails: nothing of the first may be registered under its name.
    m_world->platform.script("uds", "upload", "POST", FakeReply::json(QJsonObject{{"msg", "存储失败"}}));
    choose(*dialog, makeFile("second.pdf", 10));
    // Checked before the event loop runs again: choosing another file has to disable the button at
    // once, not only when its upload fails.
    QVERIFY(!child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    QTRY_COMPARE(m_notices->last(), QString("存储失败"));
    QVERIFY(!child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    // A file removed after its upload is refused at the confirmation.
    const QString third = makeFile("third.pdf", 10);
    choose(*dialog, third);
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    // Removed after the upload has finished, so only the check at the confirmation can notice it.
    QFile::remove(third);
    child<QPlainTextEdit>(*dialog, "plainTextEditDescription")->setPlainText("说明");
    child<QPushButton>(*dialog, "pushButtonConfirm")->click();
    QTRY_COMPARE(m_notices->last(), QString("找不到文件，请检查文件名是否正确！"));
}

void tst_DialogCloudDiskUpload::balanceFailureStillHandsTheNodeOver()
{
    g_dBalance = 3;
    // A reply with nothing but a message counts as a failure, and its text becomes the notice.
    m_world->platform.script("aas", "organization", "queryDetailByUiId", FakeReply::json(QJsonObject{{"msg", "余额查询失败"}}));
    auto dialog = openDialog();
    choose(*dialog, makeFile("kept.pdf", 10));
    QTRY_VERIFY(child<QPushButton>(*dialog, "pushButtonConfirm")->isEnabled());
    // No price is typed here, so the test relies on the field starting with one that is accepted.
    child<QPlainTextEdit>(*dialog, "plainTextEditDescription")->setPlainText("说明");
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    child<QPushButton>(*dialog, "pushButtonConfirm")->click();
    QVERIFY(finished.wait(8000));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_notices->texts().contains("余额查询失败"));
    // The file is registered by then, so the node must still reach the caller; only the balance
    // stays at its old value of 3.
    QVERIFY(dialog->resourceNode());
    QCOMPARE(g_dBalance, 3.0);
}

KUVO_TEST_MAIN(tst_DialogCloudDiskUpload)
#include "tst_DialogCloudDiskUpload.moc"
