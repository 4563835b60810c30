#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// The room logic of the fake MCU: what it answers and forwards for each command a
// member sends. No I/O; FakeMcu carries the messages. Rules in README.md.
class FakeMcuRoom
{
public:
    using Bytes = std::vector<std::uint8_t>;
    struct Outgoing
    {
        std::uint32_t userId;
        std::uint32_t command;
        Bytes payload;
    };

    explicit FakeMcuRoom(std::uint16_t mediaPort) : m_mediaPort(mediaPort) {}

    // Handles one message of member `sender` (for join: the id it announces).
    std::vector<Outgoing> handle(std::uint32_t sender, std::uint32_t command, const Bytes &payload);

    // Takes a member out as if it had left (link ended by the server).
    std::vector<Outgoing> remove(std::uint32_t userId);

    bool hasUser(std::uint32_t userId) const { return m_bits.count(userId) != 0; }
    // Members who asked (17) for `owner`'s stream of `type` and were answered with 19.
    std::vector<std::uint32_t> receiversOf(std::uint32_t owner, std::uint32_t type) const;
    // Members who asked for the room audio (17 with type 2).
    std::vector<std::uint32_t> audioListeners() const;
    std::vector<std::uint32_t> users() const { return m_order; }
    int scene() const { return m_scene; }
    // Tells every member who joins the class state (29) after its join answers, as the
    // real server does on its own; off by default.
    void setClassStateOnJoin(bool isSent) { m_isClassStateSentOnJoin = isSent; }

private:
    using Fields = std::vector<std::uint32_t>;
    static Bytes fields(const Fields &values);
    static Bytes withPort(const Fields &values, std::uint16_t port);
    static Bytes withSource(std::uint32_t source, const Bytes &payload);
    Bytes userList(std::uint32_t except) const;
    // The media a member has, as user lists and 11 tell it: the devices his join
    // announced and whatever he publishes.
    std::uint32_t mediaOf(std::uint32_t userId) const;
    void toOthers(std::vector<Outgoing> &out, std::uint32_t sender, std::uint32_t command,
                  const Bytes &payload) const;
    void join(std::vector<Outgoing> &out, std::uint32_t sender, const Bytes &payload);
    void openOrClose(std::vector<Outgoing> &out, std::uint32_t command, const Bytes &payload);
    void startReceiving(std::vector<Outgoing> &out, std::uint32_t sender, const Bytes &payload);
    void stopReceiving(std::uint32_t sender, const Bytes &payload);
    void forgetStream(std::uint32_t owner, std::uint32_t type);
    void forwardResendRequest(std::vector<Outgoing> &out, std::uint32_t sender, const Bytes &payload) const;
    bool handleClass(std::vector<Outgoing> &out, std::uint32_t sender, std::uint32_t command,
                     const Bytes &payload);
    bool handleRoomData(std::vector<Outgoing> &out, std::uint32_t sender, std::uint32_t command,
                        const Bytes &payload);

    const std::uint16_t m_mediaPort;
    std::vector<std::uint32_t> m_order;             // members in join order
    std::map<std::uint32_t, std::uint32_t> m_bits;  // member -> media bits published
    std::map<std::uint32_t, std::uint32_t> m_devices;  // member -> device flags of his join
    std::set<std::uint32_t> m_tagged;
    bool m_isClassStateSentOnJoin = false;
    // {receiver, owner, type} of every video stream being received.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> m_receiving;
    std::set<std::uint32_t> m_audioListeners;
    int m_scene = 0;
    bool m_isClassRunning = false;
    std::uint32_t m_classStarter = 0;
    Bytes m_videoMode = Bytes(8, 0);
};
