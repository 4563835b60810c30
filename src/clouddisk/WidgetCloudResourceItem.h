#pragma once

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

private:
    void applyStyle();
    void setActions(bool allowConvert, bool allowShare, bool allowPlay);

    ResourceNode *m_pNode = nullptr;  // not owned
    int m_nRoomId = -1;
    QString m_strLocalFile;           // downloaded copy of a document being converted
    std::unique_ptr<Ui::WidgetCloudResourceItem> ui;
};
