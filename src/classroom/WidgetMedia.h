#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class QPixmap;
namespace Ui { class WidgetMedia; }

// One participant's video in the classroom: a tile of the top media strip or one of the
// four teaching windows. It holds no stream of its own; the classroom window decides
// which stream it shows (the user id and media type, -1 when vacant) and feeds it
// pictures. Its buttons only ask: they show a new state when the window confirms it.
// GUI thread only.
class WidgetMedia : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetMedia(QWidget *parent = nullptr);
    ~WidgetMedia() override;

    // The picture, stretched to the tile; a null one shows black.
    void setVideoFrame(const QPixmap &picture);
    // The participant's name; an empty one hides the label.
    void setName(const QString &name);
    QString name() const;
    bool isVacant() const { return m_UserId == -1 && m_MediaType == -1; }
    // Empties the tile: no stream, no name, a black picture.
    void vacate();

    // The hand-up animation for 10 s; a second call while it runs changes nothing.
    void showHandUp();
    // The trophy badge with the count for 10 s from the latest call.
    void showTrophy(int count);
    void setAuthorizeChecked(bool bl);
    // 0 off, 1 on, 2 broken (disabled); other values change nothing.
    void setAudioState(int state);
    void setVideoChecked(bool bl);
    // The buttons a viewer sees on this tile.
    void setButtonMode(bool isClassingUser, bool viewerIsStaff, int scene);
    void setHandUpFrame(int index);

    int m_UserId = -1;
    int m_MediaType = -1;
    bool m_IsTopMedia = false;

signals:
    void signal_mouseDoubleClick(WidgetMedia *wm);
    void signal_PButtonCloseVideo_clicked(int userId, bool checked);
    void signal_PButtonAuthorize_clicked(int userId, bool checked);
    void signal_PButtonCloseAudio_clicked(int UserId, bool checked);
    void signal_PButtonTrophy_clicked(int UserId);
    void signal_PButtonCloseAllVideo_clicked();
    void signal_PButtonCloseAllAudio_clicked();

private slots:
    void slot_TimerTrophy_timeout();
    void slot_PButtonCloseVideo_clicked(bool checked);
    void slot_PButtonAuthorize_clicked(bool checked);
    void slot_PButtonCloseAudio_clicked(bool checked);
    void slot_PButtonTrophy_clicked(bool checked);
    void slot_PButtonCloseAllVideo_clicked(bool checked);
    void slot_PButtonCloseAllAudio_clicked(bool checked);
    void timer_timeout();
    void HandUpHide();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();

    std::unique_ptr<Ui::WidgetMedia> m_Ui;
    QTimer m_TimerTrophy;
    QStringList m_HandUpPictures;
    QTimer m_TimerHandUp;
    int m_HandUpFrame = 0;
};
