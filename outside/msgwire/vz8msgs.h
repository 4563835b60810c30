#pragma once

// Client of the message server: one object is one user in one room.

namespace vz8msg {

// What the client reports, always from its own worker thread, never after the client
// was deleted. The callbacks must be quick and must not delete the client.
// The observer is owned by the caller and outlives the client; the client never
// deletes it (hence no virtual destructor here).
class msg_observer
{
public:
    // One message of the room: `text` is zero-terminated UTF-8 and valid only during
    // the call; `length` is its size in bytes without the terminator; `senderId` is the
    // user whose connection sent it, as the server names it from the joins it checked
    // (0: the server itself, for the platform's own messages). The text "keepAlive" is
    // the server's answer to our keep-alive.
    virtual void recieved_msg(const char *text, unsigned int length, unsigned int senderId) = 0;

    // 1: connected and joined, messages flow. 0: the attempt failed (the server could
    // not be reached or did not accept the join); the client tries again by itself.
    virtual void connect2msgs_state(int state) = 0;

    // A joined connection was lost; the client reconnects by itself.
    virtual void disconnect_from_msgs() = 0;

protected:
    ~msg_observer() = default;
};

class vz8msgs
{
public:
    // Ends the connection. After it returns no callback comes any more; it waits for a
    // running callback to return, so never delete a client from inside a callback.
    virtual ~vz8msgs() = default;

    // Queues `text` (zero-terminated UTF-8) for the server, addressed by `receiver`
    // (zero-terminated): "*" every member of the room, a user id in decimal that user's
    // connections in the room, "888" in room 888 the user named by the message's
    // `reviceUserId`. Messages queued before the connection stands leave once it does;
    // a message stays queued until the server answered that it took it, so one written
    // into a connection that then broke leaves again on the next. Returns 0 when queued, -1 when the text is null or too large or the queue is full.
    // Any thread.
    virtual int send(const char *text, const char *receiver) = 0;

    // Starts connecting `uiId` to room `roomId` on host:port and returns at once; the
    // outcome arrives through `observer`. Every join names the login ticket given to
    // set_ticket for `uiId` at that moment; the server refuses a join without a valid one.
    // Null when an argument is unusable (no observer or host, port 0) or the worker
    // thread could not start.
    static vz8msgs *create(msg_observer *observer, unsigned int uiId, unsigned int roomId,
                           const char *host, unsigned short port);

    // The login ticket the platform issued to `uiId` at its login, for the joins of that
    // user's clients from now on (those running included, at their next join). Null or
    // empty forgets it. Any thread.
    static void set_ticket(unsigned int uiId, const char *ticket);
};

} // namespace vz8msg
