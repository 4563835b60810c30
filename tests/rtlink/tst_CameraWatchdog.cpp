#include "RecordingCallbacks.h"
#include "ShippedProfiles.h"
#include "TestPatternCamera.h"

#include "link_timing.h"
#include "media_devices.h"
#include "media_event.h"
#include "picture_trace.h"
#include "rtlink_p.h"
#include "vz8video_capture.h"

#include "TestMain.h"

#include <atomic>

namespace {

// Counts the camera's previews and the frames it let go before the encoder.
class CameraFrames : public picture_trace
{
public:
    CameraFrames() { picture_trace::install(this); }
    ~CameraFrames() override { picture_trace::install(nullptr); }
    void frame_dropped(int) override { ++dropped; }
    void frame_discarded(unsigned) override {}

    static void record(int kind, const void *data, void *user)
    {
        auto *self = static_cast<CameraFrames *>(user);
        if (kind == media_event_frame) {
            delete[] static_cast<const frame_event *>(data)->pixels;
            ++self->previews;
        } else if (kind == media_event_camera_stopped) {
            ++self->stops;
        }
    }

    std::atomic<int> previews{0}, stops{0}, dropped{0};
};

} // namespace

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
    void framesCollectUpToSixOnceTheWatchdogEndedTheThread();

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

// A watchdog shorter than the camera's interval ends the capture thread at once; the
// camera and its previews go on, its frames collect for the encoder up to six, and each
// one after them is dropped.
void TestCameraWatchdog::framesCollectUpToSixOnceTheWatchdogEndedTheThread()
{
    link_timing::set_camera_watchdog_ms(40);
    CameraFrames frames;
    const int testCamera = media_devices::camera_count() - 1;
    vz8video_capture camera(160, 120, 10, 200, testCamera, CameraFrames::record, &frames, 5, 1);
    QCOMPARE(camera.start("127.0.0.1", 9, 5, 400, 100), 0);
    QTRY_COMPARE_WITH_TIMEOUT(frames.stops.load(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(frames.dropped >= 2, 5000);
    QCOMPARE(camera.queued_frames(), vz8video_capture::queue_limit);
    QCOMPARE(vz8video_capture::queue_limit, size_t(6));
    const int dropped = frames.dropped;
    QVERIFY(frames.previews >= 6 + dropped);
    camera.stop();
    QCOMPARE(camera.queued_frames(), size_t(0));
}

KUVO_TEST_GUILESS_MAIN(TestCameraWatchdog)
#include "tst_CameraWatchdog.moc"
