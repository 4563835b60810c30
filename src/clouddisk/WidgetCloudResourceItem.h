#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <memory>

struct ResourceNode;
namespace Ui {
class WidgetCloudResourceItem;
}

// One row of the cloud-disk list: check mark, type picture, name, price, size, date and
// two action buttons whose captions follow the node's type and what the list allows.
// The node belongs to the page's tree; the row only points at it.
//
// The row also converts a document into classroom pages: it downloads the document into
// the data folder, asks the platform for the conversion server, converts and uploads the
// pages through a FileConvertClient and records the result. Every step carries the node
// it converts, so a row filled with another node meanwhile still finishes the right one;
// the progress shows only while the row shows that node.
class WidgetCloudResourceItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCloudResourceItem(QWidget *parent = nullptr);
    ~WidgetCloudResourceItem() override;

    // Shows the node; a null node leaves the row as it was. `roomId` is the course for
    // which documents are converted and shared, -1 outside a classroom.
    void setResourceNode(ResourceNode *node, int roomId, bool allowConvert, bool allowShare, bool allowPlay);
    ResourceNode *resourceNode() const { return m_pNode; }
    // The node's name; a null string without a node.
    QString nodeName() const;
    bool isChecked() const;
    void setChecked(bool checked);
    // What a click on the convert-or-share button does.
    void startTransformShare();

signals:
    void signal_folder_name_clicked(ResourceNode *node);
    void signal_file_name_clicked(ResourceNode *node);
    void signal_share_clicked(ResourceNode *node);
    // True when a conversion of the node starts, false when it ended in any way.
    void signal_is_file_transforming(ResourceNode *node, bool converting);

private slots:
    void on_pushButtonName_clicked();
    void on_pushButtonShow_clicked();
    void on_pushButtonTransformShare_clicked();

    // The conversion, in WidgetCloudResourceItemConvert.cpp.
    void slot_download_progress(qlonglong bytesReceived, qlonglong bytesTotal);
    void slot_GetDownFile(QString strFileName, void *node);
    void slot_download_failed(QPixmap, void *node);
    void slot_getFcsServer_reply_finished(QJsonObject obj, void *node);
    void slot_progress(int progress);
    void slot_error(int err);
    void slot_complete(int uiId, int roomId, QString startFileName, int fileCount);
    void slot_submit_transform_record_reply_finished(QJsonObject obj, void *node);

private:
    void applyStyle();
    void setActions(bool allowConvert, bool allowShare, bool allowPlay);

    void startConversion();
    // Ends a conversion of `node` that failed before the converter ran or when its
    // record was refused: "重试" offered, `text` shown.
    void endConversionEarly(ResourceNode *node, const QString &text);
    // "重试" on the shown convert button, while the row shows `node`.
    void offerRetry(ResourceNode *node);
    void showProgress(ResourceNode *node, int progress);
    ResourceNode *convertedBy(QObject *converter) const { return m_convertingNodes.value(converter); }

    ResourceNode *m_pNode = nullptr;  // not owned
    int m_nRoomId = -1;
    QString m_strLocalFile;           // downloaded copy of the document converted last
    // The node each running download and converter works for.
    QHash<QObject *, ResourceNode *> m_convertingNodes;
    // The downloaded copy of each node being converted.
    QHash<ResourceNode *, QString> m_localFiles;
    std::unique_ptr<Ui::WidgetCloudResourceItem> ui;
};
