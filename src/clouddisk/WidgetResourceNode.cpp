/*
 * Fills one grid cell from a node: setNode keeps the borrowed pointer and takes the type picture
 * and elided name from it at that moment.
 */
#include "clouddisk/WidgetResourceNode.h"

#include "ui_WidgetResourceNode.h"

#include "core/OutsideText.h"

#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"

#include <QPixmap>

WidgetResourceNode::WidgetResourceNode(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetResourceNode>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(QStringLiteral("QLabel { background: transparent; } QLabel#labelText { font: 9pt \"黑体\"; }"));
}

WidgetResourceNode::~WidgetResourceNode() = default;

void WidgetResourceNode::setNode(ResourceNode *node)
{
    m_pNode = node;
    // Null only resets the stored pointer; the picture and name already on the cell stay.
    if (!node)
        return;
    ui->labelIcon->setPixmap(QPixmap(resourceIconXL(node)));
    ui->labelText->setText(node->nfrName);
    ui->labelText->setElidedText(ui->labelText->text(), ui->labelText->width());
}
