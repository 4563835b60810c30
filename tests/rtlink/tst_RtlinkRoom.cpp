#include "LinkFixture.h"
#include "ShippedProfiles.h"
#include "TestPatternCamera.h"

#include "byte_order.h"
#include "mcu_wire.h"

#include "TestMain.h"

// Members' links against the fake MCU on loopback.
class TestRtlinkRoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(enterFolderWithShippedProfiles(m_folder)); }
    void membersSeeEachOtherComeAndGo();
    void heartbeatsAndProbesKeepLinkUp();
    void silentServerTakesLinkDown();
    void serverEndsLink();
    void negotiationFailureTakesLinkDown_data();
    void negotiationFailureTakesLinkDown();
    void unreachableServerTakesLinkDown();
    void classAndSceneCommandsReachEveryone();
    void latecomerHearsOfRunningClass();
    void streamsAreRoutedAndClosed();
    void streamRequestsWaitForMediaPath();
    void stopWithdrawsWaitingStartOfListedUser();
    void stopOfStreamNotReceivedSendsNothing();
    void joinAndDeviceQueryTellDevices();
    void linkLossStopsOwnStreamsInOrder();
    void roomDataArrivesWholeAndInOrder_data();
    void roomDataArrivesWholeAndInOrder();
    void destroyedLinkCallsNoMore();

private:
    QTemporaryDir m_folder;
};

void TestRtlinkRoom::membersSeeEachOtherComeAndGo()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 11);
    // The room tells of each member the devices his join announced: all on this machine's.
    const QString d = QString::number(mcu_wire::join_flags(a->link->get_device_count(1), a->link->get_device_count(2)));
    QCOMPARE(a->callbacks.events().first(), QString("connect2mcu_state(1)"));
    QCOMPARE(a->callbacks.matching("get_user_list"), QStringList{QString("get_user_list(1,11,%1)").arg(d)});
    QVERIFY(room.mcu.waitForCommand(11, 0, 5000));
    JOIN(room, b, 12);
    QCOMPARE(b->callbacks.matching("get_user_list"), QStringList{QString("get_user_list(2,11,%1,12,%1)").arg(d)});
    JOIN(room, c, 13);
    QTRY_COMPARE(a->callbacks.matching("user_enter_room"),
                 (QStringList{QString("user_enter_room(12,%1)").arg(d), QString("user_enter_room(13,%1)").arg(d)}));
    QTRY_COMPARE(b->callbacks.matching("user_enter_room"), QStringList{QString("user_enter_room(13,%1)").arg(d)});

    QCOMPARE(b->link->get_user_list(), 0);
    QTRY_COMPARE(b->callbacks.matching("get_user_list").size(), 2);
    QCOMPARE(b->callbacks.matching("get_user_list").last(), QString("get_user_list(3,11,%1,12,%1,13,%1)").arg(d));

    room.destroy(c);
    QVERIFY(room.mcu.waitForCommand(13, 1, 5000));
    QTRY_COMPARE(a->callbacks.matching("user_leave_room"), QStringList{"user_leave_room(13)"});
    QTRY_COMPARE(b->callbacks.matching("user_leave_room"), QStringList{"user_leave_room(13)"});
    QCOMPARE(room.mcu.users(), (std::vector<std::uint32_t>{11, 12}));
}

// The heartbeat goes out on its period although the link is busy, and the server's probe
// is answered at once without a callback.
void TestRtlinkRoom::heartbeatsAndProbesKeepLinkUp()
{
    LinkFixture room(1000);
    QVERIFY(room.startServer());
    JOIN(room, a, 21);
    QVERIFY(room.mcu.waitForCommand(21, 100000, 15000, 3));
    QVERIFY(room.mcu.waitForCommand(21, 100003, 15000, 3));
    QCOMPARE(a->callbacks.count("disconnect_from_mcu()"), 0);
    QCOMPARE(a->callbacks.events().size(), 2);
}

// Three receive time-outs in a row, each followed by a heartbeat, end the link.
void TestRtlinkRoom::silentServerTakesLinkDown()
{
    LinkFixture room(1000);
    QVERIFY(room.startServer());
    JOIN(room, a, 31);
    QCOMPARE(a->link->start_class(1), 0);
    room.mcu.setSilent(31, true);
    QTRY_COMPARE_WITH_TIMEOUT(a->callbacks.count("disconnect_from_mcu()"), 1, 20000);
    QCOMPARE(a->link->start_class(1), -1);
    QCOMPARE(a->link->send_to_all("x", 1), -1);
}

void TestRtlinkRoom::serverEndsLink()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 41);
    JOIN(room, b, 42);
    QVERIFY(room.mcu.endLink(42));
    QTRY_COMPARE(b->callbacks.count("disconnect_from_mcu()"), 1);
    QTRY_COMPARE(a->callbacks.matching("user_leave_room"), QStringList{"user_leave_room(42)"});
    QCOMPARE(b->link->get_scene(), -1);
    QCOMPARE(a->link->get_scene(), 0);
}

void TestRtlinkRoom::negotiationFailureTakesLinkDown_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Header: reserved, payload length (both 16-bit), command (32-bit), big-endian.
    QTest::newRow("another command") << QByteArray::fromHex("0000000200000063" "1f90");
    QTest::newRow("length disagrees with payload") << QByteArray::fromHex("0000000400000017" "1f90");
    QTest::newRow("port missing") << QByteArray::fromHex("0000000000000017");
    QTest::newRow("shorter than a header") << QByteArray::fromHex("000000");
}

void TestRtlinkRoom::negotiationFailureTakesLinkDown()
{
    QFETCH(QByteArray, frame);
    LinkFixture room;
    QVERIFY(room.startServer());
    room.mcu.setPortReplyFrame(FakeMcu::Bytes(frame.begin(), frame.end()));
    TestMember *a = room.add(51);
    QVERIFY(a);
    QTRY_COMPARE(a->callbacks.events(), QStringList{"disconnect_from_mcu()"});
    QCOMPARE(room.mcu.users().size(), std::size_t(0));
}

void TestRtlinkRoom::unreachableServerTakesLinkDown()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    const std::uint16_t closedPort = room.mcu.mediaPort(); // bound, but it never answers
    link_timing::set_connect_timeout_ms(500); // nothing answers: only the time-out ends it
    RecordingCallbacks callbacks;
    Rtlink *link = Rtlink::create(&callbacks, 61, LinkFixture::roomId, "127.0.0.1", closedPort);
    QVERIFY(link);
    QTRY_COMPARE_WITH_TIMEOUT(callbacks.events(), QStringList{"disconnect_from_mcu()"}, 15000);
    Rtlink::destory(link);
    QCOMPARE(callbacks.events(), QStringList{"disconnect_from_mcu()"});
}

// Each operation of a teacher gets its answer, and the other members hear of it.
void TestRtlinkRoom::classAndSceneCommandsReachEveryone()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 71);
    JOIN(room, b, 72);
    const user_media_t mode[2] = {{72, 1}, {71, 8}};
    struct Step
    {
        std::function<int()> operation;
        QString answer;     // at the teacher
        QString forwarded;  // at the other member, empty for none
    };
    const QList<Step> steps = {
        {[&] { return a->link->start_class(2); }, "start_class_ack(0)", "ss_start_class(71,2)"},
        {[&] { return a->link->get_class_state(); }, "get_class_state_ack(1,2)", ""},
        {[&] { return a->link->set_scene(3); }, "set_scene_ack(0)", "ss_set_scene(3)"},
        {[&] { return a->link->get_scene(); }, "get_scene_ack(3)", ""},
        {[&] { return a->link->start_tag(); }, "start_tag_ack(0)", "ss_start_tag(71)"},
        {[&] { return a->link->get_tag_users(); }, "get_tag_users_ack(0,1,71)", ""},
        {[&] { return a->link->stop_tag(71); }, "stop_tag_ack(0)", "ss_stop_tag(71)"},
        {[&] { return a->link->set_video_mode(2, 2, mode); }, "set_video_mode_ack(0)", "ss_set_video_mode(2,2,72,1,71,8)"},
        {[&] { return a->link->get_video_mode(); }, "get_video_mode_ack(2,2,72,1,71,8)", ""},
        {[&] { return a->link->get_classing_user(); }, "get_classing_user_ack(0,71)", ""},
        {[&] { return a->link->mcu_query(5); }, "mcu_notify(5,2)", ""},
        {[&] { return a->link->stop_class(0); }, "stop_class_ack(0)", "ss_stop_class(71)"},
    };
    for (const Step &step : steps) {
        a->callbacks.clear();
        b->callbacks.clear();
        QCOMPARE(step.operation(), 0);
        QTRY_VERIFY(a->callbacks.events().contains(step.answer));
        QCOMPARE(a->callbacks.events(), QStringList{step.answer});
        if (!step.forwarded.isEmpty())
            QTRY_COMPARE(b->callbacks.events(), QStringList{step.forwarded});
    }
    QCOMPARE(a->link->start_class(4), -1);
    QCOMPARE(a->link->set_scene(0), -1); // the scene is 0 again after the class stopped
}

// A member who comes into a running class hears the class state and then the class's
// start, naming its runner and scene; once the class stopped, a newcomer hears only the
// state. Without the start a late classroom never learns who runs the class.
void TestRtlinkRoom::latecomerHearsOfRunningClass()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    room.mcu.setClassStateOnJoin(true);
    JOIN(room, a, 161);
    QCOMPARE(a->link->start_class(2), 0);
    QTRY_COMPARE(a->callbacks.count("start_class_ack(0)"), 1);

    JOIN(room, b, 162);
    QVERIFY(room.sync(b));
    QStringList heard = b->callbacks.matching("get_class_state_ack") + b->callbacks.matching("ss_start_class");
    QCOMPARE(heard, (QStringList{"get_class_state_ack(1,2)", "ss_start_class(161,2)"}));
    QVERIFY(b->callbacks.events().indexOf("get_class_state_ack(1,2)") < b->callbacks.events().indexOf("ss_start_class(161,2)"));
    QCOMPARE(b->link->get_classing_user(), 0);
    QTRY_COMPARE(b->callbacks.matching("get_classing_user_ack"), QStringList{"get_classing_user_ack(0,161)"});

    QCOMPARE(a->link->stop_class(161), 0);
    QTRY_COMPARE(b->callbacks.count("ss_stop_class(161)"), 1);
    JOIN(room, c, 163);
    QVERIFY(room.sync(c));
    heard = c->callbacks.matching("get_class_state_ack") + c->callbacks.matching("ss_start_class");
    QCOMPARE(heard, QStringList{"get_class_state_ack(0,0)"});
}

// A screen share of one member is offered to the other, who asks for it once the media
// path is ready; its end reaches both, and a leaving member's streams close first.
void TestRtlinkRoom::streamsAreRoutedAndClosed()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 81);
    JOIN(room, b, 82);
    const user_media_t screen{81, 4};
    QCOMPARE(a->link->start_screen_share(), 0);
    QTRY_COMPARE(a->callbacks.matching("new_media_coming"), QStringList{"new_media_coming(81,4)"});
    QVERIFY(room.mcu.waitForCommand(81, 16, 5000));
    QTRY_COMPARE(b->callbacks.matching("new_media_coming"), QStringList{"new_media_coming(81,4)"});

    QCOMPARE(b->link->get_video(&screen), 0);
    QVERIFY(room.sync(b));
    QCOMPARE(b->link->get_video(&screen), -1); // received since the server's 19
    const user_media_t own{82, 1};
    QCOMPARE(b->link->get_video(&own), -1);

    QCOMPARE(b->link->stop_video(&screen), 0);
    QVERIFY(room.mcu.waitForCommand(82, 18, 5000));
    QCOMPARE(b->link->get_video(&screen), 0);
    QVERIFY(room.sync(b));

    QCOMPARE(a->link->stop_screen_share(), 0);
    QTRY_COMPARE(a->callbacks.matching("close_media"), QStringList{"close_media(81,4)"});
    QTRY_COMPARE(b->callbacks.matching("close_media"), QStringList{"close_media(81,4)"});

    QCOMPARE(a->link->start_screen_share(), 0);
    QTRY_COMPARE(b->callbacks.matching("new_media_coming").size(), 2);
    QCOMPARE(b->link->get_video(&screen), 0);
    QVERIFY(room.sync(b));
    b->callbacks.clear();
    room.destroy(a);
    QTRY_COMPARE(b->callbacks.events(), (QStringList{"close_media(81,4)", "user_leave_room(81)"}));
}

static QList<FakeMcu::Bytes> requestsFrom(const FakeMcu &mcu, std::uint32_t userId, std::uint32_t command)
{
    QList<FakeMcu::Bytes> payloads;
    for (const FakeMcu::Message &message : mcu.received()) {
        if (message.userId == userId && message.command == command)
            payloads << message.payload;
    }
    return payloads;
}

// Stream requests made before the media path is ready wait for it (the server holds
// its 54 back here); a stop withdraws its waiting start, and of the members with audio
// only the first is asked for.
void TestRtlinkRoom::streamRequestsWaitForMediaPath()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 111);
    room.mcu.delayNext(54, 2500); // longer than the steps below take on a busy machine
    JOIN(room, b, 112);
    QCOMPARE(a->link->start_screen_share(), 0);
    QTRY_COMPARE(b->callbacks.matching("new_media_coming"), QStringList{"new_media_coming(111,4)"});
    QVERIFY(room.mcu.inject(112, 9, {0, 0, 0, 111, 0, 0, 0, 8}));
    QVERIFY(room.mcu.inject(112, 9, {0, 0, 0, 113, 0, 0, 0, 2}));
    QVERIFY(room.mcu.inject(112, 9, {0, 0, 0, 114, 0, 0, 0, 2}));
    QVERIFY(room.sync(b));
    const user_media_t screen{111, 4};
    const user_media_t second{111, 8};
    QCOMPARE(b->link->get_video(&screen), 0);
    QCOMPARE(b->link->get_video(&second), 0);
    QCOMPARE(b->link->stop_video(&second), 0);
    QVERIFY(room.sync(b));
    QVERIFY(requestsFrom(room.mcu, 112, 17).isEmpty());
    QVERIFY(requestsFrom(room.mcu, 112, 18).isEmpty());

    QVERIFY(room.mcu.waitForCommand(112, 17, 15000, 2));
    QVERIFY(room.sync(b));
    QCOMPARE(requestsFrom(room.mcu, 112, 17),
             (QList<FakeMcu::Bytes>{{0, 0, 0, 113, 0, 0, 0, 2}, {0, 0, 0, 111, 0, 0, 0, 4}}));
    QVERIFY(requestsFrom(room.mcu, 112, 18).isEmpty());
}

// A user known only from the list of present media has no media control yet; a stop
// before the media path is ready still withdraws the start waiting for it.
void TestRtlinkRoom::stopWithdrawsWaitingStartOfListedUser()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    room.mcu.delayNext(54, 2500); // longer than the steps below take on a busy machine
    JOIN(room, b, 122);
    QVERIFY(room.mcu.inject(122, 21, {0, 0, 0, 120, 0, 0, 0, 4, 0, 0, 0, 121, 0, 0, 0, 4}));
    QVERIFY(room.sync(b));
    const user_media_t stopped{120, 4};
    const user_media_t kept{121, 4};
    QCOMPARE(b->link->get_video(&stopped), 0);
    QCOMPARE(b->link->get_video(&kept), 0);
    QCOMPARE(b->link->stop_video(&stopped), 0);

    QVERIFY(room.mcu.waitForCommand(122, 17, 15000));
    QVERIFY(room.sync(b));
    QCOMPARE(requestsFrom(room.mcu, 122, 17), (QList<FakeMcu::Bytes>{{0, 0, 0, 121, 0, 0, 0, 4}}));
    QVERIFY(requestsFrom(room.mcu, 122, 18).isEmpty());
}

// Only a stream being received is stopped at the server: another type of a member who
// has a media control, or a stream already stopped, sends nothing.
void TestRtlinkRoom::stopOfStreamNotReceivedSendsNothing()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 131);
    JOIN(room, b, 132);
    QCOMPARE(a->link->start_screen_share(), 0);
    QTRY_COMPARE(b->callbacks.matching("new_media_coming"), QStringList{"new_media_coming(131,4)"});
    const user_media_t screen{131, 4};
    const user_media_t camera{131, 1};
    QCOMPARE(b->link->get_video(&screen), 0);
    QVERIFY(room.sync(b));

    QCOMPARE(b->link->stop_video(&camera), -1);
    QCOMPARE(b->link->stop_video(&screen), 0);
    QCOMPARE(b->link->stop_video(&screen), -1);
    QVERIFY(room.sync(b));
    QCOMPARE(requestsFrom(room.mcu, 132, 18), (QList<FakeMcu::Bytes>{{0, 0, 0, 131, 0, 0, 0, 4}}));
}

static FakeMcu::Bytes beFields(std::initializer_list<std::uint32_t> fields)
{
    FakeMcu::Bytes bytes(4 * fields.size());
    std::size_t at = 0;
    for (std::uint32_t field : fields) {
        byte_order::put_be32(bytes.data() + at, field);
        at += 4;
    }
    return bytes;
}

// The join announces the devices the link counts, and a device query is answered with
// its token and the device bits. The counts are whatever this machine has; the test
// pattern makes sure of one camera.
void TestRtlinkRoom::joinAndDeviceQueryTellDevices()
{
    askForTestPatternCamera();
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 141);
    const int cameras = a->link->get_device_count(1);
    const int microphones = a->link->get_device_count(2);
    QVERIFY(cameras >= 1);
    QCOMPARE(requestsFrom(room.mcu, 141, 0), (QList<FakeMcu::Bytes>{beFields({141, mcu_wire::join_flags(cameras, microphones)})}));

    QVERIFY(room.mcu.inject(141, 6, {0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 9}));
    QVERIFY(room.mcu.waitForCommand(141, 6, 5000));
    QCOMPARE(requestsFrom(room.mcu, 141, 6),
             (QList<FakeMcu::Bytes>{beFields({0xA1B2C3D4, mcu_wire::device_bits(cameras, microphones)})}));
}

// When the link is lost the own streams stop in a fixed order, microphone first, and
// only after their close_media calls does the window hear of the loss.
void TestRtlinkRoom::linkLossStopsOwnStreamsInOrder()
{
    askForTestPatternCamera();
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 151);
    QVERIFY(a->link->get_device_count(2) >= 1); // the dummy sound driver's capture device
    QCOMPARE(a->link->start_class(1), 0);
    QTRY_COMPARE(a->callbacks.count("start_class_ack(0)"), 1);
    const user_media_t camera{151, 1};
    const user_media_t microphone{151, 2};
    QCOMPARE(a->link->open_media(&camera), 0);
    QCOMPARE(a->link->open_media(&microphone), 0);
    QCOMPARE(a->link->start_screen_share(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(a->callbacks.matching("new_media_coming").size(), 3, 15000);
    a->callbacks.clear();

    QVERIFY(room.mcu.endLink(151));
    QTRY_COMPARE_WITH_TIMEOUT(a->callbacks.count("disconnect_from_mcu()"), 1, 15000);
    QStringList stops; // the camera's previews and the level meter may come between
    for (const QString &event : a->callbacks.events()) {
        if (event.startsWith("close_media") || event.startsWith("disconnect"))
            stops << event;
    }
    QCOMPARE(stops, (QStringList{"close_media(151,2)", "close_media(151,1)", "close_media(151,4)",
                                 "disconnect_from_mcu()"}));
}

void TestRtlinkRoom::roomDataArrivesWholeAndInOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("toAll");
    for (int size : {1, 2000, 2001, 200000}) {
        QTest::newRow(qPrintable(QString("%1 bytes to one member").arg(size))) << size << false;
        QTest::newRow(qPrintable(QString("%1 bytes to the room").arg(size))) << size << true;
    }
}

// Three messages of each size, each with its own content, arrive whole and in the order
// sent at every receiver, and the sender gets one acknowledgement per message.
void TestRtlinkRoom::roomDataArrivesWholeAndInOrder()
{
    QFETCH(int, size);
    QFETCH(bool, toAll);
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 91);
    JOIN(room, b, 92);
    JOIN(room, c, 93);
    QList<QByteArray> sent;
    for (int n = 0; n < 3; ++n) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 7 + n * 13) & 0xFF);
        sent << data;
        int result = toAll ? a->link->send_to_all(data.constData(), unsigned(size))
                           : a->link->send_to_user(92, data.constData(), unsigned(size));
        QCOMPARE(result, 0);
    }
    QList<TestMember *> receivers{b};
    if (toAll)
        receivers << c;
    for (TestMember *receiver : receivers) {
        QTRY_COMPARE_WITH_TIMEOUT(receiver->callbacks.messages().size(), 3, 10000);
        for (int n = 0; n < 3; ++n) {
            const RecordingCallbacks::RoomMessage message = receiver->callbacks.messages()[n];
            QCOMPARE(message.kind, QString(toAll ? "p2all" : "p2p"));
            QCOMPARE(message.source, 91u);
            QVERIFY2(message.data == sent[n], "message differs from what was sent");
        }
    }
    if (!toAll)
        QCOMPARE(c->callbacks.messages().size(), 0);
    const bool isChunked = size > 2000;
    const QString ack = toAll ? QString("p2all_msg_ack(91,%1)").arg(isChunked ? "0,0" : QString("1,%1").arg(size))
                              : QString("p2p_msg_ack(92,%1)").arg(isChunked ? "0,0" : QString("1,%1").arg(size));
    QTRY_COMPARE(a->callbacks.count(ack), 3);
}

// Destroying a joined link ends it quietly: no callback during or after, and the
// server hears the member leave.
void TestRtlinkRoom::destroyedLinkCallsNoMore()
{
    LinkFixture room;
    QVERIFY(room.startServer());
    JOIN(room, a, 101);
    JOIN(room, b, 102);
    const QStringList before = a->callbacks.events();
    room.destroy(a);
    QVERIFY(room.mcu.waitForCommand(101, 1, 5000));
    QCOMPARE(a->callbacks.events(), before);
    QVERIFY(!room.mcu.inject(101, 2, {0, 0, 0, 1, 0, 0, 0, 2}) || a->callbacks.events() == before);
    QTRY_COMPARE(b->callbacks.matching("user_leave_room"), QStringList{"user_leave_room(101)"});
    QCOMPARE(a->callbacks.events(), before);
    Rtlink::destory(nullptr);
}

KUVO_TEST_GUILESS_MAIN(TestRtlinkRoom)
#include "tst_RtlinkRoom.moc"
