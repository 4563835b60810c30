#include "RecordingCallbacks.h"
#include "ShippedProfiles.h"

#include "byte_order.h"
#include "msg_header.h"
#include "rtlink_p.h"

#include "TestMain.h"

#include <QSemaphore>
#include <QtEndian>

#include <algorithm>

// Records like its base, but the close_media of the screen waits, on the local media
// worker's thread, until the gate opens: everything queued meanwhile waits behind it.
class GatedCallbacks : public RecordingCallbacks
{
public:
    void close_media(user_media_t *m) override
    {
        RecordingCallbacks::close_media(m);
        if (m->media_type == 4 && m_isShut.loadAcquire())
            m_gate.acquire();
    }
    void open()
    {
        m_isShut.storeRelease(0);
        m_gate.release();
    }

private:
    QAtomicInt m_isShut{1};
    QSemaphore m_gate;
};

// Every incoming command with a payload of the right length, one byte short and one
// byte long, fed straight into the dispatch of a link that never connects.
class TestRtlinkDispatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(enterFolderWithShippedProfiles(m_folder)); }
    void dispatchChecksLengths_data();
    void dispatchChecksLengths();
    void sceneEqualToCurrentIsIgnored();
    void ownStreamChangedBeforeItsStart_data();
    void ownStreamChangedBeforeItsStart();

private:
    QTemporaryDir m_folder;
};

static QByteArray be(std::initializer_list<quint32> fields)
{
    QByteArray bytes;
    for (quint32 field : fields) {
        char buffer[4];
        qToBigEndian(field, buffer);
        bytes.append(buffer, 4);
    }
    return bytes;
}

static QByteArray port16(quint16 port)
{
    char buffer[2];
    qToBigEndian(port, buffer);
    return QByteArray(buffer, 2);
}

static QString dispatchAll(const QList<QPair<quint32, QByteArray>> &messages)
{
    RecordingCallbacks callbacks;
    {
        rtlink link(&callbacks, 1, 77, "127.0.0.1", 9, rtlink::start_mode::offline);
        for (const auto &message : messages) {
            QByteArray payload = message.second;
            msg_header header{0, static_cast<std::uint16_t>(payload.size()), message.first};
            // A copy with a guard byte behind it: reading past the length shows up as a
            // different result under the sanitizers.
            std::vector<std::uint8_t> buffer(payload.begin(), payload.end());
            buffer.push_back(0xEE);
            link.dispatch(header, buffer.data());
        }
    }
    return callbacks.events().join(';');
}

void TestRtlinkDispatch::dispatchChecksLengths_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("expected");

    struct Case
    {
        const char *name;
        quint32 command;
        QByteArray right;
        QString onRight;
        QString onShort; // also the result for one byte too long unless onLong is set
        QString onLong;
        bool isAtLeast;  // a longer payload is still taken
    };
    const QByteArray videoMode = be({2, 2, 5, 1, 6, 8});
    const QList<Case> cases = {
        {"join reply", 0, be({1, 0, 5, 3}), "connect2mcu_state(1);get_user_list(2,1,0,5,3)",
         "connect2mcu_state(1);get_user_list(1,1,0)", "", true},
        {"user left", 1, be({5}), "user_leave_room(5)", "", "", false},
        {"notify", 2, be({7, 9}), "mcu_notify(7,9)", "", "", false},
        {"user list", 5, be({5, 1}), "get_user_list(1,5,1)", "get_user_list(0)", "", true},
        // The link is destroyed right after: the stream it announced is reported closed.
        {"own stream opened", 7, be({0, 4}) + port16(4000), "new_media_coming(1,4);close_media(1,4)", "", "", false},
        {"stream available", 9, be({5, 8}), "new_media_coming(5,8)", "", "", false},
        {"stream closed", 10, be({5, 1}), "close_media(5,1)", "", "", false},
        {"user entered", 11, be({5, 3}), "user_enter_room(5,3)", "", "", false},
        {"net level", 15, be({1, 3}), "net_level(3)", "", "", true},
        {"media present", 21, be({5, 2, 6, 1}), "exist_media_info(2,5,2,6,1)", "exist_media_info(1,5,2)", "", true},
        {"class started", 24, be({5, 2}) + port16(4000), "ss_start_class(5,2)", "", "", true},
        {"start class ack", 25, be({0}) + port16(4000), "start_class_ack(0)", "", "", false},
        {"class stopped", 26, be({5}), "ss_stop_class(5)", "", "", true},
        {"stop class ack", 27, be({3}), "stop_class_ack(3)", "stop_class_ack(-1)", "", false},
        {"class state", 29, be({1, 2}) + port16(4000), "get_class_state_ack(1,2)", "", "", false},
        {"tag started", 30, be({5}), "ss_start_tag(5)", "", "", true},
        {"start tag ack", 31, be({0}), "start_tag_ack(0)", "start_tag_ack(-1)", "", false},
        {"tag stopped", 32, be({5}), "ss_stop_tag(5)", "", "", true},
        {"stop tag ack", 33, be({0}), "stop_tag_ack(0)", "stop_tag_ack(-1)", "", false},
        {"tag users", 35, be({0, 2, 5, 6}), "get_tag_users_ack(0,2,5,6)", "get_tag_users_ack(0,1,5)", "", true},
        {"data to user", 36, be({5}), "p2p(5,0)", "", "p2p(5,1)", true},
        {"data to room", 37, be({5}), "p2all(5,0)", "", "p2all(5,1)", true},
        {"classing user", 39, be({0, 1, 5}), "get_classing_user_ack(0,5)", "get_classing_user_ack(0,0)", "", true},
        {"data echo", 40, be({5}), "p2p_msg_ack(5,1,0)", "", "p2p_msg_ack(5,1,1)", true},
        {"room data ack", 41, be({5}), "p2all_msg_ack(5,1,0)", "", "p2all_msg_ack(5,1,1)", true},
        {"link ended", 42, QByteArray(), "disconnect_from_mcu()", "", "disconnect_from_mcu()", true},
        {"chunked ack", 45, be({5}), "p2p_msg_ack(5,0,0)", "", "", true},
        {"chunked room ack", 46, be({5}), "p2all_msg_ack(5,0,0)", "", "", true},
        {"scene set", 47, be({2}), "ss_set_scene(2)", "", "", false},
        {"set scene ack", 48, be({0}), "set_scene_ack(0)", "set_scene_ack(-1)", "", false},
        {"scene", 49, be({2}), "get_scene_ack(2)", "", "", false},
        {"video mode set", 50, videoMode, "ss_set_video_mode(2,2,5,1,6,8)", "", "", false},
        {"set video mode ack", 51, be({0}), "set_video_mode_ack(0)", "set_video_mode_ack(-1)", "", false},
        {"video mode", 52, videoMode, "get_video_mode_ack(2,2,5,1,6,8)", "", "", false},
    };
    for (const Case &c : cases) {
        QTest::newRow(QByteArray(c.name) + ", right") << c.command << c.right << c.onRight;
        if (!c.right.isEmpty())
            QTest::newRow(QByteArray(c.name) + ", short") << c.command << c.right.left(c.right.size() - 1) << c.onShort;
        QString onLong = !c.onLong.isEmpty() ? c.onLong : c.isAtLeast ? c.onRight : c.onShort;
        if (c.command == 27 || c.command == 31 || c.command == 33 || c.command == 48 || c.command == 51)
            onLong = c.onShort;
        QTest::newRow(QByteArray(c.name) + ", long") << c.command << c.right + QByteArray(1, '\x01') << onLong;
    }
    QTest::newRow("tag users count beyond payload") << 35u << be({0, 9, 5}) << "get_tag_users_ack(0,1,5)";
    QTest::newRow("video mode count disagrees") << 50u << be({2, 3, 5, 1, 6, 8}) << "";
    QTest::newRow("net level of audio") << 15u << be({2, 3}) << "";
    QTest::newRow("stream of unknown type") << 9u << be({5, 16}) << "";
    QTest::newRow("command for the server") << 17u << be({5, 1}) << "";
    QTest::newRow("unknown command") << 999u << be({5}) << "";
    QTest::newRow("probe") << 100002u << QByteArray() << "";
}

void TestRtlinkDispatch::dispatchChecksLengths()
{
    QFETCH(quint32, command);
    QFETCH(QByteArray, payload);
    QFETCH(QString, expected);
    QCOMPARE(dispatchAll({{command, payload}}), expected);
}

// A scene equal to the current one, whichever command set it, is no change.
void TestRtlinkDispatch::sceneEqualToCurrentIsIgnored()
{
    const QByteArray mode = be({1, 1, 5, 1});
    QString events = dispatchAll({{49, be({2})}, {50, mode}, {47, be({2})}, {47, be({3})}, {47, be({3})}});
    QCOMPARE(events, QString("get_scene_ack(2);ss_set_video_mode(1,1,5,1);ss_set_scene(3)"));
}

void TestRtlinkDispatch::ownStreamChangedBeforeItsStart_data()
{
    QTest::addColumn<QList<quint32>>("commands");
    QTest::addColumn<bool>("isClosedByCaller");
    QTest::addColumn<QString>("whileBusy");
    QTest::newRow("server closes it") << QList<quint32>{7, 8} << false
                                      << "new_media_coming(1,1);close_media(1,1)";
    QTest::newRow("caller closes it") << QList<quint32>{7} << true
                                      << "new_media_coming(1,1);close_media(1,1)";
    QTest::newRow("server confirms it twice") << QList<quint32>{7, 7} << false << "new_media_coming(1,1)";
}

// The MCU confirms the own camera while the local media worker is still busy with an
// earlier stop, so the camera's start waits in its queue; what comes in that window
// must act on the waiting start as on a running stream.
void TestRtlinkDispatch::ownStreamChangedBeforeItsStart()
{
    QFETCH(QList<quint32>, commands);
    QFETCH(bool, isClosedByCaller);
    QFETCH(QString, whileBusy);
    const QMap<quint32, QByteArray> payloads{{7, be({0, 1}) + port16(4000)}, {8, be({1, 1})}};
    GatedCallbacks callbacks;
    rtlink link(&callbacks, 1, 77, "127.0.0.1", 9, rtlink::start_mode::offline);
    auto dispatch = [&link](quint32 command, const QByteArray &payload) {
        msg_header header{0, static_cast<std::uint16_t>(payload.size()), command};
        link.dispatch(header, reinterpret_cast<const std::uint8_t *>(payload.constData()));
    };
    dispatch(49, be({1})); // coaching: a confirmed camera starts
    link.stop_screen_share();
    QTRY_COMPARE(callbacks.count("close_media(1,4)"), 1); // the worker is held in it
    for (quint32 command : commands)
        dispatch(command, payloads[command]);
    const user_media_t camera{1, 1};
    if (isClosedByCaller)
        link.close_media(&camera); // no connection to tell the server: its result is -1 here
    callbacks.open();
    link.stop_screen_share(); // its close_media comes behind all the worker had queued
    QTRY_COMPARE(callbacks.count("close_media(1,4)"), 2);
    QStringList events = callbacks.events(); // without the previews of a camera that ran
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const QString &event) { return event.startsWith("video_data"); }),
                 events.end());
    QCOMPARE(events.join(';'), "get_scene_ack(1);close_media(1,4);" + whileBusy + ";close_media(1,4)");
}

KUVO_TEST_GUILESS_MAIN(TestRtlinkDispatch)
#include "tst_RtlinkDispatch.moc"
