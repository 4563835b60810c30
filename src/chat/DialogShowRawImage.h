#pragma once

#include <QDialog>
#include <QPixmap>

class DownloadZt;
class FilterDrag;
class QLabel;
class QPushButton;
class WidgetGraffiti;

// The full-size view of one chat picture, from the chat cache or downloaded into it:
// fitted into its area or at full size, dragged and zoomed with the wheel when it is
// larger than the area, turned clockwise by quarter turns. Run modally by the chat
// views; every way out rejects it.
class DialogShowRawImage : public QDialog
{
    Q_OBJECT
public:
    explicit DialogShowRawImage(QWidget *parent = nullptr);

    void showChatImage(int roomId, int senderId, const QString &fileName);

    // For tests and the preview.
    const QPixmap &picture() const { return m_Picture; }
    int scalePercent() const { return m_ScalePercent; }
    bool isFitMode() const { return m_FitMode; }

public slots:
    void slot_SelfLogin();

protected:
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void slot_dz_DownloadComplete(DownloadZt *dz, bool bl);
    void slot_PButtonScale_clicked(bool bl);
    void on_PButtonRotate_clicked();

private:
    void buildForm();
    QWidget *buildContent();
    QWidget *buildTools();
    void setPicture(const QPixmap &picture);
    void showPicture(const QPixmap &picture);
    void setDragging(bool isOn);

    QPixmap m_Picture;
    int m_ScalePercent = 100;
    bool m_FitMode = false;

    QWidget *m_widgetContent = nullptr;
    WidgetGraffiti *m_WidgetMain = nullptr;
    QLabel *m_labelImage = nullptr;
    QPushButton *m_PButtonScale = nullptr;
    FilterDrag *m_pictureDrag = nullptr;   // child; only while the picture can be dragged
};
