/*
 * Renames one folder of the cloud disk. setFolder() hands over the folder and its parent before
 * the dialog runs; OK has CloudDiskRules check the typed name and sends it to the platform. The
 * folder travels with the request as context, and the reply slot writes the name and time from the
 * answer into that same node. The nodes belong to the opener and must outlive the request.
 */
#include "clouddisk/DialogFolderNameModify.h"

#include "ui_DialogFolderNameModify.h"

#include "clouddisk/CloudDialogFrame.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "core/PlatformRequest.h"
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/ResourceNode.h"
#include "core/LoginState.h"

namespace {

const char *const kDialogFolderNameModifyStyle = R"(
QWidget#WidgetTop { background: #333333; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel#LabelTitle { color: white; font: 12pt "黑体"; }
QPushButton#PButtonClose { color: white; font: bold 16pt "宋体"; border: none; background: transparent; }
QWidget#widgetBody { background: rgb(245, 245, 245); }
QWidget#WidgetBottom { background: rgb(245, 245, 245); border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
QLineEdit#lineEditFolderName { border: 1px solid #2D9DFF; border-radius: 2px; background: white; }
QPushButton#PButtonCancel { color: white; background: #999999; border-radius: 4px; }
QPushButton#PButtonOk { color: white; background: #02C7FE; border-radius: 4px; }
QPushButton#PButtonOk:disabled { background: #666666; }
)";

} // namespace

DialogFolderNameModify::DialogFolderNameModify(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogFolderNameModify>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    // No drag bar: the small window stays where it opened.
    prepareCloudDialog(*this, ui->PButtonClose, ui->PButtonCancel, nullptr);
}

DialogFolderNameModify::~DialogFolderNameModify() = default;

void DialogFolderNameModify::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kDialogFolderNameModifyStyle));
}

// Stores the pointers and does not put the present name into the edit field.
void DialogFolderNameModify::setFolder(ResourceNode *parentFolder, ResourceNode *folder)
{
    m_pParentFolder = parentFolder;
    m_pFolderNode = folder;
}

void DialogFolderNameModify::on_PButtonOk_clicked()
{
    // Kept in a variable because it serves twice: folderNameProblem() receives it as the text to
    // return for a short name, and the comparison below recognises that case by it.
    const QString tooShort = QStringLiteral("文件夹名不能小于2位！");
    const QString typed = ui->lineEditFolderName->text();
    const QString problem =
        CloudDiskRules::folderNameProblem(m_pParentFolder, typed, tooShort, QStringLiteral("文件夹名称非法，请检查！"));
    if (!problem.isEmpty()) {
        ReplyNotice::show(problem);
        // A name that is too short is wiped for a fresh start; after other problems the typed text
        // stays, so the user can correct it.
        if (problem == tooShort)
            ui->lineEditFolderName->clear();
        return;
    }
    PlatformRequest("fms", "fileResource", "saveOrUpdate",
                    {{"uiId", QString::number(g_nUserId)},
                     {"nfrId", QString::number(m_pFolderNode ? m_pFolderNode->nfrId : 0)},
                     {"nfrName", typed.trimmed()},
                     {"nfrType", "1"},
                     {"nrfParentId", QString::number(m_pParentFolder ? m_pParentFolder->nfrId : 0)},
                     {"isGrant", "1"},
                     {"flag", "2"}})
        .send(this, &DialogFolderNameModify::slot_modify_folder_reply_finished, m_pFolderNode);
}

// Every answer ends the dialog; the page lists the folder again, renamed or not.
void DialogFolderNameModify::slot_modify_folder_reply_finished(QJsonObject obj, void *node)
{
    auto *folder = static_cast<ResourceNode *>(node);
    if (!folder)
        return;
    // The name is taken from the answer and not from the edit field, so the node shows what the
    // platform stored. On failure both values stay as they were.
    if (!ReplyNotice::showFailure(obj)) {
        const QJsonObject body = obj.value("body").toObject();
        folder->updateTime = body.value("updateTime").toString();
        folder->nfrName = body.value("nfrName").toString();
    }
    accept();
}

// Closes as cancelled and, unlike the edit and upload dialogs, emits no signal of its own.
void DialogFolderNameModify::slot_SelfLogin()
{
    reject();
}
