#include "../RecordingCallbacks.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The shared library as the client links it: without its profiles file it makes no
// link, and a file put in place later does not change that within the process.
class TestRtlinkLibrary : public QObject
{
    Q_OBJECT

private slots:
    void refusesLinkWithoutProfilesForTheProcess();
};

void TestRtlinkLibrary::refusesLinkWithoutProfilesForTheProcess()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
    RecordingCallbacks callbacks;
    QCOMPARE(Rtlink::create(&callbacks, 1, 2, "127.0.0.1", 9), nullptr);

    const QString shipped = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/rtlink/videoparam.conf";
    QVERIFY(QFile::copy(shipped, folder.filePath("videoparam.conf")));
    QCOMPARE(Rtlink::create(&callbacks, 1, 2, "127.0.0.1", 9), nullptr);
    Rtlink::destory(nullptr);
}

KUVO_TEST_GUILESS_MAIN(TestRtlinkLibrary)
#include "tst_RtlinkLibrary.moc"
