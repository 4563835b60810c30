#pragma once

#include "chat/VoiceSCPlayer.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QWidget>

class DownloadZt;
class QLabel;
class QPushButton;
class QSlider;

// The play bar of a voice message on the home chat page: finds the voice file in the
// chat cache or downloads it, shows the length, plays, pauses and resumes it with a
// progress slider, and shows a red dot until the voice was played once. Only one voice
// plays at a time: a bar that starts while another plays asks, through its bubble, the
// owner of the rows to stop that one first.
class WidgetVoiceControlBar : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetVoiceControlBar(QWidget *parent = nullptr);
    ~WidgetVoiceControlBar() override;

    void setVoiceMessage(QJsonObject message, bool read, QString uuid);
    void StopVoice();

    bool isPlayable() const { return !m_filePath.isEmpty(); }

signals:
    void signal_play_stop();

public slots:
    void on_pushButtonPlayControl_clicked();
    void slot_dz_DownloadComplete(DownloadZt *dz, bool bl);
    void slot_progress(int curr, int total);
    void slot_play_finished();
    void slot_force_stop(PLAY_STATE bPlayState);

protected:
    struct Look
    {
        QSize formSize;
        int sliderMinimumHeight;
        int sliderMaximumWidth;      // QWIDGETSIZE_MAX: none
        QString startPicture;        // at construction
        QString stoppedPicture;      // after StopVoice
        QString handleColour;
        QString durationColour;
        bool tellsStops;             // StopVoice writes debug lines
    };

    WidgetVoiceControlBar(const Look &look, QWidget *parent);

private:
    void buildForm();
    void listenToPlayer();
    void stopOtherVoice();
    void toggle();
    void setPicture(const QString &style);

    Look m_look;
    QString m_uuid;
    QJsonObject m_message;
    QString m_filePath;                 // empty until the file is on disk
    VoiceSCPlayer *m_player = nullptr;  // owned; from the first press to the end

    QPushButton *m_pushButtonPlayControl = nullptr;
    QSlider *m_horizontalSlider = nullptr;
    QLabel *m_labelDuration = nullptr;
    QLabel *m_labelReadFlag = nullptr;
};
