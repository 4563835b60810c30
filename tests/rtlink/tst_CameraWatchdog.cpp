#include "RecordingCallbacks.h"
#include "ShippedProfiles.h"
#include "TestPatternCamera.h"

#include "link_timing.h"
#include "media_devices.h"
#include "media_event.h"
#include "rtlink_p.h"
#include "vz8video_capture.h"

#include "TestMain.h"

// A camera that goes quiet stops its capture, and the link tells the window.
class TestCameraWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        askForTestPatternCamera();
        QVERIFY(enterFolderWithShippedProfiles(m_folder));
    }
    void cleanupTestCase() { link_timing::set_camera_watchdog_ms(5000); }
    void quietCameraRaisesDeviceEvent();

private:
    QTemporaryDir m_folder;
};

// The test-pattern camera at its slowest gives one picture a second; against a watchdog
// of 300 ms that is a camera gone quiet after its first picture. Its events go the road
// of every capture: media_callback into the link, which calls the window back.
void TestCameraWatchdog::quietCameraRaisesDeviceEvent()
{
    link_timing::set_camera_watchdog_ms(300);
    RecordingCallbacks callbacks;
    rtlink link(&callbacks, 5, 2, "127.0.0.1", 9, rtlink::start_mode::offline);
    const int testCamera = media_devices::camera_count() - 1;
    vz8video_capture camera(160, 120, 1, 200, testCamera, media_callback, &link, 5, 1);
    QCOMPARE(camera.start("127.0.0.1", 9, 5, 400, 100), 0);
    QTRY_COMPARE_WITH_TIMEOUT(callbacks.count("device_event()"), 1, 10000);
    QVERIFY(callbacks.count("video_data(160,120,5,1)") >= 1); // it did deliver before
}

KUVO_TEST_GUILESS_MAIN(TestCameraWatchdog)
#include "tst_CameraWatchdog.moc"
