/*
 * Fills a cloud-disk row from a resource node and turns clicks on it into signals or a conversion.
 * setResourceNode stores the node and the course, puts the row back to a bare state and lets
 * setActions switch on what the node's type offers. The caption of the convert-or-share button is
 * also its state: setActions writes it and startTransformShare reads it back to choose between
 * converting and sharing. The node is only pointed at, so it has to live as long as the row shows
 * it.
 */
#include "clouddisk/WidgetCloudResourceItem.h"

#include "ui_WidgetCloudResourceItem.h"

#include "core/OutsideText.h"

#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"

#include <QPixmap>

namespace {

const QString kDash = QStringLiteral("—");

const char *const kWidgetCloudResourceItemStyle = R"(
QPushButton#pushButtonName { font: 10pt "微软雅黑"; color: rgb(68, 68, 68); text-align: left; border: none; background: transparent; }
QPushButton#pushButtonName:enabled:hover { color: #2D9DFF; }
QProgressBar { background: white; border: 1px solid rgb(234, 234, 234); }
QProgressBar::chunk { background: rgb(0, 200, 255); }
QLabel#labelProgress, QLabel#labelDateTime { font: 10pt "微软雅黑"; color: rgb(68, 68, 68); }
QLabel#labelPrice, QLabel#labelSize { color: rgb(68, 68, 68); }
QPushButton#pushButtonTransformShare, QPushButton#pushButtonShow {
    color: rgb(45, 157, 255); border: 1px solid rgb(45, 157, 255); border-radius: 4px; background: white; }
QPushButton#pushButtonTransformShare:hover, QPushButton#pushButtonShow:hover { color: white; background: #2D9DFF; }
)";

} // namespace

WidgetCloudResourceItem::WidgetCloudResourceItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCloudResourceItem>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
}

// Defined here, where the ui header is included: the unique_ptr needs the complete Ui type to
// delete it.
WidgetCloudResourceItem::~WidgetCloudResourceItem() = default;

void WidgetCloudResourceItem::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kWidgetCloudResourceItemStyle));
    // startConversion brings these two back; a row that converts nothing keeps them hidden.
    ui->progressBar->hide();
    ui->labelProgress->hide();
}

void WidgetCloudResourceItem::setResourceNode(ResourceNode *node, int roomId, bool allowConvert, bool allowShare,
                                              bool allowPlay)
{
    if (!node)
        return;
    m_pNode = node;
    m_nRoomId = roomId;
    ui->checkBox->setChecked(false);
    ui->labelIcon->setPixmap(QPixmap(resourceIconL(node)));
    // Rows are filled again with other nodes, and setActions mostly switches things on. Without
    // this reset a folder shown after a picture would keep the picture's buttons.
    ui->pushButtonShow->hide();
    ui->pushButtonTransformShare->hide();
    ui->labelProgress->hide();
    ui->progressBar->hide();
    ui->pushButtonName->setEnabled(false);
    ui->pushButtonName->setElidedText(node->nfrName, ui->pushButtonName->width());
    const bool isFolder = node->isFolder();
    ui->labelPrice->setText(isFolder ? kDash : resourcePriceText(node->nfrPrice));
    ui->labelSize->setText(isFolder || node->nfrType == ResourcePlatformVideo ? kDash : resourceSizeText(node->nfrSize));
    // Needs m_pNode and m_nRoomId set and the buttons already hidden, so it cannot move further
    // up.
    setActions(allowConvert, allowShare, allowPlay);
    ui->labelDateTime->setText(node->updateTime);
}

void WidgetCloudResourceItem::setActions(bool allowConvert, bool allowShare, bool allowPlay)
{
    QPushButton *show = ui->pushButtonShow;
    QPushButton *transformShare = ui->pushButtonTransformShare;
    // Folders and documents return from their own case; pictures, audio and video break out to the
    // common share button below. An unknown type returns with both buttons still hidden.
    switch (m_pNode->nfrType) {
    case ResourceFolder:
        ui->pushButtonName->setEnabled(true);
        return;
    case ResourcePresentation:
    case ResourceText:
    case ResourcePdf: {
        show->setText(QStringLiteral("下载"));
        show->show();
        // Looked up for the current course: a document with an entry for course 5 but none for
        // course 7 offers "转换" in course 7.
        const bool isConverted = findEntryById(m_pNode, m_nRoomId) != nullptr;
        transformShare->setText(isConverted ? QStringLiteral("共享") : QStringLiteral("转换"));
        transformShare->setVisible(isConverted ? allowShare : allowConvert);
        return;
    }
    case ResourcePicture:
        show->setText(QStringLiteral("观看"));
        show->show();
        break;
    case ResourceAudio:
        show->setText(QStringLiteral("收听"));
        show->setVisible(allowPlay);
        break;
    case ResourceVideo:
    case ResourcePlatformVideo:
        show->setText(QStringLiteral("观看"));
        show->setVisible(allowPlay);
        break;
    default:
        return;
    }
    transformShare->setText(QStringLiteral("共享"));
    transformShare->setVisible(allowShare);
}

QString WidgetCloudResourceItem::nodeName() const
{
    return m_pNode ? m_pNode->nfrName : QString();
}

bool WidgetCloudResourceItem::isChecked() const
{
    return ui->checkBox->isChecked();
}

void WidgetCloudResourceItem::setChecked(bool checked)
{
    ui->checkBox->setChecked(checked);
}

void WidgetCloudResourceItem::startTransformShare()
{
    // The texts compared here must stay equal to those written by setActions and offerRetry; a
    // caption changed in one place only would make the click do nothing.
    const QString caption = ui->pushButtonTransformShare->text();
    if (caption == QStringLiteral("转换") || caption == QStringLiteral("重试"))
        startConversion();
    else if (caption == QStringLiteral("共享") && m_pNode)
        emit signal_share_clicked(m_pNode);
}

void WidgetCloudResourceItem::on_pushButtonName_clicked()
{
    // setActions enables the name button for folders only; the check also covers a row that has no
    // node yet.
    if (m_pNode && m_pNode->isFolder())
        emit signal_folder_name_clicked(m_pNode);
}

void WidgetCloudResourceItem::on_pushButtonShow_clicked()
{
    emit signal_file_name_clicked(m_pNode);
}

void WidgetCloudResourceItem::on_pushButtonTransformShare_clicked()
{
    startTransformShare();
}
