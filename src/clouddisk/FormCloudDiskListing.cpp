// The cloud-disk page: list requests and their replies, showing a folder, paging and
// moving between folders.
#include "clouddisk/FormCloudDisk.h"

#include "ui_FormCloudDisk.h"

#include "core/PagingBar.h"
#include "core/PagingWindow.h"
#include "core/ReplyNotice.h"
#include "core/PlatformRequest.h"
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/LoginState.h"

#include <QButtonGroup>
#include <QJsonArray>

namespace {


// Top-level folders that the classroom fills while a class runs: listed anew every time
// they are opened.
bool isLiveFolder(const ResourceNode *folder)
{
    // The parent id limits this to the top level: a folder of the same name deeper in the tree
    // keeps its list once loaded.
    return folder->nrfParentId == 0
           && (folder->nfrName == QStringLiteral("录像") || folder->nfrName == QStringLiteral("截图"));
}

} // namespace

// Requests the contents of a folder for the owner of the current view. Up to 1000 rows are asked
// for at once and paged locally, so turning a page sends nothing. The folder travels with the
// request as its context, which is how the reply finds the node to fill.
void FormCloudDisk::requestList(ListRequest request, ResourceNode *folder)
{
    const QString owner = QString::number(m_nOwnerId);
    const QString parentId = QString::number(folder->nfrId);
    QJsonObject listed{{"uiId", owner}, {"parentId", parentId}, {"transfromFlag", "1"}, {"page", "1"}, {"rows", "1000"}};
    if (!m_strTypeFilter.isEmpty())
        listed.insert("nfrType", m_strTypeFilter);
    const auto send = [this, folder](const QJsonObject &params) {
        PlatformRequest("fms", "fileResource", "queryCloudList", params)
            .send(this, &FormCloudDisk::slot_query_cloud_list_reply_finished, folder);
    };
    switch (request) {
    case ListRequest::OwnDisk:
        send(listed);
        break;
    case ListRequest::Sale:
        listed.insert("myUiId", QString::number(g_nUserId));
        listed.insert("isGrant", "1");
        send(listed);
        break;
    case ListRequest::FoldersAndAuthorised:
        // Both fill the same folder; rows the two share are listed once.
        send({{"uiId", owner}, {"parentId", parentId}, {"nfrType", "1"}, {"page", "1"}, {"rows", "1000"}});
        // The type filter and the course apply to this second request only; the folders above were
        // asked for with their own type, so they appear even when a filter is set.
        listed.insert("isEmpower", "1");
        listed.insert("ciId", QString::number(m_nCourseId));
        send(listed);
        break;
    }
}

void FormCloudDisk::requestViewList(ResourceNode *folder)
{
    switch (m_nCurrentType) {
    case MyDisk:
        requestList(ListRequest::OwnDisk, folder);
        break;
    case Carriage:
    case TeacherCarriage:
        requestList(ListRequest::Sale, folder);
        break;
    case Authorized:
        // Without a selected course there is nothing to ask for, so no request is sent.
        if (isCourseIndex(ui->comboBoxMyCourse->currentIndex()))
            requestList(ListRequest::FoldersAndAuthorised, folder);
        break;
    case TeacherAuthorized:
        requestList(ListRequest::FoldersAndAuthorised, folder);
        break;
    default:
        break;
    }
}

void FormCloudDisk::slot_query_cloud_list_reply_finished(QJsonObject obj, void *folder)
{
    auto *listed = static_cast<ResourceNode *>(folder);
    // A failed request leaves the folder unloaded, so opening it again repeats the request.
    if (!listed || ReplyNotice::showFailure(obj))
        return;
    // Marked before the rows are read, so a reply without rows also counts as listed: the folder
    // shows a total of 0 instead of being requested at each opening.
    m_store.markLoaded(listed);
    for (const QJsonValue &row : obj.value("body").toObject().value("rows").toArray())
        m_store.insert(listed, ResourceRowReader::read(row.toObject(), g_strFdfsServer), false);
    // The folder the request was for is filled whatever is shown now.
    showAgainIfCurrent(listed, 1);
}

// Redraws only if the folder is still the one on screen, so a late reply cannot pull the user out
// of a folder opened meanwhile.
void FormCloudDisk::showAgainIfCurrent(ResourceNode *folder, int page)
{
    if (folder == m_pCurrentFolder)
        showFolder(page);
}

void FormCloudDisk::dropChildren(ResourceNode *folder)
{
    // A null child list is what marks a folder as not loaded; an empty list means loaded but
    // without contents.
    folder->children = nullptr;
}

// 23 items in pages of ten give 3 pages. An unlisted folder gives 0, which makes goToPage ignore
// every request.
int FormCloudDisk::pageCount() const
{
    return m_pCurrentFolder && m_pCurrentFolder->isLoaded() ? m_paging.pageCount(m_pCurrentFolder->children->size()) : 0;
}

// Draws the current folder from the tree and never requests anything itself. An unlisted folder
// shows zeros and no rows until its reply calls this again.
void FormCloudDisk::showFolder(int page, const QString &uploadedName)
{
    ui->widgetNewFolder->hide();
    if (!m_pCurrentFolder || !m_pCurrentFolder->isLoaded()) {
        ui->labelTotalItem->setText("0");
        ui->labelPageCount->setText("0");
        ui->widgetPageNumber->hide();
        for (WidgetCloudResourceItem *row : m_rows)
            row->hide();
        return;
    }
    ui->labelTotalItem->setText(QString::number(m_pCurrentFolder->children->size()));
    ui->labelPageCount->setText(QString::number(pageCount()));
    // Must come before showPage, as it limits the wanted page to the existing ones and stores the
    // result in m_nCurrentPage.
    setPageButtons(pageCount(), page);
    showPage(m_nCurrentPage);
    // In a classroom's fixed course a document just uploaded starts its conversion.
    if (m_bClassStarted || m_bCourseSelectable || uploadedName.isEmpty() || !isDocumentName(uploadedName))
        return;
    // Looks only through the rows of the page just drawn and starts at most one conversion.
    for (int i = 0; i < m_nRowsOnPage; ++i) {
        if (m_rows.at(i)->nodeName() == uploadedName) {
            m_rows.at(i)->startTransformShare();
            return;
        }
    }
}

void FormCloudDisk::setPageButtons(int pageCount, int page)
{
    // Page 3 of a folder that now has only 2 pages becomes 2; an empty folder has page 0.
    m_nCurrentPage = pageCount == 0 ? 0 : qMin(page, pageCount);
    PagingBar::show(PagingWindow(m_nCurrentPage, pageCount), ui->widgetPageNumber, m_pageButtons, ui->labelPageCount);
}

// Binds the ten row widgets to the items of a page. For page 3 of 23 items, the first item is 20:
// rows 0 to 2 show items 20 to 22, and the other seven are cleared and hidden, so they do not keep
// the node of an earlier page.
void FormCloudDisk::showPage(int page)
{
    const int items = m_pCurrentFolder && m_pCurrentFolder->isLoaded() ? m_pCurrentFolder->children->size() : 0;
    m_nRowsOnPage = m_paging.rowsOn(page, items);
    const int first = m_paging.firstItemOf(page);
    for (int i = 0; i < m_rows.size(); ++i) {
        WidgetCloudResourceItem *row = m_rows.at(i);
        if (i < m_nRowsOnPage) {
            row->setResourceNode(m_pCurrentFolder->children->at(first + i), m_nCourseId, m_bAllowConvert,
                                 m_bAllowShare, m_bAllowPlay);
            row->show();
        } else {
            row->setResourceNode(nullptr, -1, false, false, false);
            row->hide();
        }
    }
}

void FormCloudDisk::goToPage(int page)
{
    const QString refusal = CloudDiskRules::pagingRefusal(m_nConvertingCount);
    if (!refusal.isEmpty()) {
        ReplyNotice::show(refusal);
        return;
    }
    const int count = pageCount();
    // This check lets the buttons pass neighbouring numbers without testing them: previous on page
    // 1 asks for 0, next on the last page for one too many, and both are ignored.
    if (page < 1 || page > count || page == m_nCurrentPage)
        return;
    setPageButtons(count, page);
    showPage(m_nCurrentPage);
}

void FormCloudDisk::on_pushButtonFirstPage_clicked()
{
    goToPage(1);
}

void FormCloudDisk::on_pushButtonPrevPage_clicked()
{
    goToPage(m_nCurrentPage - 1);
}

void FormCloudDisk::on_pushButtonNextPage_clicked()
{
    goToPage(m_nCurrentPage + 1);
}

void FormCloudDisk::on_pushButtonLastPage_clicked()
{
    goToPage(pageCount());
}

void FormCloudDisk::slot_pushButtonPageNumber_clicked(int id)
{
    const QString refusal = CloudDiskRules::pagingRefusal(m_nConvertingCount);
    if (!refusal.isEmpty()) {
        ReplyNotice::show(refusal);
        return;
    }
    QAbstractButton *button = m_pageButtons->button(id);
    if (!button)
        return;
    // The button's position does not tell the page, its text does. The row of numbers is not
    // rebuilt here, unlike in goToPage.
    m_nCurrentPage = button->text().toInt();
    showPage(m_nCurrentPage);
}

void FormCloudDisk::slot_folder_name_clicked(ResourceNode *node)
{
    if (!node)
        return;
    // Set before the request, since the reply is drawn only for the current folder. Until then the
    // previous rows stay visible.
    m_pCurrentFolder = node;
    // Dropping the list first makes the check below fail, which forces a new request.
    if (isLiveFolder(node))
        dropChildren(node);
    if (node->isLoaded())
        showFolder(1);
    else
        requestViewList(node);
}

void FormCloudDisk::on_pushButtonRoot_clicked()
{
    m_pCurrentFolder = viewRoot();
    showFolder(1);
}

void FormCloudDisk::on_pushButtonPrevStep_clicked()
{
    // The view roots lie below the hidden root, whose id is negative, so going back stops at the
    // top of the view.
    if (!m_pCurrentFolder || !m_pCurrentFolder->parent || m_pCurrentFolder->parent->nfrId < 0)
        return;
    // Only one forward step is remembered: going back from C to B and then to A leaves B, so the
    // next step leads to B and not on to C.
    m_pForwardFolder = m_pCurrentFolder;
    m_pCurrentFolder = m_pCurrentFolder->parent;
    showFolder(1);
}

void FormCloudDisk::on_pushButtonNextStep_clicked()
{
    if (!m_pForwardFolder)
        return;
    m_pCurrentFolder = m_pForwardFolder;
    showFolder(1);
}

void FormCloudDisk::on_pushButtonRefresh_clicked()
{
    if (!m_pCurrentFolder)
        return;
    // Without dropping the list, the reply would be added to the old rows, and entries deleted
    // elsewhere would remain.
    dropChildren(m_pCurrentFolder);
    requestViewList(m_pCurrentFolder);
}

// Works on the row widgets, so it marks the page shown and not the whole folder.
void FormCloudDisk::on_checkBoxAll_toggled(bool checked)
{
    for (WidgetCloudResourceItem *row : m_rows)
        row->setChecked(checked);
}
