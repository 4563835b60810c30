#pragma once

#include "RecordingCallbacks.h"

#include "FakeMcu/FakeMcu.h"
#include "link_timing.h"

#include <QtTest>

#include <memory>

// One member's link in a test, destroyed with the fixture.
struct TestMember
{
    unsigned id = 0;
    RecordingCallbacks callbacks;
    Rtlink *link = nullptr;

    ~TestMember() { Rtlink::destory(link); }
};

// A fake MCU and the links of a few members joined to it. The link's time-outs hold on
// a busy machine; a test of a lost link passes a shorter receive time-out (three in a
// row without a message end the link), which also paces the heartbeats of a quiet link.
class LinkFixture
{
public:
    static constexpr unsigned roomId = 500;

    explicit LinkFixture(unsigned receiveTimeoutMs = 3000)
    {
        link_timing::set_heartbeat_ms(300);
        link_timing::set_receive_timeout_ms(receiveTimeoutMs);
        link_timing::set_connect_timeout_ms(3000);
    }

    bool startServer() { return mcu.start(); }

    // Creates a member's link; null when the library refused.
    TestMember *add(unsigned id)
    {
        auto member = std::make_unique<TestMember>();
        member->id = id;
        member->link = Rtlink::create(&member->callbacks, id, roomId, "127.0.0.1", mcu.port());
        if (!member->link)
            return nullptr;
        members.push_back(std::move(member));
        return members.back().get();
    }

    void destroy(TestMember *member)
    {
        Rtlink::destory(member->link);
        member->link = nullptr;
    }

    // Returns once everything the server sent this member before now has been handled:
    // the answer to a query comes behind it on the same ordered link.
    bool sync(TestMember *member)
    {
        const unsigned marker = ++m_syncMarker;
        const QString answer = QString("mcu_notify(%1,").arg(marker);
        if (member->link->mcu_query(marker) != 0)
            return false;
        return QTest::qWaitFor([&] {
            for (const QString &event : member->callbacks.events()) {
                if (event.startsWith(answer))
                    return true;
            }
            return false;
        }, 15000);
    }

    FakeMcu mcu;
    std::vector<std::unique_ptr<TestMember>> members;

private:
    unsigned m_syncMarker = 1000;
};

// Waits until a member has joined (its first user list arrived).
#define JOIN(fixture, member, id)                                                             \
    TestMember *member = (fixture).add(id);                                                     \
    QVERIFY(member);                                                                            \
    QTRY_VERIFY_WITH_TIMEOUT(!member->callbacks.matching("get_user_list").isEmpty(), 15000)
