#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class libvoicenote_record;
class QLabel;
class QPushButton;

// The modal recorder of a voice message: at most 300 seconds of microphone sound into a
// new file under "images/upload_tmp/". Accepted when a recording ended normally (second
// press, or the time ran out); the opener then reads filePath() and duration().
class VoiceChatDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int maxSeconds = 300;

    explicit VoiceChatDlg(QWidget *parent = nullptr);
    ~VoiceChatDlg() override;

    QString filePath() const { return m_filePath; }
    // Whole seconds recorded, never less than 1.
    int duration() const;

public slots:
    void on_pushButtonVoice_clicked();
    void timerClock_timeout();
    void timer_timeout();

private:
    void buildForm();
    QWidget *buildButtons();
    void showNoMicrophone();
    void showPower(int index);
    void endRecording();

    QString m_filePath;
    libvoicenote_record *m_recorder = nullptr;   // owned; only while recording
    int m_remaining = maxSeconds;
    QTimer *m_clock = nullptr;                    // child, made when recording starts
    bool m_recording = false;
    QStringList m_powerPictures;
    QTimer m_animation;
    int m_animationIndex = 0;

    QLabel *m_labelVoicePower;
    QLabel *m_labelDuration;
    QLabel *m_statusPrompt;
    QPushButton *m_pushButtonVoice;
};
