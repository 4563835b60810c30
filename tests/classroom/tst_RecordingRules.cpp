/*
 * Calls the functions of RecordingRules with fixed values and compares what they return. Limits
 * and text forms run as tables: a function ending in _data fills the columns, and the test of the
 * same name fetches them row by row. The upload text is compared as a whole, so the order of its
 * fields counts, while the share page is taken apart and its values are compared by key.
 */
#include "classroom/RecordingRules.h"

#include <QUrlQuery>
#include <QtTest>

// What a recording's description must hold, how it reaches the recording centre, which
// recordings are stored, and the pages a broadcast opens.
class tst_RecordingRules : public QObject
{
    Q_OBJECT
private slots:
    void describeProblem_data();
    void describeProblem();
    void uploadText_data();
    void uploadText();
    void nameFromPushAddress_data();
    void nameFromPushAddress();
    void isWorthStoring_data();
    void isWorthStoring();
    void defaultNameCountsUtcSeconds();
    void purchasePageTurnsBackslashes();
    void sharePageKeepsEachValueWhole();
};

void tst_RecordingRules::describeProblem_data()
{
    QTest::addColumn<QString>("describe");
    // The enum is stored as int because a test column needs a type known to Qt's meta type system;
    // the test casts the result the same way.
    QTest::addColumn<int>("problem");
    using P = RecordingRules::DescribeProblem;
    QTest::newRow("empty") << QString() << int(P::TooShort);
    // Both ends of the range are allowed: 9 is too short, 10 and 100 pass, 101 is too long.
    QTest::newRow("nine") << QString(9, 'a') << int(P::TooShort);
    QTest::newRow("ten") << QString(10, 'a') << int(P::None);
    QTest::newRow("ten Chinese") << QString(10, QChar(0x8BFE)) << int(P::None);
    QTest::newRow("hundred") << QString(100, 'a') << int(P::None);
    QTest::newRow("hundred and one") << QString(101, 'a') << int(P::TooLong);
    // A character outside the basic plane counts twice, as the text box counts it.
    QTest::newRow("five wide characters") << QString::fromUtf8("😀😀😀😀😀") << int(P::None);
}

void tst_RecordingRules::describeProblem()
{
    QFETCH(QString, describe);
    QFETCH(int, problem);
    QCOMPARE(int(RecordingRules::describeProblem(describe)), problem);
}

void tst_RecordingRules::uploadText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("describe");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("text");
    // The text is compared letter for letter, including the key nrfParentId, whose letters stand
    // in another order than in nfrName. The three ids passed by the test, 1001, 4002 and 3001,
    // land in uiId, nrfParentId and cpiId.
    QTest::newRow("plain") << "2001_1700000000" << "因式分解第一课录像" << 12.5
                           << "nfrName=2001_1700000000,nfrDesc=因式分解第一课录像,nfrPrice=12.5,uiId=1001,"
                              "nrfParentId=4002,cpiId=3001";
    // A whole price is written without a decimal part: 0.0 becomes "0", and 1.0 in the next row
    // becomes "1".
    QTest::newRow("free") << "a" << "b" << 0.0 << "nfrName=a,nfrDesc=b,nfrPrice=0,uiId=1001,nrfParentId=4002,cpiId=3001";
    // Commas separate the fields, so a comma inside a value is replaced by the full-width one.
    // Left as it is, "x,y" would look like the end of nfrName and the start of a further field.
    QTest::newRow("commas kept apart") << "x,y" << "一,二,三" << 1.0
                                       << "nfrName=x，y,nfrDesc=一，二，三,nfrPrice=1,uiId=1001,nrfParentId=4002,"
                                          "cpiId=3001";
    // Every fen of a price stays, however many digits it has.
    QTest::newRow("seven digits") << "a" << "b" << 12345.67 << "nfrName=a,nfrDesc=b,nfrPrice=12345.67,uiId=1001,"
                                                               "nrfParentId=4002,cpiId=3001";
    // With six significant digits, the default of QString::number, this price would round to
    // 100000 and read like the next row.
    QTest::newRow("a fen under the largest") << "a" << "b" << 99999.99
                                             << "nfrName=a,nfrDesc=b,nfrPrice=99999.99,uiId=1001,"
                                                "nrfParentId=4002,cpiId=3001";
    // The largest price has to appear in plain digits, not in exponent form such as 1e+05.
    QTest::newRow("largest price") << "a" << "b" << 100000.0 << "nfrName=a,nfrDesc=b,nfrPrice=100000,uiId=1001,"
                                                                "nrfParentId=4002,cpiId=3001";
    QTest::newRow("one fen") << "a" << "b" << 0.01 << "nfrName=a,nfrDesc=b,nfrPrice=0.01,uiId=1001,"
                                                      "nrfParentId=4002,cpiId=3001";
}

void tst_RecordingRules::uploadText()
{
    QFETCH(QString, name);
    QFETCH(QString, describe);
    QFETCH(double, price);
    QFETCH(QString, text);
    // The ids are the same for each row, so the rows differ only in name, description and price.
    QCOMPARE(RecordingRules::uploadText(name, describe, price, 1001, 4002, 3001), text);
}

void tst_RecordingRules::nameFromPushAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    // The name is the last part of the path, with the query cut off.
    QTest::newRow("with key") << "rtmp://h/app/abc?k=v" << "abc";
    // The query has to go before the last slash is looked for; in the other order this address
    // would give "b".
    QTest::newRow("key holding slashes") << "rtmp://h/app/abc?k=a/b" << "abc";
    QTest::newRow("no key") << "rtmp://h/app/kuvo_2001_3001" << "kuvo_2001_3001";
    // The name gets the same full-width comma as in uploadText, so it can stand in that
    // comma-separated text unchanged.
    QTest::newRow("comma") << "rtmp://h/app/a,b?k" << "a，b";
    // Without a slash the whole text is the name.
    QTest::newRow("no path") << "abc" << "abc";
    // Nothing follows the last slash once the query is gone, so the name is empty and no earlier
    // part of the path takes its place.
    QTest::newRow("ends in slash") << "rtmp://h/app/?k" << "";
}

void tst_RecordingRules::nameFromPushAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QCOMPARE(RecordingRules::nameFromPushAddress(address), name);
}

void tst_RecordingRules::isWorthStoring_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("isStarted");
    QTest::addColumn<bool>("isWorth");
    // An hour would be long enough; only the missing start makes this recording not worth storing.
    QTest::newRow("never started") << qint64(3600) << false << false;
    // One minute is the least that is stored, and the limit itself counts: 59 s is dropped, 60 s
    // is kept.
    QTest::newRow("59 s") << qint64(59) << true << false;
    QTest::newRow("60 s") << qint64(60) << true << true;
    QTest::newRow("an hour") << qint64(3600) << true << true;
}

void tst_RecordingRules::isWorthStoring()
{
    QFETCH(qint64, seconds);
    QFETCH(bool, isStarted);
    QFETCH(bool, isWorth);
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
    // A null QDateTime stands for a recording that never started. The end stays a valid time in
    // that row too, so the null start alone decides.
    QCOMPARE(RecordingRules::isWorthStoring(isStarted ? start : QDateTime(), start.addSecs(seconds)), isWorth);
}

void tst_RecordingRules::defaultNameCountsUtcSeconds()
{
    // This moment is exactly 1700000000 seconds after the start of 1970 in UTC, which gives the
    // second half of the name.
    const QDateTime now(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC);
    QCOMPARE(RecordingRules::defaultName(2001, now), QStringLiteral("2001_1700000000"));
    // The same moment seen at UTC+8, where the clock shows 06:13:20 of the next day. Reading that
    // clock time as UTC would add 28800 seconds and give 2001_1700028800.
    QCOMPARE(RecordingRules::defaultName(2001, now.toOffsetFromUtc(8 * 3600)), QStringLiteral("2001_1700000000"));
}

void tst_RecordingRules::purchasePageTurnsBackslashes()
{
    // The server text may hold a backslash between host and folder; it has to become a slash
    // before the address is built. The 7 goes to niId and the 1001 to uiId.
    QCOMPARE(RecordingRules::purchasePage(QStringLiteral("web.example\\kuvo"), 7, 1001),
             QUrl(QStringLiteral("http://web.example/kuvo/page/serverOrder.html?niId=7&uiId=1001")));
}

void tst_RecordingRules::sharePageKeepsEachValueWhole()
{
    // The values hold the characters that break a query: an unescaped "&" would split the title in
    // two, and an unescaped "#" would start the fragment and cut off whatever follows.
    const RecordingRules::Share share{QStringLiteral("http://127.0.0.1:4101/live/kuvo_2001_3001"),
                                      QStringLiteral("代数 & 几何 #1"),
                                      QStringLiteral("http://127.0.0.1:8080/uds/upload/cover/a b.png"),
                                      QStringLiteral("一起来上课")};
    const QUrl page = RecordingRules::sharePage(QStringLiteral("share.example"), share);
    QVERIFY(page.isValid());
    QCOMPARE(page.host(), QStringLiteral("share.example"));
    QCOMPARE(page.path(), QStringLiteral("/widget/shareqq/index.html"));
    // Read back the way the share page reads its query: split at "&" and "=", then decoded.
    const QStringList pairs = page.query(QUrl::FullyEncoded).split('&');
    // Exactly four pairs show that no "&" from inside a value was left unescaped.
    QCOMPARE(pairs.size(), 4);
    QHash<QString, QString> values;
    // Only the first "=" divides key from value; section('=', 1) keeps later ones, so a value that
    // holds "=" is not cut short.
    for (const QString &pair : pairs)
        values.insert(pair.section('=', 0, 0), QUrl::fromPercentEncoding(pair.section('=', 1).toLatin1()));
    // The suffix belongs to the watch address and so travels inside the url value, not as a
    // parameter of the share page itself.
    QCOMPARE(values.value("url"), share.watchAddress + "?sharesource=qzone");
    QCOMPARE(values.value("title"), share.courseName);
    QCOMPARE(values.value("pics"), share.coverUrl);
    QCOMPARE(values.value("summary"), share.summary);
}

QTEST_GUILESS_MAIN(tst_RecordingRules)
#include "tst_RecordingRules.moc"
