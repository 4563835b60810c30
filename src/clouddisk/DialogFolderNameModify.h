#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

struct ResourceNode;
namespace Ui {
class DialogFolderNameModify;
}

// Gives a folder of the cloud disk a new name. Accepts once the platform saved it and the
// node took the new name and time; a failed request leaves node and dialog as they were.
// Run modally by the page, which keeps the nodes.
class DialogFolderNameModify : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFolderNameModify(QWidget *parent = nullptr);
    ~DialogFolderNameModify() override;

    // The folder that holds it, and the folder to rename; both before exec().
    void setFolder(ResourceNode *parentFolder, ResourceNode *folder);

public slots:
    void slot_SelfLogin();

private slots:
    void on_PButtonOk_clicked();
    void slot_modify_folder_reply_finished(QJsonObject obj, void *node);

private:
    void applyStyle();

    ResourceNode *m_pFolderNode = nullptr;    // not owned
    ResourceNode *m_pParentFolder = nullptr;  // not owned
    std::unique_ptr<Ui::DialogFolderNameModify> ui;
};
