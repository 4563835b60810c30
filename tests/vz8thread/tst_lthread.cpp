#include "lthread.h"

#include "TestMain.h"

#include <atomic>

namespace {

// A worker that quits from inside its own run(), and then either ends or frees itself.
class SelfQuitting : public lthread
{
public:
    SelfQuitting(bool freeItself, std::atomic<int> &runs) : m_freeItself(freeItself), m_runs(runs) {}
    ~SelfQuitting() override { quit(); }

protected:
    void run() override
    {
        quit();
        ++m_runs;
        if (m_freeItself)
            delete this;
    }

private:
    bool m_freeItself;
    std::atomic<int> &m_runs;
};

} // namespace

class tst_lthread : public QObject
{
    Q_OBJECT
private slots:
    void quitOnItsOwnThreadLetsTheThreadGo();
    void threadFreesItselfFromRun();
};

// A thread still joinable after quit() would refuse the next start.
void tst_lthread::quitOnItsOwnThreadLetsTheThreadGo()
{
    std::atomic<int> runs{0};
    SelfQuitting worker(false, runs);
    QCOMPARE(worker.start(), 0);
    QTRY_COMPARE(runs.load(), 1);
    QTest::qWait(20); // let run() return
    QCOMPARE(worker.start(), 0);
    QTRY_COMPARE(runs.load(), 2);
    QTest::qWait(20);
}

// Before, the destructor reached from run() left a joinable thread object behind,
// which ends the whole process.
void tst_lthread::threadFreesItselfFromRun()
{
    std::atomic<int> runs{0};
    auto *worker = new SelfQuitting(true, runs);
    QCOMPARE(worker->start(), 0);
    QTRY_COMPARE(runs.load(), 1);
    QTest::qWait(20);
}

KUVO_TEST_GUILESS_MAIN(tst_lthread)
#include "tst_lthread.moc"
