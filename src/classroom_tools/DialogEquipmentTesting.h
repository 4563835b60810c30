#pragma once

#include <movie_deck.h>

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <memory>

namespace Ui { class DialogEquipmentTesting; }
class QComboBox;
class QPushButton;
class audio_playout_test;
class audio_test;
class video_test;

// The device test the home window's settings button opens: the user tries two cameras,
// the microphone and the speaker and picks those a classroom will use. The choices leave
// this window only through the "device_test/..." settings, written when the close button
// closes it. Devices are tested through devprobe, the test sound through movie_deck;
// their callbacks come on their own threads and only emit this window's signals, queued
// into the window's thread. Every test object lives only while its test is on.
class DialogEquipmentTesting : public QDialog, public _video_play
{
    Q_OBJECT
public:
    explicit DialogEquipmentTesting(QWidget *parent = nullptr);
    ~DialogEquipmentTesting() override;

    // The names of a device listing as the boxes show them: a name that an earlier
    // device already has gets "_" and its own index appended.
    static QStringList listedNames(const QStringList &deviceNames);

    // The test sound's player (its threads).
    void play_progress(unsigned current, unsigned total) override;
    void video_data(unsigned char *, int, int) override {}
    void voice_energy(unsigned short) override {}
    void voice_data(const unsigned char *, int, int, int) override {}

    // devprobe's callbacks (its threads); `user` is the window.
    static void videoBack1Callback(void *user, unsigned char *rgb, int width, int height);
    static void videoBack2Callback(void *user, unsigned char *rgb, int width, int height);
    static void audioInBackCallback(void *user, unsigned short level);

signals:
    // A camera picture, already copied out of the library's buffer.
    void signal_video_back1_det(QImage frame);
    void signal_video_back2_det(QImage frame);
    void signal_audio_in_back_det(ushort vol);
    void signal_play_progress(int current, int total);

public slots:
    void slot_init();
    void on_PButtonVideo1_clicked(bool checked);
    void on_PButtonVideo2_clicked(bool checked);
    void on_PButtonAudioIn_clicked(bool checked);
    void on_PButtonAudioOut_clicked(bool checked);
    void on_PButtonClose_clicked();
    void slot_video_back1_det(QImage frame);
    void slot_video_back2_det(QImage frame);
    void slot_audio_in_back_det(ushort vol);
    void slot_play_progress(int current, int total);
    // A login elsewhere: closes without saving anything.
    void slot_SelfLogin();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One of the two camera tests: its test object, box, button, label and callback.
    struct CameraSide;
    CameraSide side(int box);

    void applyStyle();
    void switchCamera(int box, bool checked);
    void cameraFailed(const CameraSide &camera, int step);
    QStringList listCameras() const;
    void refreshCameraBoxes();
    int chosenCameraIndex(int box) const;
    void showFrame(const QImage &frame, int box);
    void stopSpeakerTest();
    void speakerFailed(int step);
    void microphoneFailed(int step);

    template <typename Lister>
    static void listInto(Lister &lister, QComboBox *box);
    // Holds the box and lists the devices into it afresh, keeping the chosen row where
    // it still exists (row 0 otherwise); false when no device is listed.
    template <typename Lister>
    static bool relist(Lister &lister, QComboBox *box);
    static void selectSavedRow(QComboBox *box, const char *key);
    static int currentRowOrZero(const QComboBox *box);

    std::unique_ptr<Ui::DialogEquipmentTesting> ui;
    video_test *m_video1 = nullptr;
    video_test *m_video2 = nullptr;
    audio_test *m_audioIn = nullptr;
    audio_playout_test *m_audioOut = nullptr;
    movie_deck *m_player = nullptr;
    video_test *m_cameraLister = nullptr;
};
