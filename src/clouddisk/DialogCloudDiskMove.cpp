/*
 * Lets the user walk through the folders of the cloud disk and confirm the one shown as the target
 * of a move. setSource() sets the start; a double click goes down, the parent button goes up, and
 * both change m_pCurrentFolder, which targetFolder() returns. A folder that was not listed before
 * is requested from the platform and its entries are put into the shared ResourceStore, so opening
 * it again needs no request. The grid and m_vecCells are rebuilt together, because a click is
 * turned into a node through its position in that vector.
 */
#include "clouddisk/DialogCloudDiskMove.h"

#include "ui_DialogCloudDiskMove.h"

#include "clouddisk/CloudDialogFrame.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "core/PlatformRequest.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/WidgetResourceNode.h"
#include "core/LoginState.h"

#include <QJsonArray>

namespace {

const char *const kDialogCloudDiskMoveStyle = R"(
QScrollArea { background: transparent; }
QScrollBar:vertical { width: 4px; background: transparent; }
QScrollBar::handle:vertical { background: rgb(200, 200, 200); border-radius: 2px; }
QWidget#widgetTop { background: #333333; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QPushButton#pushButtonParent, QLabel#labelInfo { font: bold 12pt "黑体"; color: white; border: none; background: transparent; }
QLabel#labelInfo { font: 12pt "黑体"; }
QPushButton#pushButtonClose { font: bold 16pt "宋体"; color: white; border: none; background: transparent; }
QWidget#widget, QWidget#widgetTop_2, QWidget#widgetTop_3 { background: white; }
QWidget#widgetTop_2 { border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
QTableWidget { border: none; background: white; }
QPushButton#pushButtonConfirm { font: 18px "黑体"; color: white; background: #02C7FE; border-radius: 4px; }
QPushButton#pushButtonConfirm:disabled, QPushButton#pushButtonCancel { font: 18px "黑体"; color: white; background: #666666; border-radius: 4px; }
)";

} // namespace

DialogCloudDiskMove::DialogCloudDiskMove(ResourceStore &store, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogCloudDiskMove>()), m_store(store)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    prepareCloudDialog(*this, ui->pushButtonClose, ui->pushButtonCancel, ui->widgetTop);
}

DialogCloudDiskMove::~DialogCloudDiskMove() = default;

void DialogCloudDiskMove::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kDialogCloudDiskMoveStyle));
}

// Tells whether the way up is open. A folder whose parent has id -1 is a view root, so the walk
// stops there, and a null folder or a missing parent gives false as well.
bool DialogCloudDiskMove::hasVisibleParent(const ResourceNode *folder)
{
    // The tree's invisible root (-1) lies above every view root.
    return folder && folder->parent && folder->parent->nfrId >= 0;
}

void DialogCloudDiskMove::setSource(ResourceNode *folder)
{
    m_pStartFolder = folder;
    m_pCurrentFolder = folder;
    updateHeader();
    fillGrid();
}

// Depends on m_pCurrentFolder alone, so it has to run after each change of it. The info label
// stays hidden while the start folder is shown.
void DialogCloudDiskMove::updateHeader()
{
    ui->pushButtonParent->setVisible(hasVisibleParent(m_pCurrentFolder));
    ui->labelInfo->setVisible(m_pCurrentFolder != m_pStartFolder);
}

void DialogCloudDiskMove::fillGrid()
{
    const int columns = ui->tableWidget->columnCount();
    // A folder that is null or not listed yet counts as empty, which also keeps `children` from
    // being read before it is there.
    const int count = m_pCurrentFolder && m_pCurrentFolder->isLoaded() ? m_pCurrentFolder->children->size() : 0;
    // The table deletes the cells it holds.
    ui->tableWidget->clearContents();
    // The pointers went stale when the table dropped its cells, so the vector is emptied before
    // new cells are added.
    m_vecCells.clear();
    // Rounds up to whole rows: with 4 columns, 9 entries give (9 + 3) / 4 = 3 rows, and no entries
    // give 3 / 4 = 0 rows.
    ui->tableWidget->setRowCount((count + columns - 1) / columns);
    for (int i = 0; i < count; ++i) {
        auto *cell = new WidgetResourceNode(this);
        cell->setNode(m_pCurrentFolder->children->at(i));
        m_vecCells.append(cell);
        ui->tableWidget->setCellWidget(i / columns, i % columns, cell);
    }
}

void DialogCloudDiskMove::on_tableWidget_cellDoubleClicked(int row, int column)
{
    // Reverses the placing in fillGrid(): with 4 columns, row 2 and column 1 give index 9. The
    // unused places at the end of the last row lie past the vector and are ignored.
    const int index = row * ui->tableWidget->columnCount() + column;
    if (index < 0 || index >= m_vecCells.size())
        return;
    ResourceNode *folder = m_vecCells.at(index)->node();
    if (!folder || !folder->isFolder())
        return;
    m_pCurrentFolder = folder;
    updateHeader();
    if (folder->isLoaded()) {
        fillGrid();
        return;
    }
    // The folder travels with the request as its context, so the reply slot knows which folder was
    // listed even if the user has moved on by then.
    PlatformRequest("fms", "fileResource", "queryCloudList",
                    {{"uiId", QString::number(g_nUserId)}, {"parentId", QString::number(folder->nfrId)}})
        .send(this, &DialogCloudDiskMove::slot_query_cloud_list_reply_finished, folder);
}

void DialogCloudDiskMove::on_pushButtonParent_clicked()
{
    if (!hasVisibleParent(m_pCurrentFolder))
        return;
    m_pCurrentFolder = m_pCurrentFolder->parent;
    fillGrid();
    updateHeader();
}

void DialogCloudDiskMove::slot_query_cloud_list_reply_finished(QJsonObject obj, void *folder)
{
    auto *listed = static_cast<ResourceNode *>(folder);
    if (!listed || ReplyNotice::showFailure(obj))
        return;
    // Marked even when no rows follow, so that an empty folder counts as listed and is not
    // requested again. After a failure the slot returns before this mark, and a later double click
    // sends the request anew.
    m_store.markLoaded(listed);
    for (const QJsonValue &row : obj.value("body").toObject().value("rows").toArray())
        m_store.insert(listed, ResourceRowReader::read(row.toObject(), g_strFdfsServer), false);
    // Filled whatever is shown now; drawn only when it is the folder shown.
    if (listed == m_pCurrentFolder)
        fillGrid();
}

void DialogCloudDiskMove::on_pushButtonConfirm_clicked()
{
    if (m_pCurrentFolder && m_pCurrentFolder->isFolder()) {
        accept();
        return;
    }
    ReplyNotice::show(QStringLiteral("请选择一个文件夹"));
}
