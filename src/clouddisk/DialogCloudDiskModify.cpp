/*
 * Edits the name, description and price of one file of the cloud disk. setResource() must run
 * before the dialog is shown: it fills the form and keeps the two nodes the later steps work on.
 * Confirming puts the typed values through CloudDiskRules, and if no problem comes back sends them
 * to the platform; the reply slot then writes the saved row into the node and closes the dialog.
 * The extension is cut off for display and put back on sending, so the form cannot change it.
 */
#include "clouddisk/DialogCloudDiskModify.h"

#include "ui_DialogCloudDiskModify.h"

#include "clouddisk/CloudDialogFrame.h"
#include "core/HintLines.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "clouddisk/CloudDiskRules.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceTree.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformRequest.h"

namespace {

constexpr int kMaxDescriptionLength = 100;

const char *const kDialogCloudDiskModifyStyle = R"(
QLabel#label_6, QLabel#labelTips { color: #999999; }
)";

} // namespace

DialogCloudDiskModify::DialogCloudDiskModify(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogCloudDiskModify>())
{
    // Creates the widgets that the calls below receive, and connects the on_<widget>_<signal>
    // slots by name, so a renamed widget or slot loses its connection without a compile error.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    HintLines::breakAtMark(ui->labelTips);
    prepareCloudDialog(*this, ui->pushButtonClose, ui->pushButtonCancel, ui->widgetTop);
}

DialogCloudDiskModify::~DialogCloudDiskModify() = default;

void DialogCloudDiskModify::applyStyle()
{
    setStyleSheet(cloudFormDialogStyle() + QString::fromUtf8(kDialogCloudDiskModifyStyle));
}

void DialogCloudDiskModify::setResource(ResourceNode *folder, ResourceNode *node)
{
    m_pParentFolder = folder;
    m_pResourceNode = node;
    if (!node)
        return;
    m_strFileName = node->nfrName;
    // Splits at the last dot: "plan.v2.pptx" is shown as "plan.v2", and extension() later gives
    // back ".pptx". A name without a dot is shown whole and has an empty extension.
    const int dot = m_strFileName.lastIndexOf(QLatin1Char('.'));
    ui->lineEditName->setText(dot < 0 ? m_strFileName : m_strFileName.left(dot));
    ui->plainTextEditDescription->setPlainText(node->nfrDesc);
    ui->lineEditPrice->setText(Money::amountText(node->nfrPrice));
}

QString DialogCloudDiskModify::extension() const
{
    const int dot = m_strFileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : m_strFileName.mid(dot);
}

void DialogCloudDiskModify::on_plainTextEditDescription_textChanged()
{
    const QString text = ui->plainTextEditDescription->toPlainText();
    // setPlainText() raises textChanged again, so this slot is entered a second time; the text
    // then has exactly 100 characters and the recursion ends.
    if (text.size() > kMaxDescriptionLength)
        ui->plainTextEditDescription->setPlainText(text.left(kMaxDescriptionLength));
}

void DialogCloudDiskModify::on_pushButtonConfirm_clicked()
{
    if (!m_pResourceNode)
        return;
    const QString typedName = ui->lineEditName->text();
    const QString description = ui->plainTextEditDescription->toPlainText();
    const QString price = ui->lineEditPrice->text();
    const QString problem =
        CloudDiskRules::editProblem(m_pParentFolder, m_pResourceNode, typedName, extension(), description, price);
    if (!problem.isEmpty()) {
        ReplyNotice::show(problem);
        return;
    }
    PlatformRequest("fms", "fileResource", "saveOrUpdate",
                    {{"nfrName", (typedName + extension()).trimmed()},
                     {"nfrId", QString::number(m_pResourceNode->nfrId)},
                     {"nfrDesc", description},
                     {"nfrPrice", price.trimmed()},
                     {"flag", "2"}})
        .send(this, &DialogCloudDiskModify::slot_request_submit_resource_reply_finished);
}

// Every answer ends the dialog; the page lists the folder again, changed or not.
void DialogCloudDiskModify::slot_request_submit_resource_reply_finished(QJsonObject obj, void *)
{
    // The values go into the node before it is reinserted, since its sorted place can depend on
    // them. After a failure the node keeps its old values.
    if (m_pResourceNode && !ReplyNotice::showFailure(obj, QStringLiteral("请求失败！"))) {
        ResourceRowReader::applySaved(*m_pResourceNode, obj.value("body").toObject(), g_strFdfsServer);
        reinsertResourceNode(m_pParentFolder, m_pResourceNode);
    }
    accept();
}

void DialogCloudDiskModify::slot_SelfLogin()
{
    emit signal_SelfLogin();
    reject();
}
