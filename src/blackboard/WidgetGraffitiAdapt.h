#pragma once

#include "blackboard/GraffitiSurface.h"

#include <memory>

class UploadZt;
namespace Ui { class WidgetGraffitiAdapt; }

// The board's fitted surface: the picture or page scaled down into the board (never
// enlarged, aspect kept, centred), the lines over it. Pictures this member shares always
// start here. GUI thread only.
class WidgetGraffitiAdapt : public GraffitiSurface
{
    Q_OBJECT
public:
    explicit WidgetGraffitiAdapt(QWidget *parent = nullptr);
    ~WidgetGraffitiAdapt() override;

signals:
    // Transfers of their kind started (false) or ended (true): a shared picture upload,
    // a words picture upload or download, a picture or page download.
    void signal_WGA_sp_GraffitiOperateIfEnable(bool IfEnable);
    void signal_WGA_wo_GraffitiOperateIfEnable(bool IfEnable);
    void signal_WGA_72_GraffitiOperateIfEnable(bool IfEnable);
    // Asks the board to show this surface and hide the other.
    void signal_WGA_show();

public slots:
    // Shares a local picture file; the user's file itself is never renamed or changed.
    void slot_PButtonSharePicture_clicked(QString PictureName);
    void slot_uz_sp_UploadComplete(UploadZt *uz, bool bl);
    // Shares a cloud-disk picture given by its address.
    void slot_CloudPicture(QString fn);
    void slot_CloudPicture_reply(QPixmap pixmap, void *user_data);
    // Shares a screenshot file as it is.
    void slot_Screenshot(QString PPath);

protected:
    void showPicture(PictureCause cause) override;
    bool laserPointAt(QPoint position, QPointF &point) const override;
    void reportWordsTransfer(bool hasEnded) override { emit signal_WGA_wo_GraffitiOperateIfEnable(hasEnded); }
    void reportPictureTransfer(bool hasEnded) override { emit signal_WGA_72_GraffitiOperateIfEnable(hasEnded); }

private:
    // A copy of a local picture under a name of its own in "graffiti_temp/", reduced when
    // large; empty when it could not be made.
    QString sharedCopy(const QString &path, const QPixmap &picture);
    // The upload of a shared picture; its start has been reported.
    void uploadShared(const QString &path);

    std::unique_ptr<Ui::WidgetGraffitiAdapt> ui;
};
