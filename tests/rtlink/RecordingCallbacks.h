/*
 * Turns the link's callbacks into data that a test can search and compare after the fact. Each
 * override passes its numbers to record(), directly or through a helper that first flattens a
 * list, and record() appends the finished line under the mutex. In-room messages are stored a
 * second time with their bytes, because the event line holds only their length. Tests read through
 * functions that return copies, so they can loop over a result while the link's threads go on
 * adding to the original.
 */
#pragma once

#include "rtlink.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

// Records every callback of a link as one line of text ("name(arg,arg)"), with the data
// of in-room messages kept whole. Thread-safe: callbacks come from the link's threads.
class RecordingCallbacks : public vz8mcu2ui
{
public:
    struct RoomMessage
    {
        QString kind; // "p2p" or "p2all"
        unsigned source;
        QByteArray data;
    };

    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    QList<RoomMessage> messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }
    // Compares the whole line, so "video_stall(7,1)" is counted but "video_stall(7" finds nothing;
    // use matching() for a part.
    int count(const QString &event) const { return events().count(event); }
    // Events whose text starts with `prefix`.
    QStringList matching(const QString &prefix) const
    {
        // A prefix should end in a delimiter when it contains a number: "mcu_notify(1001," cannot
        // match an event for 10010. LinkFixture::sync() builds its prefix that way.
        QStringList found;
        for (const QString &event : events()) {
            if (event.startsWith(prefix))
                found << event;
        }
        return found;
    }
    void clear()
    {
        // Both lists are emptied under one lock, so no reader sees one cleared and the other still
        // full.
        QMutexLocker lock(&m_mutex);
        m_events.clear();
        m_messages.clear();
    }

    // Only the two numbers are taken from the struct, during the call; the pointer is not kept.
    void new_media_coming(user_media_t *m) override { record("new_media_coming", {m->user_id, m->media_type}); }
    void close_media(user_media_t *m) override { record("close_media", {m->user_id, m->media_type}); }
    void user_enter_room(user_media_t *m) override { record("user_enter_room", {m->user_id, m->media_type}); }
    void user_leave_room(unsigned id) override { record("user_leave_room", {id}); }
    void disconnect_from_mcu() override { record("disconnect_from_mcu", {}); }
    void mcu_notify(const unsigned v[2]) override { record("mcu_notify", {v[0], v[1]}); }
    void get_user_list(int count, user_media_t *list) override { recordList("get_user_list", count, list); }
    void connect2mcu_state(int state) override { record("connect2mcu_state", {state}); }
    void video_data(int w, int h, unsigned char *bgr, unsigned id, int type) override
    {
        // The pixels are released here and only the numbers are recorded. PatternFrameCallbacks
        // overrides this method, gives the buffer back through the link and therefore records no
        // video_data event.
        delete[] bgr;
        record("video_data", {w, h, id, type});
    }
    void exist_media_info(int count, user_media_t *list) override { recordList("exist_media_info", count, list); }
    void mic_level(unsigned short level) override { record("mic_level", {level}); }
    void device_event() override { record("device_event", {}); }
    void ss_start_class(unsigned id, int scene) override { record("ss_start_class", {id, scene}); }
    void start_class_ack(int code) override { record("start_class_ack", {code}); }
    void ss_stop_class(unsigned id) override { record("ss_stop_class", {id}); }
    void stop_class_ack(int code) override { record("stop_class_ack", {code}); }
    void get_class_state_ack(int state, int scene) override { record("get_class_state_ack", {state, scene}); }
    void ss_start_tag(unsigned id) override { record("ss_start_tag", {id}); }
    void start_tag_ack(int code) override { record("start_tag_ack", {code}); }
    void ss_stop_tag(unsigned id) override { record("ss_stop_tag", {id}); }
    void stop_tag_ack(int code) override { record("stop_tag_ack", {code}); }
    void get_tag_users_ack(int code, int count, const unsigned *ids) override
    {
        // The braces put code and count in as the first two entries; the ids follow, as in
        // "get_tag_users_ack(0,2,1001,1002)".
        QList<qint64> args{code, count};
        for (int i = 0; i < count; ++i)
            args << ids[i];
        record("get_tag_users_ack", args);
    }
    void p2p_msg(unsigned source, const char *data, unsigned len) override { recordData("p2p", source, data, len); }
    void p2all_msg(unsigned source, const char *data, unsigned len) override { recordData("p2all", source, data, len); }
    void get_classing_user_ack(int code, unsigned id) override { record("get_classing_user_ack", {code, id}); }
    void p2p_msg_ack(unsigned id, const char *data, unsigned len) override
    {
        // The middle number only tells whether a data pointer came with the answer, 1 or 0; the
        // bytes themselves are not kept.
        record("p2p_msg_ack", {id, data ? 1 : 0, len});
    }
    void p2all_msg_ack(unsigned id, const char *data, unsigned len) override
    {
        record("p2all_msg_ack", {id, data ? 1 : 0, len});
    }
    void video_stall(unsigned id, int stalled) override { record("video_stall", {id, stalled}); }
    void ss_set_scene(int scene) override { record("ss_set_scene", {scene}); }
    void set_scene_ack(int code) override { record("set_scene_ack", {code}); }
    void get_scene_ack(int scene) override { record("get_scene_ack", {scene}); }
    void ss_set_video_mode(int mode, int count, user_media_t *e) override { recordMode("ss_set_video_mode", mode, count, e); }
    void set_video_mode_ack(int code) override { record("set_video_mode_ack", {code}); }
    void get_video_mode_ack(int mode, int count, user_media_t *e) override { recordMode("get_video_mode_ack", mode, count, e); }
    void net_level(int level) override { record("net_level", {level}); }

private:
    // qint64 holds every int and every 32-bit unsigned value, so -1 and 4294967295 stay distinct
    // in the text. No arguments give "device_event()".
    void record(const char *name, const QList<qint64> &args)
    {
        QStringList texts;
        for (qint64 arg : args)
            texts << QString::number(arg);
        // Locked only after the text is built, which keeps the link's threads from waiting on the
        // formatting.
        QMutexLocker lock(&m_mutex);
        m_events << QString("%1(%2)").arg(name, texts.join(','));
    }
    void recordList(const char *name, int count, const user_media_t *list)
    {
        // The braces make a list with one entry, the count, not a list of that many entries. Two
        // members give "get_user_list(2,1001,3,1002,0)": the count, then an id and a media type
        // for each. With a count of 0 the pointer is not read.
        QList<qint64> args{count};
        for (int i = 0; i < count; ++i)
            args << list[i].user_id << list[i].media_type;
        record(name, args);
    }
    void recordMode(const char *name, int mode, int count, const user_media_t *entries)
    {
        // The mode comes before the count, so one entry in mode 2 reads
        // "ss_set_video_mode(2,1,1001,3)".
        QList<qint64> args{mode};
        args << count;
        for (int i = 0; i < count; ++i)
            args << entries[i].user_id << entries[i].media_type;
        record(name, args);
    }
    void recordData(const char *kind, unsigned source, const char *data, unsigned len)
    {
        // record() takes the mutex itself and QMutex is not recursive, so it has to run before the
        // lock below. The event line can therefore be seen shortly before its message is in
        // messages().
        record(kind, {source, len});
        QMutexLocker lock(&m_mutex);
        // Copies exactly len bytes, so zero bytes inside the data survive and the message outlives
        // the callback's buffer.
        m_messages.append({kind, source, QByteArray(data, int(len))});
    }

    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QStringList m_events;
    QList<RoomMessage> m_messages;
};
