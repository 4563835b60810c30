/*
 * Checks the camera names offered for a given set of devices and a given VZ8_TEST_CAMERA setting.
 * Each row builds a made-up device list, sets or clears the variable, creates the camera list and
 * compares every name in order.
 */
#include "vz8capture.h"

#include "TestMain.h"

#include <memory>

// Which cameras the list offers: the test pattern must not count as a second camera
// beside a real one, or the link announces and opens a camera the member does not have.
class TestCameraList : public QObject
{
    Q_OBJECT

private slots:
    void listsPatternOnlyWithoutCamera_data();
    void listsPatternOnlyWithoutCamera();
};

void TestCameraList::listsPatternOnlyWithoutCamera_data()
{
    QTest::addColumn<int>("realCameras");
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no camera") << 0 << QByteArray() << QStringList{"Test pattern camera"};
    QTest::newRow("one camera") << 1 << QByteArray() << QStringList{"Cam 0"};
    QTest::newRow("two cameras") << 2 << QByteArray() << QStringList{"Cam 0", "Cam 1"};
    // The value "1" adds the pattern after the real cameras; the next row shows that another value
    // does not.
    QTest::newRow("asked for beside a camera") << 1 << QByteArray("1") << QStringList{"Cam 0", "Test pattern camera"};
    QTest::newRow("asked with another value") << 1 << QByteArray("yes") << QStringList{"Cam 0"};
}

void TestCameraList::listsPatternOnlyWithoutCamera()
{
    QFETCH(int, realCameras);
    QFETCH(QByteArray, asked);
    QFETCH(QStringList, names);
    std::vector<v4l2_device> devices;
    for (int i = 0; i < realCameras; ++i)
        devices.push_back({"/dev/video" + std::to_string(i), "Cam " + std::to_string(i)});
    // An empty value means unset, so that a setting inherited from the environment cannot change
    // these rows.
    if (asked.isEmpty())
        qunsetenv("VZ8_TEST_CAMERA");
    else
        qputenv("VZ8_TEST_CAMERA", asked);
    std::unique_ptr<vz8capture, void (*)(vz8capture *)> cameras(vz8capture::create(devices),
                                                               vz8capture::destory);
    // Cleared before the checks, because a failing QCOMPARE returns at once and would leave it set
    // for the next row.
    qunsetenv("VZ8_TEST_CAMERA");
    QStringList listed;
    char name[64];
    for (int i = 0; i < cameras->count(); ++i) {
        QCOMPARE(cameras->get_name(i, name, sizeof name), 0);
        listed << QString(name);
    }
    QCOMPARE(listed, names);
    // Valid indexes end at count() - 1; the one after must give -1.
    QCOMPARE(cameras->get_name(cameras->count(), name, sizeof name), -1);
}

KUVO_TEST_GUILESS_MAIN(TestCameraList)
#include "tst_CameraList.moc"
