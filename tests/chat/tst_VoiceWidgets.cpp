/*
 * Drives the recorder dialog, the voice player and the play bars in chat rows through their
 * buttons, with a test microphone and speaker. initTestCase records short voices where the rows
 * look for them, so those bars play without a download. row() puts a message into ChatClient's
 * history and builds its widget; a click then starts the voice, names it in g_strPlayingVoiceUuid
 * and lets the row's ChatVoiceTable stop another voice of the same owner. That name is shared by
 * the whole process, so init clears it before each test. Playback moves on as the tests pull sound
 * from the speaker.
 */
#include "chat/ChatRowBuilder.h"
#include "chat/ChatVoiceTable.h"
#include "chat/VoiceChatDlg.h"
#include "chat/VoiceSCPlayer.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/WidgetChatMsgVoice.h"
#include "chat/WidgetVoiceControlBar.h"
#include "core/ChatClient.h"
#include "core/Clock.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "voicenote.h"

#include "FakeFileServer/FakeFileServer.h"
#include "ManualMicrophone.h"
#include "ManualSpeaker.h"
#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

namespace {

// Room and sender must agree with the folder chats/888/42 used for the recorded voices, or the
// rows would not find their files.
constexpr unsigned room = 888;
constexpr int voiceSender = 42;

// The recorder is declared after the microphone and so is destroyed first. That finishes the file
// before this returns, and callers can play it at once.
void recordVoice(const QString &path, unsigned ms)
{
    QDir().mkpath(QFileInfo(path).path());
    ManualMicrophone microphone(0);
    std::unique_ptr<libvoicenote_record> recorder(libvoicenote_record::create(path.toUtf8().constData(), 0));
    QVERIFY(recorder);
    for (unsigned done = 0; done < ms; done += 20)
        microphone.advance(20);
}

// The message says 75 seconds although the recorded files last one. A duration label showing 1'15"
// therefore took its value from the message, not from the file.
QJsonObject voiceMessage(const QString &uuid, const QString &file)
{
    return {{"uuid", uuid},        {"roomId", QString::number(room)}, {"sendUserId", QString::number(voiceSender)},
            {"typeId", 20},        {"content", file},                 {"voiceSeconds", "75"},
            {"sendUsername", "小明"}, {"sendUserImg", ""}};
}

// The picture named in the button's style sheet is the visible sign of a bar's state, so tests
// look there for play or pause.
QString buttonStyle(WidgetChatMsgListItem &row)
{
    return row.findChild<QPushButton *>("pushButtonPlayControl")->styleSheet();
}

int slider(WidgetChatMsgListItem &row)
{
    return row.findChild<QSlider *>("horizontalSlider")->value();
}

// Reads the history afresh at each call. An unknown uuid gives false just like an unread message,
// so the message has to be stored first, as row() does.
bool isRead(const QString &uuid)
{
    for (const ChatMsg &entry : ChatClient::instance()->chatHistory(room, voiceSender))
        if (entry.message.value("uuid").toString() == uuid)
            return entry.read;
    return false;
}

// Reports the order of a player's signals.
struct SignalOrder : QObject
{
    // The struct is a QObject so that it can be the context of the connections, which then end
    // when it is destroyed.
    QStringList seen;
};

} // namespace

// The voice widgets: the recorder dialog, the player's progress filter, and the play
// bars with their owners' tables, one voice playing at a time.
class tst_VoiceWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { g_strPlayingVoiceUuid.clear(); }
    void recorderLengths_data();
    void recorderLengths();
    void recorderWithoutMicrophone();
    void recordingsOfOneSecondHaveTheirOwnNames_data();
    void recordingsOfOneSecondHaveTheirOwnNames();
    void playerFiltersProgress();
    void forceStopLeavesSoundPlaying();
    void secondBarStopsFirstOfItsOwner_data();
    void secondBarStopsFirstOfItsOwner();
    void firstPlayMarksMessageOnce();
    void endKeepsSliderAndPlaysAgain();
    void failedDownloadLeavesBarUnplayable();

private:
    // The caller owns the returned row; the table stays the caller's too and must outlive the row.
    WidgetChatMsgListItem *row(bool out, const QString &uuid, const QString &file, bool read, ChatVoiceTable *table);

    QTemporaryDir m_data;
    // The file server is declared after this folder and so is destroyed before the folder is
    // removed.
    QTemporaryDir m_store;
    std::unique_ptr<FakeFileServer> m_files;
};

void tst_VoiceWidgets::initTestCase()
{
    g_strAppDataPath = m_data.path() + "/";
    g_nUserId = 7;
    m_files = std::make_unique<FakeFileServer>(m_store.path());
    QVERIFY(m_files->listen());
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = m_files->port();
    // One second each: long enough for the slider to move, short enough to play to the end in a
    // test.
    for (const char *name : {"a.wq", "b.wq", "c.wq"})
        recordVoice(g_strAppDataPath + QStringLiteral("chats/888/42/") + name, 1000);
}

WidgetChatMsgListItem *tst_VoiceWidgets::row(bool out, const QString &uuid, const QString &file, bool read,
                                             ChatVoiceTable *table)
{
    const QJsonObject message = voiceMessage(uuid, file);
    // Stored before the row is built, because the first play marks the message in the history and
    // needs an entry to mark. History and row get the same read flag and so start in agreement.
    ChatClient::instance()->storeMessage(room, voiceSender, QDateTime::currentDateTime(), voiceSender, 20, message, false, read);
    return ChatRowBuilder::build({out, false, table}, QDateTime::currentDateTime(), voiceSender, 20, message, read);
}

void tst_VoiceWidgets::recorderLengths_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("duration");
    // A press before a full second has passed still counts as 1 second, not 0.
    QTest::newRow("press before the first tick") << 0 << "press" << int(QDialog::Accepted) << 1;
    QTest::newRow("press after 12 ticks") << 12 << "press" << int(QDialog::Accepted) << 12;
    // No button is named here: the 300th tick must end the recording and accept the dialog by
    // itself.
    QTest::newRow("300 ticks end it") << 300 << "" << int(QDialog::Accepted) << 300;
    // Leaving by close or cancel rejects the dialog, yet duration() still tells the 5 ticks
    // counted.
    QTest::newRow("close while recording") << 5 << "pushButtonClose" << int(QDialog::Rejected) << 5;
    QTest::newRow("cancel while recording") << 5 << "pushButtonCancel" << int(QDialog::Rejected) << 5;
}

void tst_VoiceWidgets::recorderLengths()
{
    QFETCH(int, ticks);
    QFETCH(QString, way);
    QFETCH(int, result);
    QFETCH(int, duration);
    ManualMicrophone microphone(0);
    VoiceChatDlg dialog;
    // The file's path is settled in the constructor, before anything is recorded.
    QVERIFY(dialog.filePath().startsWith(g_strAppDataPath + "images/upload_tmp/rec_voice_"));
    QVERIFY(dialog.filePath().endsWith(".wq"));
    // exec() blocks in its own event loop, so the steps are queued beforehand and run once the
    // dialog is up. The captured references stay valid because exec() returns within this
    // function.
    ModalCloser::whenShown([&](QWidget *) {
        auto *voice = dialog.findChild<QPushButton *>("pushButtonVoice");
        voice->click();
        // The first press starts recording and turns the button into the send button; a second
        // press on it is what accepts.
        QCOMPARE(voice->text(), QStringLiteral("发送\n语音"));
        // Half a second of sound goes in before the first tick, so the row with 0 ticks has
        // something to save.
        microphone.advance(500);
        for (int i = 0; i < ticks; ++i) {
            microphone.advance(1000);
            // The tick handler is called directly, paired with one second of sound, so the
            // 300-second recording does not take 300 real seconds.
            dialog.timerClock_timeout();
        }
        if (way == "press")
            voice->click();
        else if (!way.isEmpty())
            dialog.findChild<QPushButton *>(way)->click();
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(dialog.duration(), duration);
    // At the limit the label has run down to 0 while duration() has counted up to 300.
    if (ticks == 300)
        QCOMPARE(dialog.findChild<QLabel *>("labelDuration")->text(), QStringLiteral("0"));
    if (result == QDialog::Accepted) {
        // The file is a whole voice of that length.
        ManualSpeaker speaker;
        // The player can be made only from a complete voice file, so the recorder must have
        // finished writing by the time exec() returned.
        VoiceSCPlayer player(dialog.filePath());
        QVERIFY(player.isPlayable());
    }
}

void tst_VoiceWidgets::recorderWithoutMicrophone()
{
    ManualMicrophone microphone(0);
    // Set before the dialog is constructed, since the dialog looks for the microphone there; the
    // checks below run without showing it.
    microphone.setOpenable(false);
    VoiceChatDlg dialog;
    // isHidden() tells widgets hidden on purpose even while the dialog itself is not shown.
    // isVisible() would be false for all its children at this point.
    for (const char *name : {"pushButtonVoice", "pushButtonCancel", "labelInfo1", "labelinfo2", "labelDuration", "labelIcon"})
        QVERIFY2(dialog.findChild<QWidget *>(name)->isHidden(), name);
    QCOMPARE(dialog.findChild<QLabel *>("StatusPrompt")->text(), QStringLiteral("没有检查到麦克风"));
    QVERIFY(!dialog.findChild<QWidget *>("pushButtonClose")->isHidden());
    // Arranged before exec(), which does not return until the dialog is closed.
    ModalCloser::clickButton("pushButtonClose");
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void tst_VoiceWidgets::recordingsOfOneSecondHaveTheirOwnNames_data()
{
    QTest::addColumn<int>("apartMs");
    QTest::newRow("300 ms apart") << 300;
    QTest::newRow("same millisecond") << 0;
}

// The file server keeps one file per room, sender and name: a second recording of the
// same second must not take the first one's name.
void tst_VoiceWidgets::recordingsOfOneSecondHaveTheirOwnNames()
{
    QFETCH(int, apartMs);
    // The name carries a stamp in whole seconds, ending in 100007 for 10:00:07. A dialog 300 ms
    // later gets the same stamp, so something after it must tell the two names apart.
    const QDateTime start(QDate(2026, 12, 18), QTime(10, 0, 7));
    ManualClock clock(start);
    Clock::install(&clock);
    ManualMicrophone microphone(0);
    // This dialog stays alive while the second is made, and neither has recorded yet, so the names
    // must differ without help from a finished recording.
    VoiceChatDlg first;
    clock.set(start.addMSecs(apartMs));
    VoiceChatDlg second;
    // The local clock is taken out before it leaves scope, and ahead of the checks, because a
    // failing QVERIFY returns at once.
    Clock::install(nullptr);
    QVERIFY(first.filePath().startsWith(g_strAppDataPath + "images/upload_tmp/rec_voice_20261218100007"));
    QVERIFY(second.filePath().startsWith(g_strAppDataPath + "images/upload_tmp/rec_voice_20261218100007"));
    QVERIFY(second.filePath().endsWith(".wq"));
    QVERIFY(first.filePath() != second.filePath());
}

void tst_VoiceWidgets::playerFiltersProgress()
{
    // Without a file the player is still constructed but not playable, and play() leaves its state
    // at stopped.
    VoiceSCPlayer player(g_strAppDataPath + "no-such-voice.wq");
    QVERIFY(!player.isPlayable());
    player.play();
    QCOMPARE(player.state(), PLAY_STOPPED);
    SignalOrder order;
    connect(&player, &VoiceSCPlayer::signal_progress, &order,
            [&order](int curr, int total) { order.seen << QStringLiteral("%1/%2").arg(curr).arg(total); });
    connect(&player, &VoiceSCPlayer::signal_play_finished, &order, [&order] { order.seen << "end"; });
    // Of the five reports two get through. 5 of 0 has no total, 6 of 5 lies past the end, and
    // 0xFFFFFFFF would turn into -1 as an int; 3 of 5 and 5 of 5 pass, the latter followed by the
    // finished signal.
    player.progress(5, 0);
    player.progress(6, 5);
    player.progress(0xFFFFFFFFu, 5);
    player.progress(3, 5);
    player.progress(5, 5);
    // Compared without running the event loop, so the signals must be emitted directly within
    // progress().
    QCOMPARE(order.seen, (QStringList{"3/5", "5/5", "end"}));
    QCOMPARE(player.state(), PLAY_STOPPED);
}

void tst_VoiceWidgets::forceStopLeavesSoundPlaying()
{
    ManualSpeaker speaker;
    VoiceSCPlayer player(g_strAppDataPath + "chats/888/42/a.wq");
    QVERIFY(player.isPlayable());
    player.play();
    QSignalSpy forced(&player, &VoiceSCPlayer::signal_force_stop);
    player.forceStop();
    // forceStop() only announces the stop through its signal. Nothing but the spy listens here, so
    // the sound goes on and the state stays at playing; ending the sound is up to whoever receives
    // the signal.
    QCOMPARE(forced.size(), 1);
    QCOMPARE(forced.first().at(0).value<PLAY_STATE>(), PLAY_STOPPED);
    QCOMPARE(player.state(), PLAY_PLAYING);
}

void tst_VoiceWidgets::secondBarStopsFirstOfItsOwner_data()
{
    QTest::addColumn<bool>("isOtherOwner");
    QTest::newRow("one owner: the first stops") << false;
    // The home chat page stops only its own voices; one playing in the classroom chat
    // dialog goes on.
    QTest::newRow("two owners: the first plays on") << true;
}

void tst_VoiceWidgets::secondBarStopsFirstOfItsOwner()
{
    QFETCH(bool, isOtherOwner);
    ManualSpeaker speaker;
    // The home chat page and the classroom chat dialog, each with its own table.
    ChatVoiceTable homePage;
    // The tables are declared before the rows, so the rows, which were given pointers to them, are
    // destroyed first.
    ChatVoiceTable classroom;
    std::unique_ptr<WidgetChatMsgListItem> first(row(true, "va", "a.wq", true, &homePage));
    std::unique_ptr<WidgetChatMsgListItem> second(row(false, "vb", "b.wq", true, isOtherOwner ? &classroom : &homePage));
    // 75 seconds are shown as 1 minute and 15 seconds.
    QCOMPARE(first->findChild<QLabel *>("labelDuration")->text(), QStringLiteral("1'15\""));
    auto *firstBar = first->findChild<WidgetVoiceControlBar *>("widgetControlbar");
    auto *secondBar = second->findChild<WidgetVoiceControlBar *>("widgetControlbar");
    QVERIFY(firstBar && secondBar);

    first->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("va"));
    QVERIFY(buttonStyle(*first).contains("voice_pause.png"));
    // Each poll pulls 20 ms and then looks at the slider, as playback does not advance unless
    // sound is taken. Waiting for a value above 0 gives the later return to 0 a meaning.
    QTRY_VERIFY((speaker.pull(20), slider(*first) > 0));

    second->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("vb"));
    if (isOtherOwner) {
        // Both voices are now under way, though the shared name can hold just one uuid, that of
        // the voice started last.
        QVERIFY(slider(*first) > 0);
        QVERIFY(buttonStyle(*first).contains("voice_pause.png"));
        QVERIFY(buttonStyle(*second).contains("voice_pause.png"));
        // The page's own stop finds no voice of its own playing and leaves the name.
        homePage.slot_voice_stop();
        QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("vb"));
        QVERIFY(buttonStyle(*second).contains("voice_pause.png"));
        return;
    }
    // The slider falls back to 0, which tells a stop from a pause.
    QCOMPARE(slider(*first), 0);
    QVERIFY(buttonStyle(*first).contains("voice_play.png"));
    QVERIFY(buttonStyle(*second).contains("voice_pause.png"));

    // Pause and resume the second.
    second->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QVERIFY(buttonStyle(*second).contains("voice_play.png"));
    QVERIFY(speaker.isPaused());
    second->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QVERIFY(buttonStyle(*second).contains("voice_pause.png"));
    QVERIFY(!speaker.isPaused());
    // Neither pausing nor resuming gives up the name.
    QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("vb"));

    // The first again: it stops the second and plays from the start.
    first->findChild<QPushButton *>("pushButtonPlayControl")->click();
    QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("va"));
    QCOMPARE(slider(*second), 0);
    // A stopped voice in this row, built with out false, shows a different picture from a paused
    // one: voice_play.png after the pause above, classroom/chat/play.png now.
    QVERIFY(buttonStyle(*second).contains("classroom/chat/play.png"));
}

void tst_VoiceWidgets::firstPlayMarksMessageOnce()
{
    ManualSpeaker speaker;
    ChatVoiceTable table;
    std::unique_ptr<WidgetChatMsgListItem> unread(row(true, "vc", "c.wq", false, &table));
    auto *dot = unread->findChild<QLabel *>("labelReadFlag");
    // Dot and history are checked before the click, so the change seen afterwards comes from
    // playing.
    QVERIFY(!dot->isHidden());
    QVERIFY(!isRead("vc"));
    auto *button = unread->findChild<QPushButton *>("pushButtonPlayControl");
    // One click has to update two places, the dot in the row and the entry in ChatClient's
    // history.
    button->click();
    QVERIFY(dot->isHidden());
    QVERIFY(isRead("vc"));
    // Marked once: a later play never touches the history again.
    ChatClient::instance()->setMessageFlag(room, voiceSender, "vc", false);
    button->click();   // pause
    button->click();   // resume
    // The stop through the table puts the voice back to its start, so the next click is a new play
    // and not a resume.
    table.slot_voice_stop();
    button->click();   // play again from the start
    // The flag was set back to unread by hand, so it would be true again had one of these clicks
    // marked the message a second time.
    QVERIFY(!isRead("vc"));

    // A message already read starts without the dot, with no click needed.
    std::unique_ptr<WidgetChatMsgListItem> read(row(true, "vr", "a.wq", true, &table));
    QVERIFY(read->findChild<QLabel *>("labelReadFlag")->isHidden());
}

void tst_VoiceWidgets::endKeepsSliderAndPlaysAgain()
{
    ManualSpeaker speaker;
    ChatVoiceTable table;
    std::unique_ptr<WidgetChatMsgListItem> voice(row(true, "ve", "a.wq", true, &table));
    auto *button = voice->findChild<QPushButton *>("pushButtonPlayControl");
    button->click();
    // Pulls 50 ms per try, about 20 tries for the one-second voice, until the button returns to
    // the play picture by itself.
    QTRY_VERIFY_WITH_TIMEOUT((speaker.pull(50), buttonStyle(*voice).contains("voice_play.png")), 10000);
    const int last = slider(*voice);
    // Reaching the end leaves the slider near its far side, unlike a stop through the table, which
    // sets it to 0.
    QVERIFY(last > 80);
    // The name outlives the voice, so a uuid held here does not prove that something is playing.
    QCOMPARE(g_strPlayingVoiceUuid, QStringLiteral("ve"));
    // Ended: a press makes a new player and stops nothing.
    button->click();
    QVERIFY(buttonStyle(*voice).contains("voice_pause.png"));
    // Starting over brings the slider back from the end to 0.
    QCOMPARE(slider(*voice), 0);
}

void tst_VoiceWidgets::failedDownloadLeavesBarUnplayable()
{
    ChatVoiceTable table;
    // The file is neither on disk nor on the file server, so building the row starts a download
    // that has to fail.
    std::unique_ptr<WidgetChatMsgListItem> voice(row(true, "vm", "missing.wq", false, &table));
    auto *bar = voice->findChild<WidgetVoiceControlBar *>("widgetControlbar");
    auto *download = bar->findChild<DownloadZt *>();
    QVERIFY(download);
    // The spy is attached before the event loop runs again, so it is in place when the download's
    // result is delivered.
    QSignalSpy finished(download, &DownloadZt::signal_DownloadComplete);
    QVERIFY(finished.wait(8000));
    // The signal's second argument tells whether the download succeeded.
    QCOMPARE(finished.first().at(1).toBool(), false);
    QVERIFY(!bar->isPlayable());
    voice->findChild<QPushButton *>("pushButtonPlayControl")->click();
    // A click on an unplayable bar must change nothing: it does not take the shared name, and the
    // message keeps its unread dot.
    QVERIFY(g_strPlayingVoiceUuid.isEmpty());
    QVERIFY(!voice->findChild<QLabel *>("labelReadFlag")->isHidden());
}

KUVO_TEST_MAIN(tst_VoiceWidgets)
#include "tst_VoiceWidgets.moc"
