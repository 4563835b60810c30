/*
 * Shows one gift with its price at once and its picture later. initData writes the price and asks
 * StoredPicture for the picture, whose signal then leads to slot_GetIconImg. The frame is
 * independent of this data: setNormal redraws it by replacing the style sheet.
 */
#include "payments/WidgetGiftListItem.h"
#include "ui_WidgetGiftListItem.h"

#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/StoredPicture.h"

WidgetGiftListItem::WidgetGiftListItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetGiftListItem>()), m_picture(new StoredPicture(this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    ui->labelIcon->setStyleSheet(QStringLiteral("border:none;"));
    const QString priceStyle = QStringLiteral("font:12px \"黑体\";color:rgb(102,102,102);border:none;");
    ui->labelPrice->setStyleSheet(priceStyle);
    ui->label->setStyleSheet(priceStyle);
    // Gives a new cell the grey frame before it is first shown.
    setNormal(true);
    connect(m_picture, &StoredPicture::signal_picture, this,
            [this](const QPixmap &picture) { slot_GetIconImg(picture, nullptr); });
}

WidgetGiftListItem::~WidgetGiftListItem() = default;

void WidgetGiftListItem::initData(int index, const QString &picturePath, double price)
{
    m_nIndex = index;
    m_strPicturePath = picturePath;
    ui->labelPrice->setText(Money::amountText(price));
    m_picture->fetch(picturePath);
}

void WidgetGiftListItem::setNormal(bool isNormal)
{
    const QString border = isNormal ? QStringLiteral("rgb(234,234,234)") : QStringLiteral("rgb(246,152,40)");
    // The object name in the selector keeps the border on this one widget; a bare QWidget rule
    // would frame its children too.
    ui->widgetGift->setStyleSheet(
        QStringLiteral("QWidget#widgetGift{border:1px solid %1;border-radius:4px;}").arg(border));
}

void WidgetGiftListItem::slot_GetIconImg(QPixmap pix, void *)
{
    // A null picture leaves the label as it was.
    if (pix.isNull())
        return;
    ui->labelIcon->setPixmap(pix.scaled(ui->labelIcon->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void WidgetGiftListItem::setCheckState(int, bool)
{
}
