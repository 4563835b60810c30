/*
 * Checks the semaphore and the thread class alone, then together in a worker that counts queued
 * items.
 */
#include "lthread.h"
#include "vz8mutex.h"
#include "vz8semaphore.h"

#include "TestMain.h"

#include <atomic>

namespace {

// A worker in the shape every library worker has: loop while running, wait on the
// semaphore, take queued work.
class CountingWorker : public lthread
{
public:
    // run() uses members of this class, which are gone by the time the base destructor runs, so
    // the thread is stopped here.
    ~CountingWorker() override { stop(); }
    void push() { { vz8mutex_lock lock(m_queueMutex); ++m_queued; } m_wake.post(); }
    // The flag must fall before the post: a worker woken earlier could still see true and wait
    // again with no post to come.
    void stop() { m_running = false; m_wake.post(); quit(); }
    int done() const { return m_done; }
    std::atomic<bool> m_running{true};

protected:
    void run() override
    {
        while (m_running) {
            m_wake.wait();
            vz8mutex_lock lock(m_queueMutex);
            // One wake takes the whole queue. After three quick pushes the first round may add 3
            // and the next two add 0.
            m_done += m_queued;
            m_queued = 0;
        }
    }

private:
    vz8semaphore m_wake;
    vz8mutex m_queueMutex;
    int m_queued = 0;          // guarded by m_queueMutex
    std::atomic<int> m_done{0};
};

} // namespace

class tst_vz8thread : public QObject
{
    Q_OBJECT
private slots:
    void semaphoreKeepsEarlyPosts();
    void semaphoreTimesOut();
    void workerTakesEveryItemAndStops();
    void quitWithoutStartReturns();
};

void tst_vz8thread::semaphoreKeepsEarlyPosts()
{
    vz8semaphore semaphore;
    semaphore.post();
    semaphore.post();
    QCOMPARE(semaphore.wait(0u), 0);
    QCOMPARE(semaphore.wait(0u), 0);
    QCOMPARE(semaphore.wait(0u), 1);
}

void tst_vz8thread::semaphoreTimesOut()
{
    vz8semaphore semaphore;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(semaphore.wait(30u), 1);
    // The limit is a little under 30 ms to allow for coarse timers.
    QVERIFY(timer.elapsed() >= 25);
}

void tst_vz8thread::workerTakesEveryItemAndStops()
{
    CountingWorker worker;
    QCOMPARE(worker.start(), 0);
    QCOMPARE(worker.start(), -1);
    for (int i = 0; i < 1000; ++i)
        worker.push();
    // Stopping can leave items in the queue, so the full count is awaited first.
    QTRY_COMPARE(worker.done(), 1000);
    worker.stop();
}

void tst_vz8thread::quitWithoutStartReturns()
{
    CountingWorker never;
    never.quit();
}

KUVO_TEST_GUILESS_MAIN(tst_vz8thread)
#include "tst_vz8thread.moc"
