/*
 * Follows the device id from raw command output to the finished hash. One table feeds bytes to
 * CleanCommandOutput(), the next runs real child processes through DeviceIdProbe and waits for its
 * signal, and the last test asks for this machine's own id twice. The command's last argument
 * plays a special part: it is taken for the heading and removed from the output before the rest is
 * hashed.
 */
#include "core/DeviceId.h"
#include "core/DeviceIdProbe.h"

#include "TestMain.h"

#include <QFile>
#include <QSignalSpy>

class tst_DeviceId : public QObject
{
    Q_OBJECT
private slots:
    void cleansCommandOutput_data();
    void cleansCommandOutput();
    void probeHashesWhatTheCommandPrinted_data();
    void probeHashesWhatTheCommandPrinted();
    void machineIdIsStable();
};

// An id equal to this one means that no serial was found, so machineIdIsStable() rules it out.
static const QString kMd5OfNothing = "d41d8cd98f00b204e9800998ecf8427e";

void tst_DeviceId::cleansCommandOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("lastWord");
    QTest::addColumn<QString>("serial");

    QTest::newRow("heading, serial, line breaks")
        << QByteArray("SerialNumber  \r\r\nWD-12345  \r\r\n\r\r\n") << "serialnumber" << "WD-12345";
    // The heading is matched in any case, while the single space inside the serial is kept.
    QTest::newRow("heading in upper case") << QByteArray("SERIALNUMBER\r\nAB 12\r\n")
                                           << "serialnumber" << "AB 12";
    // The heading x does not occur, so nothing is cut and only the whitespace shrinks.
    QTest::newRow("inner whitespace simplified") << QByteArray("  a \t\t b  \n") << "x" << "a b";
    QTest::newRow("nothing printed") << QByteArray() << "serialnumber" << "";
}

void tst_DeviceId::cleansCommandOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, lastWord);
    QFETCH(QString, serial);
    // The command is not run here; its last argument only tells which word to remove.
    const DeviceId::Command command{"wmic", {"diskdrive", "get", lastWord}};
    QCOMPARE(DeviceId::CleanCommandOutput(output, command), serial);
}

void tst_DeviceId::probeHashesWhatTheCommandPrinted_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("deviceId");

    // echo repeats its arguments, so the last one is the heading that must go.
    QTest::newRow("serial under a heading")
        << "echo" << QStringList{"ABC123", "Serial"} << DeviceId::HashSerial("ABC123");
    // Arguments are never read by a shell: the semicolon stays text.
    QTest::newRow("no shell") << "echo" << QStringList{"a;b", "x"} << DeviceId::HashSerial("a;b");
    // A program that cannot start must still report an id, or a receiver would wait for the signal
    // in vain.
    QTest::newRow("command missing") << "/nonexistent/serial-tool" << QStringList{} << kMd5OfNothing;
}

void tst_DeviceId::probeHashesWhatTheCommandPrinted()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, deviceId);
    DeviceIdProbe probe;
    // The spy has to be in place before start(), or a report made during that call would be
    // missed.
    QSignalSpy reported(&probe, &DeviceIdProbe::signal_device_id);
    probe.start(DeviceId::Command{program, arguments});
    // wait() sees only signals that come after it is entered, so the count is asked first.
    QVERIFY(reported.count() == 1 || reported.wait(5000));
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toString(), deviceId);
}

void tst_DeviceId::machineIdIsStable()
{
    if (!QFile::exists("/etc/machine-id") && !QFile::exists("/var/lib/dbus/machine-id"))
        QSKIP("this machine keeps no machine id");
    const QString first = DeviceId::GetDeviceId();
    QCOMPARE(first.size(), 32);
    QVERIFY(first != kMd5OfNothing);
    // The value itself depends on the machine, so only its length and its repetition can be
    // checked.
    QCOMPARE(DeviceId::GetDeviceId(), first);
}

KUVO_TEST_GUILESS_MAIN(tst_DeviceId)
#include "tst_DeviceId.moc"
