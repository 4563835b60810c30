// The cloud-disk page: operations on the current folder and on the marked rows.
#include "clouddisk/FormCloudDisk.h"

#include "ui_FormCloudDisk.h"

#include "core/ModalRun.h"
#include "core/ReplyNotice.h"
#include "core/PlatformRequest.h"
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/DialogCloudDiskModify.h"
#include "clouddisk/DialogCloudDiskMove.h"
#include "clouddisk/DialogCloudDiskUpload.h"
#include "clouddisk/DialogFolderNameModify.h"
#include "clouddisk/DialogSelectCourse.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/LoginState.h"

#include <QDialog>

namespace {

// Matches QDialog::Accepted, so a dialog's result can be compared with it directly.
constexpr int kAccepted = 1;
constexpr int kSaleAndGrantGuards = CloudDiskRules::ClassStarted | CloudDiskRules::Converting;

// Splits the comma-separated id text the platform sends under `key`: "12,,15" gives 12 and 15,
// because empty parts are skipped. A missing key reads as empty text and gives an empty list, so
// callers' loops simply do nothing.
QList<int> repliedIds(const QJsonObject &body, const char *key)
{
    QList<int> ids;
    for (const QString &id : body.value(QLatin1String(key)).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

} // namespace

// Shows the refusal itself, so a caller only has to return on true. It must touch no member then,
// since the page may be gone once the notice closes. For the marks guard, marked folders count as
// well as files.
bool FormCloudDisk::refused(int guards)
{
    const QString refusal =
        CloudDiskRules::operationRefusal(guards, m_bClassStarted, m_nConvertingCount, !markedNodes(false).isEmpty());
    if (refusal.isEmpty())
        return false;
    ReplyNotice::show(refusal);
    return true;
}

// Walks only the rows that the current page fills, bounded by the row widgets that exist: with 10
// widgets and 3 rows on the page, the last 7 are not read even if one is still checked. With
// `filesOnly`, marked folders are left out silently.
QList<ResourceNode *> FormCloudDisk::markedNodes(bool filesOnly) const
{
    QList<ResourceNode *> marked;
    for (int i = 0; i < m_nRowsOnPage && i < m_rows.size(); ++i) {
        ResourceNode *node = m_rows.at(i)->resourceNode();
        if (m_rows.at(i)->isChecked() && node && !(filesOnly && node->isFolder()))
            marked << node;
    }
    return marked;
}

// An empty result means that nothing was marked, the user declined, or the page was deleted while
// the question stood open. Callers return on it without touching the page, and one that has more
// to do must ask its own ModalRun first.
QList<ResourceNode *> FormCloudDisk::confirmedMarks(bool filesOnly, const QString &noneText, const QString &question)
{
    const QList<ResourceNode *> marked = markedNodes(filesOnly);
    if (marked.isEmpty()) {
        ReplyNotice::show(noneText);
        return {};
    }
    // Must exist before the question opens, so that it can tell afterwards whether the page
    // outlived it.
    const ModalRun run(this);
    const bool isConfirmed = ReplyNotice::confirm(question);
    return isConfirmed && !run.isOwnerGone() ? marked : QList<ResourceNode *>();
}

// The form in which batch requests carry their ids: nodes 3, 8 and 21 become "3,8,21".
QString FormCloudDisk::idList(const QList<ResourceNode *> &nodes)
{
    QStringList ids;
    for (const ResourceNode *node : nodes)
        ids << QString::number(node->nfrId);
    return ids.join(QLatin1Char(','));
}

// The current folder travels as the request's user data and comes back as the slot's second
// argument, which the slots cast to ResourceNode.
void FormCloudDisk::sendBatch(const QString &method, const QJsonObject &params,
                              void (FormCloudDisk::*slot)(QJsonObject, void *))
{
    // The reply applies to the folder the request was made in, wherever the user is by then.
    PlatformRequest("fms", "fileResource", method, params).send(this, slot, m_pCurrentFolder);
}

bool FormCloudDisk::replyFailed(const QJsonObject &obj) const
{
    return ReplyNotice::showFailure(obj);
}

// Removes just the ids named in the reply, not everything that was requested, so rows the platform
// left out stay listed. The folder is redrawn only if the user is still in it.
void FormCloudDisk::detachReplied(const QJsonObject &obj, ResourceNode *folder)
{
    if (!folder)
        return;
    for (int id : repliedIds(obj.value("body").toObject(), "nfrIds"))
        detachResourceNode(findResourceNode(folder, id));
    showAgainIfCurrent(folder, m_nCurrentPage);
}

// Runs a dialog under the mask and reports a page deleted meanwhile as Rejected. Callers that go
// on only after kAccepted therefore never reach a member of a deleted page.
int FormCloudDisk::runModal(QDialog &dialog)
{
    emit Signal_ShowMask(true);
    const ModalRun run(this);
    const int result = run.exec(dialog);
    // The mask is not lifted here, because emitting the signal would already use the deleted page.
    if (run.isOwnerGone())
        return QDialog::Rejected;
    emit Signal_ShowMask(false);
    return result;
}

// Only opens an empty name field; the request is sent by the confirm button.
void FormCloudDisk::on_pushButtonNew_clicked()
{
    if (refused(CloudDiskRules::ClassStarted | CloudDiskRules::Converting))
        return;
    ui->lineEditFolderName->clear();
    ui->widgetNewFolder->show();
}

void FormCloudDisk::on_pushButtonCancel_clicked()
{
    ui->widgetNewFolder->hide();
    ui->lineEditFolderName->clear();
}

void FormCloudDisk::on_pushButtonConfirm_clicked()
{
    const QString tooShort = QStringLiteral("新建文件夹名不能小于2位！");
    // The too-short text is passed in and compared with the result below, which is how the two
    // kinds of problem are told apart. A name that is too short is cleared, while any other
    // refused name stays in the field for correction.
    const QString problem = CloudDiskRules::folderNameProblem(m_pCurrentFolder, ui->lineEditFolderName->text(), tooShort,
                                                              QStringLiteral("课程名称非法，请检查！"));
    if (!problem.isEmpty()) {
        // Before the notice: after it the page may be gone with a closed home window.
        if (problem == tooShort)
            ui->lineEditFolderName->clear();
        ReplyNotice::show(problem);
        return;
    }
    // The request needs the parent's id, so without a current folder nothing is sent.
    if (!m_pCurrentFolder)
        return;
    sendBatch("saveOrUpdate",
              {{"uiId", QString::number(g_nUserId)}, {"nfrName", ui->lineEditFolderName->text().trimmed()},
               {"nfrType", "1"}, {"nrfParentId", QString::number(m_pCurrentFolder->nfrId)}, {"isGrant", "1"}, {"flag", "1"}},
              &FormCloudDisk::slot_new_folder_reply_finished);
}

// The name field closes only on success; after a failure it stays open with the typed name.
void FormCloudDisk::slot_new_folder_reply_finished(QJsonObject obj, void *folder)
{
    auto *parent = static_cast<ResourceNode *>(folder);
    if (!parent || replyFailed(obj))
        return;
    ui->widgetNewFolder->hide();
    ui->lineEditFolderName->clear();
    ResourceNode *node = m_store.insert(parent, ResourceRowReader::read(obj.value("body").toObject(), g_strFdfsServer), true);
    if (!node)
        return;
    // A folder just created has nothing to fetch, so it counts as listed. That also lets a later
    // move attach nodes to it at once instead of dropping them.
    if (node->isFolder())
        m_store.markLoaded(node);
    // Goes to the first page whatever page was showing, but only if the user is still in the
    // parent folder.
    showAgainIfCurrent(parent, 1);
}

// Takes folders as well as files. The rows stay until the reply confirms which ids were deleted.
void FormCloudDisk::on_pushButtonDelete_clicked()
{
    if (refused(CloudDiskRules::ClassStarted | CloudDiskRules::Converting))
        return;
    const QList<ResourceNode *> marked = confirmedMarks(false, QStringLiteral("没有选中需要删除的文件或者文件夹！"),
                                                        QStringLiteral("确定要删除所选文件或文件夹吗?"));
    if (marked.isEmpty())
        return;
    sendBatch("batchDeleteFile", {{"nfrIds", idList(marked)}, {"flag", "1"}},
              &FormCloudDisk::slot_batch_remove_resource_reply_finished);
}

void FormCloudDisk::slot_batch_remove_resource_reply_finished(QJsonObject obj, void *folder)
{
    if (!replyFailed(obj))
        detachReplied(obj, static_cast<ResourceNode *>(folder));
}

// Works on files only: if just folders are marked, the user is told that nothing is marked.
void FormCloudDisk::on_pushButtonCarriage_clicked()
{
    if (refused(kSaleAndGrantGuards))
        return;
    const QList<ResourceNode *> marked = confirmedMarks(true, QStringLiteral("没有选中需要上架的文件！"),
                                                        QStringLiteral("确定要将所选文件或文件夹\n上架到上架资源吗?"));
    if (marked.isEmpty())
        return;
    // The same platform method serves deleting and selling. Flag "1" deletes, while flag "2"
    // changes the sale state, with isGrant "1" to put on sale and "0" to withdraw.
    sendBatch("batchDeleteFile", {{"nfrIds", idList(marked)}, {"flag", "2"}, {"isGrant", "1"}},
              &FormCloudDisk::slot_batch_carriage_resource_reply_finished);
}

// The files stay in the folder they were put on sale from, so the folder argument is unused and no
// row is detached.
void FormCloudDisk::slot_batch_carriage_resource_reply_finished(QJsonObject obj, void *)
{
    if (replyFailed(obj))
        return;
    // The sale view is listed anew when it is shown.
    dropChildren(m_pListedNode);
    emit signal_carriage_success();
}

void FormCloudDisk::on_pushButtonUndercarriage_clicked()
{
    if (refused(kSaleAndGrantGuards))
        return;
    const QList<ResourceNode *> marked = confirmedMarks(true, QStringLiteral("没有选中需要下架的文件！"),
                                                        QStringLiteral("确定要将所选文件或文件夹\n下架吗?"));
    if (marked.isEmpty())
        return;
    sendBatch("batchDeleteFile", {{"nfrIds", idList(marked)}, {"flag", "2"}, {"isGrant", "0"}},
              &FormCloudDisk::slot_batch_undercarriage_resource_reply_finished);
}

// Unlike putting on sale, withdrawing takes the replied files out of the listing they were
// withdrawn from.
void FormCloudDisk::slot_batch_undercarriage_resource_reply_finished(QJsonObject obj, void *folder)
{
    if (!replyFailed(obj))
        detachReplied(obj, static_cast<ResourceNode *>(folder));
}

// Picks a course first, then confirms with its name in the question. One mask covers both steps,
// which is why the picker is not run through runModal, as that would lift the mask in between.
void FormCloudDisk::on_pushButtonAuthorize_clicked()
{
    // Checked before the picker opens, so no course is chosen in vain. Marked folders pass this
    // guard, hence the later check for marked files.
    if (refused(kSaleAndGrantGuards | CloudDiskRules::NothingMarked))
        return;
    // The course list is filled on first need and reused after that.
    if (!m_bCourseComboFilled)
        fillCourseList();
    if (m_courseRoots.isEmpty()) {
        ReplyNotice::show(QStringLiteral("没有可供授权课程！"));
        return;
    }
    emit Signal_ShowMask(true);
    const ModalRun run(this);
    const int index = chooseCourse();
    // Must come before m_courseRoots is read, because that list belongs to the page.
    if (run.isOwnerGone())
        return;
    // A cancelled picker gives -1 and skips to the end, where the mask is still lifted.
    if (index >= 0) {
        const CourseRootItem &course = m_courseRoots.at(index);
        const QList<ResourceNode *> marked =
            confirmedMarks(true, QStringLiteral("没有选中需要授权的文件！"),
                           QStringLiteral("确定要将所选文件或文件夹\n授权到“%1”吗?").arg(course.ciName));
        // An empty list alone does not tell a refusal from a deleted page, and only after a
        // refusal may the mask signal be emitted.
        if (run.isOwnerGone())
            return;
        if (!marked.isEmpty()) {
            sendBatch("grantCloud",
                      {{"nfrIds", idList(marked)}, {"flag", "1"}, {"ciId", QString::number(course.ciId)},
                       {"ccStatus", "1"}},
                      &FormCloudDisk::slot_batch_authorize_resource_reply_finished);
        }
    }
    emit Signal_ShowMask(false);
}

// Returns -1 when the picker is cancelled, the page is gone or the index fits no course.
int FormCloudDisk::chooseCourse()
{
    DialogSelectCourse picker;
    picker.setCourses(m_courseRoots);
    const ModalRun run(this);
    // The order matters: isCourseIndex is a member of the page, so it may be called only once the
    // page is known to exist.
    if (run.exec(picker) != kAccepted || run.isOwnerGone() || !isCourseIndex(picker.selectedCourseIndex()))
        return -1;
    return picker.selectedCourseIndex();
}

void FormCloudDisk::slot_batch_authorize_resource_reply_finished(QJsonObject obj, void *)
{
    if (replyFailed(obj))
        return;
    // Going through QVariant accepts the id both as the number 15 and as the text "15".
    const int courseId = obj.value("body").toObject().value("ciId").toVariant().toInt();
    for (int i = 0; i < m_courseRoots.size(); ++i) {
        if (m_courseRoots.at(i).ciId == courseId) {
            // The course's view is listed anew when it is shown.
            dropChildren(m_courseRoots.at(i).root);
            // Receivers get the position in m_courseRoots, not the course id.
            emit signal_authorize_success(i);
            return;
        }
    }
}

// Acts on the course selected in the combo box. An empty box has index -1, and then nothing is
// asked or sent.
void FormCloudDisk::on_pushButtonUnauthorize_clicked()
{
    if (refused(kSaleAndGrantGuards))
        return;
    const int index = ui->comboBoxMyCourse->currentIndex();
    if (!isCourseIndex(index))
        return;
    const QList<ResourceNode *> marked = confirmedMarks(true, QStringLiteral("没有选中需要取消授权的文件！"),
                                                        QStringLiteral("确定要将所选文件或文件夹\n取消授权吗?"));
    if (marked.isEmpty())
        return;
    sendBatch("grantCloud",
              {{"nfrIds", idList(marked)}, {"flag", "2"}, {"ciId", QString::number(m_courseRoots.at(index).ciId)},
               {"ccStatus", "0"}},
              &FormCloudDisk::slot_batch_unauthorize_resource_reply_finished);
}

void FormCloudDisk::slot_batch_unauthorize_resource_reply_finished(QJsonObject obj, void *folder)
{
    if (!replyFailed(obj))
        detachReplied(obj, static_cast<ResourceNode *>(folder));
}

void FormCloudDisk::on_pushButtonMove_clicked()
{
    // Tested first so that the folder picker does not open with nothing to move.
    if (refused(CloudDiskRules::ClassStarted | CloudDiskRules::Converting | CloudDiskRules::NothingMarked))
        return;
    DialogCloudDiskMove dialog(m_store);
    dialog.setSource(m_pMyDiskNode);
    if (runModal(dialog) != kAccepted)
        return;
    ResourceNode *target = dialog.targetFolder();
    // Read after the dialog has closed, so no node pointers are held while it runs.
    const QList<ResourceNode *> marked = markedNodes(false);
    QList<ResourceNode *> movable;
    for (ResourceNode *node : marked) {
        // Nodes that cannot go to the target are dropped one by one and the rest still move: with
        // three marked and one refused, two ids are sent. The refusal is shown only when none is
        // left.
        if (canMoveResourceNode(node, target))
            movable << node;
    }
    if (movable.isEmpty()) {
        ReplyNotice::show(marked.isEmpty() ? QStringLiteral("没有选中需要移动的文件或者文件夹！")
                                               : QStringLiteral("不能将文件夹移动到当前或者子文件夹下！"));
        return;
    }
    sendBatch("batchMoveFile", {{"nfrId", QString::number(target->nfrId)}, {"nfrIds", idList(movable)}},
              &FormCloudDisk::slot_batch_move_resource_reply_finished);
}

// Finds the target again by the replied id, searching from the disk's root, and the moved nodes
// below the folder the request was made in. Ids no longer found there are skipped.
void FormCloudDisk::slot_batch_move_resource_reply_finished(QJsonObject obj, void *folder)
{
    auto *source = static_cast<ResourceNode *>(folder);
    if (replyFailed(obj) || !source)
        return;
    const QJsonObject body = obj.value("body").toObject();
    ResourceNode *target = findResourceNode(m_pMyDiskNode, body.value("nfrId").toInt());
    if (!target || !target->isFolder())
        return;
    for (int id : repliedIds(body, "nfrIds")) {
        ResourceNode *node = findResourceNode(source, id);
        if (!node)
            continue;
        // A folder that was never listed shows the node once it is listed; until then
        // the node must not stay where the platform no longer keeps it.
        if (target->isLoaded())
            moveResourceNode(node, target);
        else
            detachResourceNode(node);
    }
    showAgainIfCurrent(source, m_nCurrentPage);
}

// Edits one node at a time: with several marked, the first in row order is taken and the others
// are ignored.
void FormCloudDisk::on_pushButtonModify_clicked()
{
    if (refused(CloudDiskRules::ClassStarted | CloudDiskRules::Converting))
        return;
    const QList<ResourceNode *> marked = markedNodes(false);
    if (marked.isEmpty()) {
        ReplyNotice::show(QStringLiteral("没有选中需要修改的文件或者文件夹！"));
        return;
    }
    if (marked.first()->isFolder())
        editFolder(marked.first());
    else
        editFile(marked.first());
}

// After a change the listing starts again at page 1, while editFile stays on the current page.
void FormCloudDisk::editFolder(ResourceNode *node)
{
    DialogFolderNameModify dialog;
    dialog.setFolder(m_pCurrentFolder, node);
    if (runModal(dialog) == kAccepted)
        showFolder(1);
}

void FormCloudDisk::editFile(ResourceNode *node)
{
    DialogCloudDiskModify dialog;
    dialog.setResource(m_pCurrentFolder, node);
    if (runModal(dialog) != kAccepted)
        return;
    // The edit may have changed the type, and a file that the active filter no longer lists must
    // leave the listing.
    if (!m_strTypeFilter.isEmpty() && !m_strTypeFilter.contains(QString::number(node->nfrType)))
        detachResourceNode(node);
    showFolder(m_nCurrentPage);
}

void FormCloudDisk::on_pushButtonUpload_clicked()
{
    // The one operation here that is allowed while documents are converting.
    if (refused(CloudDiskRules::ClassStarted))
        return;
    DialogCloudDiskUpload dialog;
    dialog.setParentFolder(m_pCurrentFolder);
    // runModal comes first in the condition, because m_pCurrentFolder may be read only if the page
    // survived the dialog.
    if (runModal(dialog) != kAccepted || !dialog.resourceNode() || !m_pCurrentFolder)
        return;
    const int type = dialog.resourceNode()->nfrType;
    // The upload itself is done; a document that the filter hides is just not added to the
    // filtered listing.
    if (!m_strTypeFilter.isEmpty() && !m_strTypeFilter.contains(QString::number(type)))
        return;
    ResourceNode *node = m_store.insert(m_pCurrentFolder, dialog.takeResourceNode(), true);
    if (!node)
        return;
    // Keeps the user's page but never goes below the first: 0 becomes 1, and 3 stays 3.
    m_nCurrentPage = qMax(m_nCurrentPage, 1);
    // Showing the new document's row starts its conversion where the page converts.
    showFolder(m_nCurrentPage, node->nfrName);
}
