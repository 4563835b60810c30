#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QPixmap>

#include <memory>

class QLabel;
namespace Ui { class DialogSettingPhoto; }

// Sets the account's head photo: a picture picked from disk is moved and zoomed in the
// cutter, the visible square is cut and previewed as circles, and "确定" uploads it as
// an 80 by 80 PNG and records it in the profile. Accepted only when the platform took
// the new photo; the caller owns the dialog.
class DialogSettingPhoto : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSettingPhoto(QWidget *parent = nullptr);
    ~DialogSettingPhoto() override;

    // The edge of the picture that is uploaded, in pixels.
    static constexpr int kUploadEdge = 80;

public slots:
    void on_pushButtonFile_clicked();
    void on_pushButtonAdd_clicked();
    void on_pushButtonDown_clicked();
    void on_pushButtonCut_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonClose_clicked();
    void slot_widgetFile_PosterSend(QPixmap pixmap);
    void drawLabelImage(QLabel *label, const QPixmap &pixmap);
    void slot_upload_file_reply(QJsonObject obj, void *);
    void slot_request_submit_photo_reply_finished(QJsonObject obj, void *);
    void slot_SelfLogin();

private:
    void storeHeadPicture(const QString &headImg);

    std::unique_ptr<Ui::DialogSettingPhoto> ui;
    QPixmap m_cutPicture;      // null until the first cut
    QString m_uploadPath;      // the temporary 80 by 80 file
};
