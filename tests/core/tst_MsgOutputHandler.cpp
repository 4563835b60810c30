/*
 * Runs MsgOutputHandler as Qt's message handler and reads back the MsgOutput.txt it writes in the
 * folder named by g_strAppDataPath. Each test starts without a log, because init() removes the
 * file before it installs the handler, and cleanup() puts the earlier handler back. The tests then
 * log through the usual Qt calls and check the text, or the permissions, of the file.
 */
#include "core/LoginState.h"
#include "core/MsgOutputHandler.h"

#include "TestMain.h"

#include <QThread>

class tst_MsgOutputHandler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineFormat();
    void threadsWriteWholeLines();
    void missingFolderLosesOnlyThatLine();
    void logIsPrivateAndMasked();

private:
    QByteArray logText() const;
    QTemporaryDir m_folder;
    QtMessageHandler m_testHandler = nullptr;
};

void tst_MsgOutputHandler::init()
{
    // The file name is appended to this path as it is, so the path must end in a slash.
    g_strAppDataPath = m_folder.path() + "/";
    QFile::remove(g_strAppDataPath + "MsgOutput.txt");
    m_testHandler = qInstallMessageHandler(MsgOutputHandler);
}

void tst_MsgOutputHandler::cleanup()
{
    qInstallMessageHandler(m_testHandler);
}

QByteArray tst_MsgOutputHandler::logText() const
{
    QFile file(g_strAppDataPath + "MsgOutput.txt");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_MsgOutputHandler::lineFormat()
{
    // "%2" in a message must reach the file as it is, not as another field.
    QMessageLogger("NAManager.cpp", 42, "void NAManager::Request()").debug("%s", "reply 100%2 done");
    QMessageLogger("x.cpp", 7, "f").warning("second");
    const QList<QByteArray> lines = logText().split('\n');
    // Two messages give three pieces: split() also returns the empty rest after the last "\n". The
    // "\r" before each "\n" stays at the end of its piece.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[2].isEmpty());
    const QRegularExpression line(
        "^Message:reply 100%2 done  File:NAManager\\.cpp  Line:42  "
        "Function:void NAManager::Request\\(\\)  "
        "DateTime:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\S+\r$");
    QVERIFY2(line.match(QString::fromUtf8(lines[0])).hasMatch(), lines[0].constData());
    QVERIFY(lines[1].startsWith("Message:second  File:x.cpp  Line:7  Function:f  DateTime:"));
}

void tst_MsgOutputHandler::threadsWriteWholeLines()
{
    // Long messages from two threads at once: without the lock their bytes would mix.
    constexpr int kLinesPerThread = 200;
    const QByteArray payloadA(3000, 'a');
    const QByteArray payloadB(3000, 'b');
    auto writer = [](const QByteArray &payload) {
        return QThread::create([payload] {
            for (int i = 0; i < kLinesPerThread; ++i)
                qDebug("%s", payload.constData());
        });
    };
    std::unique_ptr<QThread> first(writer(payloadA));
    std::unique_ptr<QThread> second(writer(payloadB));
    first->start();
    second->start();
    // Both threads must have ended before the log is read, or lines would be missing from the
    // count.
    QVERIFY(first->wait(30000));
    QVERIFY(second->wait(30000));

    const QList<QByteArray> lines = logText().split('\n');
    // 2 * 200 lines and the empty rest after the last line end make 401 pieces.
    QCOMPARE(lines.size(), 2 * kLinesPerThread + 1);
    int countA = 0;
    for (int i = 0; i < 2 * kLinesPerThread; ++i) {
        const QByteArray &text = lines[i];
        const bool isA = text.startsWith("Message:" + payloadA + "  File:");
        const bool isB = text.startsWith("Message:" + payloadB + "  File:");
        QVERIFY2(isA || isB, "a line was broken by the other thread");
        QVERIFY(text.endsWith('\r'));
        // Adds 1 for a line of the first thread. As each line is A or B, 200 of A leave 200 of B,
        // so neither thread lost a line.
        countA += isA;
    }
    QCOMPARE(countA, kLinesPerThread);
}

void tst_MsgOutputHandler::missingFolderLosesOnlyThatLine()
{
    const QString folder = g_strAppDataPath;
    g_strAppDataPath = folder + "gone/";
    qDebug("lost");
    // With the path put back, the next message has to be written as usual: one failed line must
    // not stop the later ones.
    g_strAppDataPath = folder;
    qDebug("kept");
    QVERIFY(!QFileInfo::exists(folder + "gone"));
    QVERIFY(logText().startsWith("Message:kept  "));
}

void tst_MsgOutputHandler::logIsPrivateAndMasked()
{
    // Readable to others from an older run: the next line closes it.
    QFile old(g_strAppDataPath + "MsgOutput.txt");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // The file starts out readable to group and others, so the check at the end shows that logging
    // took these rights away from an existing file.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    // A whole room message as a caller logs it: the teacher's phone and a ticket.
    QMessageLogger("x.cpp", 1, "f").debug(
        "obj= QJsonObject({\"courseInfo\":{\"tiPhone\":\"13800000001\"},\"ticketId\":\"t-1\"})");
    const QByteArray text = logText();
    QVERIFY2(text.contains(R"("tiPhone":"***")") && text.contains(R"("ticketId":"***")"), text.constData());
    QVERIFY(!text.contains("13800000001"));
    QCOMPARE(QFileInfo(old.fileName()).permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

KUVO_TEST_GUILESS_MAIN(tst_MsgOutputHandler)
#include "tst_MsgOutputHandler.moc"
