#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QVector>

#include <memory>

class ResourceStore;
class WidgetResourceNode;
struct ResourceNode;
namespace Ui {
class DialogCloudDiskMove;
}

// Picks the folder that the marked entries of the cloud-disk page move into: a grid of
// the shown folder's entries, sub-folders opened by double click (listed from the
// platform the first time) and a way back up. Folders it lists become part of the page's
// tree, their nodes kept by the page's store. Run modally by the page.
class DialogCloudDiskMove : public QDialog
{
    Q_OBJECT
public:
    explicit DialogCloudDiskMove(ResourceStore &store, QWidget *parent = nullptr);
    ~DialogCloudDiskMove() override;

    // The folder to open on; its contents must be listed.
    void setSource(ResourceNode *folder);
    // The folder shown when the dialog was confirmed.
    ResourceNode *targetFolder() const { return m_pCurrentFolder; }

private slots:
    void on_pushButtonConfirm_clicked();
    void on_pushButtonParent_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);
    void slot_query_cloud_list_reply_finished(QJsonObject obj, void *folder);

private:
    void applyStyle();
    void updateHeader();
    void fillGrid();
    static bool hasVisibleParent(const ResourceNode *folder);

    std::unique_ptr<Ui::DialogCloudDiskMove> ui;
    ResourceStore &m_store;
    ResourceNode *m_pCurrentFolder = nullptr;    // not owned
    ResourceNode *m_pStartFolder = nullptr;      // not owned
    QVector<WidgetResourceNode *> m_vecCells;    // in grid order; owned by the table
};
