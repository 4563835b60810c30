/*
 * Builds the label text of one lesson row and changes its colour while the mouse is over it.
 */
#include "courses/WidgetSelectLessonItem.h"
#include "ui_WidgetSelectLessonItem.h"

#include "core/OutsideText.h"

WidgetSelectLessonItem::WidgetSelectLessonItem(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetSelectLessonItem>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Has Qt repaint the row when the mouse enters or leaves, for the :hover colours below.
    setAttribute(Qt::WA_Hover);
    setStyleSheet(QStringLiteral("QWidget{font:12px \"黑体\";color:#666666;border:none;}"
                                 "QWidget:hover, QLabel:hover{color:#ffffff;}"));
}

WidgetSelectLessonItem::~WidgetSelectLessonItem() = default;

void WidgetSelectLessonItem::setLesson(int number, const QString &cpiName)
{
    // setLesson(3, "X") shows "第3节课--X".
    ui->labelName->setText(QStringLiteral("第") + QString::number(number) + QStringLiteral("节课--") + cpiName);
}
