#pragma once

#include <QWidget>

#include <memory>

class QPixmap;
namespace Ui { class WidgetMedia; }

// One participant's video in the classroom: a tile of the top media strip or one of the
// four teaching windows. It holds no stream of its own; the classroom window decides
// which stream it shows (the user id and media type, -1 when vacant) and feeds it
// pictures. GUI thread only.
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

    // The hand-up mark for 10 s; a second call while it shows changes nothing.
    void showHandUp();
    void setAuthorizeChecked(bool bl);
    // 0 off, 1 on, 2 broken (disabled); other values change nothing.
    void setAudioState(int state);
    void setVideoChecked(bool bl);

    int m_UserId = -1;
    int m_MediaType = -1;
    bool m_IsTopMedia = false;

private:
    std::unique_ptr<Ui::WidgetMedia> m_Ui;
};
