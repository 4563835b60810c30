#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <memory>

struct ResourceNode;
namespace Ui {
class DialogCloudDiskModify;
}

// Changes the name (before its extension), the description and the price of one file of
// the cloud disk. Accepts once the platform saved the change and the node took it, back
// in its sorted place; a failed request leaves node and dialog as they were. Run
// modally by the page, which keeps the nodes.
class DialogCloudDiskModify : public QDialog
{
    Q_OBJECT
public:
    explicit DialogCloudDiskModify(QWidget *parent = nullptr);
    ~DialogCloudDiskModify() override;

    // The folder that holds the file, and the file; both before exec().
    void setResource(ResourceNode *folder, ResourceNode *node);

signals:
    void signal_SelfLogin();

public slots:
    void slot_SelfLogin();

private slots:
    void on_pushButtonConfirm_clicked();
    void on_plainTextEditDescription_textChanged();
    void slot_request_submit_resource_reply_finished(QJsonObject obj, void *);

private:
    void applyStyle();
    QString extension() const;

    std::unique_ptr<Ui::DialogCloudDiskModify> ui;
    ResourceNode *m_pResourceNode = nullptr;  // not owned
    ResourceNode *m_pParentFolder = nullptr;  // not owned
    QString m_strFileName;                    // the name as filled; source of the extension
};
