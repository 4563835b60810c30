/*
 * Runs billing and class reports against a seed that is loaded again for each row, so balances and
 * kept records start afresh. The reports object is built on the payments object, which is why a
 * charge made through the one shows in the balance read from the other. Both tests treat an empty
 * failure text as success and also check what was recorded, so a refusal must leave nothing
 * behind.
 */
#include "SimClassReports.h"
#include "SimDataSet.h"
#include "SimPayments.h"

#include "TestMain.h"

#include <memory>

// Class minutes billed from the course teacher's balance, and the reports of a stopped
// class checked before they are kept.
class TestSimClassReports : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void billingTakesFromTheTeacher_data();
    void billingTakesFromTheTeacher();
    void reportsAreChecked_data();
    void reportsAreChecked();

private:
    // A reply without "msg" gives an empty string, which is what the rows expect of a success.
    static QString failure(const QJsonObject &reply) { return reply.value("msg").toString(); }

    // The three members are declared in order of dependence, so the reports are destroyed first,
    // then the payments, then the data.
    SimDataSet m_data;
    std::unique_ptr<SimPayments> m_payments;
    std::unique_ptr<SimClassReports> m_reports;
};

void TestSimClassReports::init()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
    m_payments = std::make_unique<SimPayments>(m_data, nullptr);
    m_reports = std::make_unique<SimClassReports>(m_data, *m_payments);
}

void TestSimClassReports::billingTakesFromTheTeacher_data()
{
    QTest::addColumn<QString>("ciId");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("personNum");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<qint64>("fen");
    // 61 seconds count as 2 minutes, and 2 minutes for 3 persons at 1 fen each make 6.
    QTest::newRow("a started minute") << "2001" << "61" << "1" << "3" << "" << qint64(6);
    // 2 minutes for 3 persons at 2 fen each make 12.
    QTest::newRow("teaching costs twice") << "2001" << "120" << "2" << "3" << "" << qint64(12);
    // Zero seconds is accepted, costs nothing and still leaves one billing, unlike negative
    // seconds, which are refused.
    QTest::newRow("nothing ran") << "2001" << "0" << "1" << "3" << "" << qint64(0);
    // 50000 minutes for 9 persons at 2 fen come to 900000 fen. The charge is refused whole, with
    // no part of the balance taken.
    QTest::newRow("more than the balance") << "2001" << "3000000" << "2" << "9"
                                           << "余额不足，请充值" << qint64(0);
    QTest::newRow("type 3") << "2001" << "60" << "3" << "3" << "参数错误" << qint64(0);
    QTest::newRow("negative seconds") << "2001" << "-60" << "1" << "3" << "参数错误" << qint64(0);
    QTest::newRow("no such course") << "9999" << "60" << "1" << "3" << "课程不存在" << qint64(0);
}

void TestSimClassReports::billingTakesFromTheTeacher()
{
    QFETCH(QString, ciId);
    QFETCH(QString, seconds);
    QFETCH(QString, type);
    QFETCH(QString, personNum);
    QFETCH(QString, failure);
    QFETCH(qint64, fen);
    // Only the difference is compared, so the test doesn't depend on the seed's opening balance.
    const qint64 before = m_payments->balanceFen(1001);
    const QJsonObject reply = m_reports->chargingVideo(
        {{"ciId", ciId}, {"seconds", seconds}, {"type", type}, {"personNum", personNum}, {"slNo", "device-1"}});
    // The fetched local hides the method of the same name, hence the this->.
    QCOMPARE(this->failure(reply), failure);
    QCOMPARE(before - m_payments->balanceFen(1001), fen);
    QCOMPARE(m_reports->billings().size(), failure.isEmpty() ? 1 : 0);
}

void TestSimClassReports::reportsAreChecked_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("failure");
    QTest::newRow("lesson of the course") << "lesson" << QJsonObject{{"ciId", "2001"}, {"cpiId", "3001"},
                                                                     {"cpiLong", "600"}, {"flag", "2"}} << "";
    QTest::newRow("lesson of another course") << "lesson" << QJsonObject{{"ciId", "2001"}, {"cpiId", "3003"},
                                                                         {"cpiLong", "600"}, {"flag", "2"}}
                                              << "课节不存在";
    // The name decodes to a"] and so holds a quote and a closing bracket. Code that looked for the
    // end of the list by its characters would stop inside the name.
    QTest::newRow("students") << "students"
                              << QJsonObject{{"networkStudyStatisList", R"([{"uiId":"1002","nssUsername":"a\"]"}])"}}
                              << "";
    QTest::newRow("no students") << "students" << QJsonObject{{"networkStudyStatisList", "[]"}} << "";
    // Ends in the middle of a string, so it's not valid JSON and is refused, while the empty list
    // above is accepted.
    QTest::newRow("students cut off") << "students" << QJsonObject{{"networkStudyStatisList", R"([{"uiId":"10)"}}
                                      << "参数错误";
    QTest::newRow("teacher") << "teaching" << QJsonObject{{"ciId", "2001"}, {"uiId", "1001"}, {"realTime", "60"},
                                                          {"flag", "1"}} << "";
    QTest::newRow("teacher without time") << "teaching" << QJsonObject{{"ciId", "2001"}, {"uiId", "1001"},
                                                                       {"flag", "1"}} << "参数错误";
}

void TestSimClassReports::reportsAreChecked()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QString, failure);
    const QJsonObject reply = method == "lesson"     ? m_reports->saveLesson(params)
                              : method == "students" ? m_reports->saveStudents(params)
                                                     : m_reports->saveTeaching(params);
    QCOMPARE(this->failure(reply), failure);
    // Adds up all three lists, so a report kept twice, or in two lists, fails as well.
    const int kept = m_reports->lessonRecords().size() + m_reports->studentRecords().size()
                     + m_reports->teachingReports().size();
    // An accepted empty student list keeps nothing, so it expects 0 like a refusal. The other
    // methods have no such key, which differs from "[]", so their accepted reports expect 1.
    QCOMPARE(kept, failure.isEmpty() && params.value("networkStudyStatisList") != "[]" ? 1 : 0);
}

KUVO_TEST_MAIN(TestSimClassReports)
#include "tst_SimClassReports.moc"
