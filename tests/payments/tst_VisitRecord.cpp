#include "payments/VisitRecord.h"

#include "TestMain.h"

// What a balance purchase records about where it was made: the address an outside page
// reports, and the machine's own address.
class tst_VisitRecord : public QObject
{
    Q_OBJECT
private slots:
    void addressFromPage_data();
    void addressFromPage();
    void ownAddress_data();
    void ownAddress();
};

void tst_VisitRecord::addressFromPage_data()
{
    const QString marker = QStringLiteral("<div id=\"ipadcode\" style=\"display:none\">");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");
    QTest::newRow("marker, separator, address") << "<p>" + marker + " 203.0.113.7</div></p>" << "203.0.113.7";
    QTest::newRow("the separator is any one character") << marker + "\n1.2.3.4</div>" << "1.2.3.4";
    QTest::newRow("marker then </div>") << marker + "</div>" << "";
    QTest::newRow("one character then </div>") << marker + " </div>" << "";
    QTest::newRow("no </div> after the marker") << "</div>" + marker + " 1.2.3.4" << "";
    QTest::newRow("no marker") << "<div id=\"ipadcode\"> 1.2.3.4</div>" << "";
    QTest::newRow("marker of another case") << "<DIV id=\"ipadcode\" style=\"display:none\"> 1.2.3.4</div>" << "";
    QTest::newRow("the first </div> after the marker ends it")
        << marker + " 1.2.3.4</div> 5.6.7.8</div>" << "1.2.3.4";
    QTest::newRow("empty page") << "" << "";
}

void tst_VisitRecord::addressFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, address);
    QCOMPARE(VisitRecord::addressFromPage(page), address);
}

void tst_VisitRecord::ownAddress_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("own");
    QTest::newRow("loopback and one") << QStringList{"127.0.0.1", "192.168.1.5"} << "192.168.1.5";
    QTest::newRow("the last of several") << QStringList{"10.0.0.2", "192.168.1.5", "127.0.0.1"} << "192.168.1.5";
    QTest::newRow("IPv6 passed over") << QStringList{"10.0.0.2", "fe80::1", "2001:db8::5"} << "10.0.0.2";
    QTest::newRow("mapped IPv4 is IPv6") << QStringList{"10.0.0.2", "::ffff:192.168.1.9"} << "10.0.0.2";
    QTest::newRow("0.0.0.0 is none") << QStringList{"10.0.0.2", "0.0.0.0"} << "10.0.0.2";
    QTest::newRow("IPv6 only") << QStringList{"::1", "fe80::1"} << "127.0.0.1";
    QTest::newRow("none") << QStringList{} << "127.0.0.1";
}

void tst_VisitRecord::ownAddress()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, own);
    QList<QHostAddress> list;
    for (const QString &address : addresses)
        list << QHostAddress(address);
    QCOMPARE(VisitRecord::ownAddress(list), own);
}

KUVO_TEST_GUILESS_MAIN(tst_VisitRecord)
#include "tst_VisitRecord.moc"
