// Members of a class in a process of their own, for the receive benchmark:
//
//   bench_rtlink_member send PORT FIRST_ID COUNT WIDTH HEIGHT FPS
//     COUNT members publish the test-pattern camera at WIDTH x HEIGHT and FPS (the
//     smallest profile, which a class in scene 1 sends); the first starts the class.
//     Prints "sending" once every camera is open, then runs until stdin closes.
//   bench_rtlink_member view PORT ID STREAMS SECONDS
//     one member asks for every camera that comes; once pictures of STREAMS members
//     arrive it measures its own processor time for SECONDS and prints
//     "cpu SECONDS wall SECONDS pictures N".
//   bench_rtlink_member send-numbered ... / watch ...
//     the same, and each picture's number is read off the test pattern: the senders
//     print "preview USER NUMBER TICK" for their own pictures when they end, the student
//     "shown USER NUMBER TICK" for each picture of the measurement before its cpu line.
#include "RecordingCallbacks.h"
#include "TestPatternCamera.h"
#include "TestPatternReader.h"

#include "os/tick.h"

#include "vz8media.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr unsigned room_id = 500;
constexpr int camera_type = 1;
constexpr int step_timeout_ms = 10000;

// A picture a member was shown or previewed: whose, which number, when.
struct numbered_picture
{
    unsigned user_id;
    long number;
    std::uint32_t tick_ms;
};

// Counts the pictures of each member and gives every buffer back at once; when asked,
// reads each picture's number first.
class counting_callbacks : public RecordingCallbacks
{
public:
    std::atomic<Rtlink *> link{nullptr};
    std::atomic<bool> readsNumbers{false};
    std::atomic<bool> isMeasuring{true};

    void video_data(int width, int height, unsigned char *bgr, unsigned user_id, int) override
    {
        const std::uint32_t tick = os::tickMs();
        const long number = readsNumbers ? reader_for(width, height).readDigits(bgr) : -1;
        link.load()->free_buffer(bgr);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pictures[user_id];
        if (readsNumbers && isMeasuring)
            m_numbered.push_back({user_id, number, tick});
    }
    std::vector<numbered_picture> numbered() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_numbered;
    }
    int members_seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_pictures.size());
    }
    long pictures() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        long total = 0;
        for (const auto &entry : m_pictures)
            total += entry.second;
        return total;
    }

private:
    // Pictures of every stream come on the stream's own decoding thread; a reader only
    // reads, so the threads share it.
    const TestPatternReader &reader_for(int width, int height)
    {
        std::lock_guard<std::mutex> lock(m_readersMutex);
        std::unique_ptr<TestPatternReader> &reader = m_readers[{width, height}];
        if (!reader)
            reader = std::make_unique<TestPatternReader>(width, height);
        return *reader;
    }

    mutable std::mutex m_mutex;
    std::map<unsigned, long> m_pictures;
    std::vector<numbered_picture> m_numbered;
    std::mutex m_readersMutex;
    std::map<std::pair<int, int>, std::unique_ptr<TestPatternReader>> m_readers;
};

void print_numbered(const char *what, const std::vector<numbered_picture> &pictures)
{
    for (const numbered_picture &p : pictures)
        std::printf("%s %u %ld %u\n", what, p.user_id, p.number, p.tick_ms);
}

struct member
{
    counting_callbacks callbacks;
    Rtlink *link = nullptr;

    member(unsigned id, std::uint16_t port)
    {
        link = Rtlink::create(&callbacks, id, room_id, "127.0.0.1", port);
        callbacks.link = link;
    }
    ~member() { Rtlink::destory(link); }
    bool joined() const { return !callbacks.matching("get_user_list").isEmpty(); }
};

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The link reads its profiles from the working folder: the shipped ones, with the
// smallest profile made the asked-for size.
bool enter_folder_with_profiles(QTemporaryDir &folder, int width, int height, int fps)
{
    QFile shipped(SHIPPED_PROFILES);
    if (!folder.isValid() || !shipped.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(shipped.readAll()).split('\n');
    for (QString &line : lines) {
        if (line.startsWith("mini width"))
            line = QString("mini width : %1").arg(width);
        else if (line.startsWith("mini height"))
            line = QString("mini height : %1").arg(height);
        else if (line.startsWith("mini fps"))
            line = QString("mini fps : %1").arg(fps);
    }
    QFile profiles(folder.filePath("videoparam.conf"));
    return profiles.open(QIODevice::WriteOnly) && profiles.write(lines.join('\n').toUtf8()) > 0
        && QDir::setCurrent(folder.path());
}

int send(std::uint16_t port, unsigned first_id, int count, bool numbered)
{
    askForTestPatternCamera();
    std::vector<std::unique_ptr<member>> members;
    for (int i = 0; i < count; ++i) {
        members.push_back(std::make_unique<member>(first_id + unsigned(i), port));
        members.back()->callbacks.readsNumbers = numbered;
    }
    auto all_joined = [&] {
        for (const auto &m : members) {
            if (!m->link || !m->joined())
                return false;
        }
        return true;
    };
    if (!QTest::qWaitFor(all_joined, step_timeout_ms))
        return 1;
    Rtlink *starter = members.front()->link;
    if (starter->start_class(1) != 0
        || !QTest::qWaitFor([&] { return members.front()->callbacks.count("start_class_ack(0)") > 0; },
                            step_timeout_ms))
        return 1;
    for (int i = 0; i < count; ++i) {
        Rtlink *link = members[std::size_t(i)]->link;
        user_media_t camera{first_id + unsigned(i), camera_type};
        const int test_pattern = link->get_device_count(camera_type) - 1;
        if (link->select_device(camera_type, test_pattern) != 0 || link->open_media(&camera) != 0)
            return 1;
    }
    std::printf("sending\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    const int code = QCoreApplication::exec();
    for (const auto &m : members)
        print_numbered("preview", m->callbacks.numbered());
    std::fflush(stdout);
    return code;
}

int view(std::uint16_t port, unsigned id, int streams, int seconds, bool numbered)
{
    member viewer(id, port);
    viewer.callbacks.readsNumbers = numbered;
    viewer.callbacks.isMeasuring = false;
    if (!viewer.link || !QTest::qWaitFor([&] { return viewer.joined(); }, step_timeout_ms)) {
        std::fprintf(stderr, "not joined\n");
        return 1;
    }
    // Cameras opened before the student came are listed on joining, later ones announced.
    std::set<unsigned> asked;
    auto ask_for_cameras = [&] {
        QStringList events = viewer.callbacks.matching("exist_media_info(");
        events << viewer.callbacks.matching("new_media_coming(");
        for (const QString &event : events) {
            const QStringList values = event.section('(', 1).chopped(1).split(',');
            // exist_media_info(count,id,type,...) or new_media_coming(id,type)
            for (int i = values.size() % 2; i + 1 < values.size(); i += 2) {
                const unsigned id = values[i].toUInt();
                if (values[i + 1].toInt() != camera_type || !asked.insert(id).second)
                    continue;
                user_media_t camera{id, camera_type};
                viewer.link->get_video(&camera);
            }
        }
        return viewer.callbacks.members_seen() >= streams;
    };
    if (!QTest::qWaitFor(ask_for_cameras, step_timeout_ms)) {
        std::fprintf(stderr, "pictures of %d of %d cameras; asked for %d\n", viewer.callbacks.members_seen(), streams,
                     int(asked.size()));
        return 1;
    }
    QTest::qWait(1000); // every decoder past its start
    viewer.callbacks.isMeasuring = true;
    const double cpu_before = cpu_seconds();
    const long pictures_before = viewer.callbacks.pictures();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(seconds * 1000);
    viewer.callbacks.isMeasuring = false;
    print_numbered("shown", viewer.callbacks.numbered());
    std::printf("cpu %.3f wall %.3f pictures %ld\n", cpu_seconds() - cpu_before, wall.elapsed() / 1000.0,
                viewer.callbacks.pictures() - pictures_before);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir folder;
    if (args.size() == 8 && (args[1] == "send" || args[1] == "send-numbered")) {
        if (!enter_folder_with_profiles(folder, args[5].toInt(), args[6].toInt(), args[7].toInt()))
            return 1;
        vz8media_init();
        const int code = send(quint16(args[2].toUInt()), args[3].toUInt(), args[4].toInt(), args[1] == "send-numbered");
        vz8media_destroy();
        return code;
    }
    if (args.size() == 6 && (args[1] == "view" || args[1] == "watch")) {
        if (!enter_folder_with_profiles(folder, 320, 240, 15))
            return 1;
        vz8media_init();
        const int code = view(quint16(args[2].toUInt()), args[3].toUInt(), args[4].toInt(), args[5].toInt(),
                              args[1] == "watch");
        vz8media_destroy();
        return code;
    }
    std::fprintf(stderr, "usage: bench_rtlink_member send PORT FIRST_ID COUNT WIDTH HEIGHT FPS\n"
                         "       bench_rtlink_member view PORT ID STREAMS SECONDS\n");
    return 2;
}
