#pragma once

#include "clouddisk/ResourceNode.h"

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace Ui {
class DialogCloudDiskUpload;
}

// Adds one local file to a folder of the cloud disk: checks the free storage traffic,
// the balance and the size of pictures, uploads the file at once with a progress bar,
// then registers it with its description and price, refreshes the balance and hands the
// new node to the opener. Only the upload of the file shown last counts: choosing
// another file forgets the earlier upload, so the registration always names the file
// that was uploaded.
class DialogCloudDiskUpload : public QDialog
{
    Q_OBJECT
public:
    // Pictures above this many bytes are refused ("jpg" and "png" only).
    static constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;

    explicit DialogCloudDiskUpload(QWidget *parent = nullptr);
    ~DialogCloudDiskUpload() override;

    // The folder that receives the file; before exec().
    void setParentFolder(ResourceNode *folder) { m_pParentFolder = folder; }
    // The registered file's node, null when none was built.
    ResourceNode *resourceNode() const { return m_pResourceNode.get(); }
    // Hands the node over to the opener, which keeps it from then on.
    std::unique_ptr<ResourceNode> takeResourceNode() { return std::move(m_pResourceNode); }
    double freeTraffic() const { return m_dFreeTraffic; }

signals:
    void signal_SelfLogin();

public slots:
    void slot_SelfLogin();

private slots:
    void on_pushButtonBrowseFile_clicked();
    void on_pushButtonConfirm_clicked();
    void slot_upload_file_reply(QJsonObject obj, void *upload);
    void slot_upload_progress(qlonglong bytesSent, qlonglong bytesTotal);
    void slot_request_submit_resource_reply_finished(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);
    void slot_query_user_traffic_packet_gb(QJsonObject obj, void *);

private:
    void applyStyle();
    // The reason a chosen file cannot be uploaded; empty when it can.
    QString fileRefusal(const QString &path) const;
    void showChosenFile(const QString &path);
    void startUpload();
    void sendRegistration();

    std::unique_ptr<Ui::DialogCloudDiskUpload> ui;
    ResourceNode *m_pParentFolder = nullptr;           // not owned
    std::unique_ptr<ResourceNode> m_pResourceNode;
    QString m_strTempPath;                             // the server's path of the file uploaded
    QString m_strFileName;                             // the chosen file's name with its extension
    double m_dFreeTraffic = 0;                         // GB
    // Counts uploads started; a reply counts only for the last one.
    quintptr m_nUpload = 0;
};
