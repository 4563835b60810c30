/*
 * Turns complete ping outputs into one of four quality words and checks the word. The data
 * function builds raw bytes, Chinese text in GBK or plain ASCII, and the test function hands them
 * undecoded to PingReply::qualityOf. The rows pin the limits 25, 75 and 225 ms from both sides,
 * then the outputs that hold no usable time.
 */
#include "classroom/PingReply.h"

#include "TestMain.h"

#include <QTextCodec>

// Ping outputs as the two systems write them, sorted into the bottom bar's words.
class tst_PingReply : public QObject
{
    Q_OBJECT
private slots:
    void qualityOfAReply_data();
    void qualityOfAReply();
};

namespace {

// The caller passes the whole phrase, "时间=25ms" or "时间<1ms", so a row chooses the sign as well as
// the number. The summary keeps its own "0ms" values: a reader that took one of those would call a
// 226 ms reply 优 and fail the row.
QByteArray chineseReply(const QString &time)
{
    const QString text = QStringLiteral("\r\n正在 Ping 10.0.0.5 具有 32 字节的数据:\r\n来自 10.0.0.5 的回复: 字节=32 %1 TTL=64\r\n"
                                        "\r\n10.0.0.5 的 Ping 统计信息:\r\n    数据包: 已发送 = 1，已接收 = 1，丢失 = 0 (0% 丢失)，\r\n"
                                        "往返行程的估计时间(以毫秒为单位):\r\n    最短 = 0ms，最长 = 0ms，平均 = 0ms\r\n")
                             .arg(time);
    // The reader is given GBK bytes, not UTF-8, so it has to find the time in that encoding.
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

QByteArray systemReply(const QByteArray &time)
{
    // The summary holds "time 0ms" without an equals sign, which must not be taken for the time of
    // the reply.
    return "PING 10.0.0.5 (10.0.0.5) 56(84) bytes of data.\n64 bytes from 10.0.0.5: icmp_seq=1 ttl=64 " + time
           + "\n\n--- 10.0.0.5 ping statistics ---\n1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
             "rtt min/avg/max/mdev = 0.037/0.037/0.037/0.000 ms\n";
}

} // namespace

void tst_PingReply::qualityOfAReply_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("quality");
    // Both sides of each limit: 25 is still 优 and 26 is 良, 75 is 良 and 76 is 中, 225 is 中 and 226
    // is 差.
    const QList<QPair<int, QString>> table{{25, "优"}, {26, "良"}, {75, "良"}, {76, "中"}, {225, "中"}, {226, "差"}};
    for (const auto &row : table) {
        QTest::addRow("%d ms, Chinese output", row.first) << chineseReply(QStringLiteral("时间=%1ms").arg(row.first))
                                                          << row.second;
        QTest::addRow("%d ms, this system", row.first) << systemReply("time=" + QByteArray::number(row.first) + " ms")
                                                       << row.second;
    }
    // The fraction is cut, not rounded, before the limits apply. So 75.9 counts as 75 and stays 良,
    // and 225.5 counts as 225 and stays 中, where rounding would give 76 and 226 and the next worse
    // word.
    QTest::newRow("whole milliseconds count: 25.4 ms") << systemReply("time=25.4 ms") << QStringLiteral("优");
    QTest::newRow("whole milliseconds count: 75.9 ms") << systemReply("time=75.9 ms") << QStringLiteral("良");
    QTest::newRow("whole milliseconds count: 225.5 ms") << systemReply("time=225.5 ms") << QStringLiteral("中");
    QTest::newRow("whole milliseconds count: 226.1 ms") << systemReply("time=226.1 ms") << QStringLiteral("差");
    QTest::newRow("loopback, 0.037 ms") << systemReply("time=0.037 ms") << QStringLiteral("优");
    // A time below one millisecond comes with "<" in place of "=", so a search for "=" alone would
    // miss it and give 差.
    QTest::newRow("under a millisecond, Chinese") << chineseReply(QStringLiteral("时间<1ms")) << QStringLiteral("优");
    QTest::newRow("under a millisecond, English") << QByteArray("Reply from 10.0.0.5: bytes=32 time<1ms TTL=64\r\n")
                                                  << QStringLiteral("优");
    QTest::newRow("timed out") << QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("请求超时。\r\n"))
                               << QStringLiteral("差");
    QTest::newRow("no reply on this system")
        << QByteArray("PING 10.0.0.5 (10.0.0.5) 56(84) bytes of data.\n\n--- 10.0.0.5 ping statistics ---\n"
                      "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n")
        << QStringLiteral("差");
    QTest::newRow("no output: the program is missing") << QByteArray() << QStringLiteral("差");
    // The number alone would be 优; without "ms" behind it, it is not taken as a time at all.
    QTest::newRow("a time without its unit") << QByteArray("time=25") << QStringLiteral("差");
    QTest::newRow("a time that is no number reads as 0") << QByteArray("time=abc ms") << QStringLiteral("优");
}

void tst_PingReply::qualityOfAReply()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, quality);
    QCOMPARE(PingReply::qualityOf(output), quality);
}

KUVO_TEST_GUILESS_MAIN(tst_PingReply)
#include "tst_PingReply.moc"
