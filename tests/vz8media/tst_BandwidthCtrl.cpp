/*
 * Tests how the sending rate follows reported loss. The rate rule is checked directly through
 * next_rate() with a table of cases; the periodic reporting is checked on a live estimator whose
 * observer, Reports, records what arrives on another thread. Silence is tested by waiting several
 * periods for a report that must not come.
 */
#include "vz8bandwidth_ctrl.h"

#include "TestMain.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Keeps every report with the thread it came on.
class Reports : public bitrate_observer
{
public:
    void on_bitrate(unsigned bits_per_second, unsigned loss, unsigned, unsigned) override
    {
        // The three vectors grow under one lock, so the same index in each belongs to the same
        // report.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rates.push_back(bits_per_second);
        m_losses.push_back(loss);
        m_threads.push_back(std::this_thread::get_id());
        m_arrived.notify_all();
    }

    // Waits up to timeoutMs for the count-th report.
    bool waitFor(size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so a report that came before the call still
        // counts. A timeout returns false, which the tests use as proof of silence.
        return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_rates.size() >= count; });
    }

    std::vector<unsigned> rates()
    {
        // Returns a copy, so the caller can compare it while reports may still arrive.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rates;
    }
    std::vector<unsigned> losses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_losses;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<unsigned> m_rates;
    std::vector<unsigned> m_losses;
    std::vector<std::thread::id> m_threads;
};

const unsigned shortPeriodMs = 10;

} // namespace

class TestBandwidthCtrl : public QObject
{
    Q_OBJECT

private slots:
    void movesRateByLoss_data();
    void movesRateByLoss();
    void reportsOnItsThreadOnlyWhenTheRateMoves();
    void reportsNothingWithoutLossReports();
};

void TestBandwidthCtrl::movesRateByLoss_data()
{
    QTest::addColumn<unsigned>("rate");
    QTest::addColumn<unsigned>("loss");
    QTest::addColumn<unsigned>("expected");
    QTest::newRow("clean path grows 8%") << 1000000u << 0u << 1080000u;
    // 1900000 grown by 8% would be 2052000, which is cut to the ceiling. The row also shows that
    // 1% loss still allows growth.
    QTest::newRow("growth stops at the ceiling") << 1900000u << 1u << 2000000u;
    // This row and the next are the two ends of the band in which the rate stays put.
    QTest::newRow("2% holds") << 1000000u << 2u << 1000000u;
    QTest::newRow("10% holds") << 1000000u << 10u << 1000000u;
    // Half of 11% is 5.5%, and 1000000 less 5.5% is 945000.
    QTest::newRow("11% drops by half the loss") << 1000000u << 11u << 945000u;
    QTest::newRow("all lost halves") << 1000000u << 100u << 500000u;
    // Halving would give 225000, so the floor decides.
    QTest::newRow("drop stops at the floor") << 450000u << 100u << 400000u;
}

// Floor 400 kbit/s, ceiling 2000 kbit/s.
void TestBandwidthCtrl::movesRateByLoss()
{
    QFETCH(unsigned, rate);
    QFETCH(unsigned, loss);
    QFETCH(unsigned, expected);
    QCOMPARE(vz8bandwidth_ctrl::next_rate(rate, loss, 400000, 2000000), expected);
}

// A report at the ceiling that cannot grow stays silent; the next real move is heard,
// on the estimator's own thread, and estimate() follows it.
void TestBandwidthCtrl::reportsOnItsThreadOnlyWhenTheRateMoves()
{
    Reports reports;
    vz8bandwidth_ctrl *estimator = vz8bandwidth_ctrl::create(&reports, shortPeriodMs);
    QVERIFY(estimator);
    estimator->set_rates(2000000, 400000, 2000000);
    // Without loss the rate would grow, but it already stands at the ceiling, so ten periods must
    // pass in silence.
    estimator->set_value(0);
    QVERIFY(!reports.waitFor(1, 10 * shortPeriodMs));
    estimator->set_value(300); // clamped to 100 %
    // The limit is generous for a loaded machine; the wait ends as soon as the report is in.
    QVERIFY(reports.waitFor(1, 5000));
    unsigned estimate = 0;
    estimator->estimate(&estimate);
    vz8bandwidth_ctrl::destory(estimator);
    // 2000000 halved. Comparing the whole list also catches a second report made from the same
    // loss value.
    QCOMPARE(reports.rates(), std::vector<unsigned>{1000000});
    // 100 rather than 300 shows that the observer gets the clamped loss.
    QCOMPARE(reports.losses(), std::vector<unsigned>{100});
    QVERIFY(reports.threads()[0] != std::this_thread::get_id());
    QCOMPARE(estimate, 1000000u);
}

// Without loss reports the rate holds, and reset_rates() forgets a pending one. The
// period is long enough that the two calls almost never straddle a period's look.
void TestBandwidthCtrl::reportsNothingWithoutLossReports()
{
    const unsigned periodMs = 100;
    Reports reports;
    vz8bandwidth_ctrl *estimator = vz8bandwidth_ctrl::create(&reports, periodMs);
    estimator->set_rates(1000000, 400000, 2000000);
    // No set_value() has been called yet, so two full periods must bring no report.
    QVERIFY(!reports.waitFor(1, 2 * periodMs));
    // If this loss were used, the rate would drop by a quarter and be reported; reset_rates() has
    // to discard it before the period ends.
    estimator->set_value(50);
    estimator->reset_rates(800000, 400000, 2000000);
    QVERIFY(!reports.waitFor(1, 3 * periodMs));
    unsigned estimate = 0;
    estimator->estimate(&estimate);
    // Exactly the reset rate: the discarded loss has not lowered it, and the silent periods have
    // not raised it.
    QCOMPARE(estimate, 800000u);
    vz8bandwidth_ctrl::destory(estimator);
    // An estimator without an observer is refused with null.
    QVERIFY(!vz8bandwidth_ctrl::create(nullptr));
}

KUVO_TEST_GUILESS_MAIN(TestBandwidthCtrl)
#include "tst_BandwidthCtrl.moc"
