/*
 * Turns a list of lessons into numbered rows and the user's pick into the result of a modal
 * dialog. The constructor prepares an empty, frameless window; setLessons fills the list and only
 * then lets a choice accept the dialog; the caller reads currentRow afterwards. Rows are appended
 * and the choice is connected in setLessons, so it is to be called once per dialog.
 */
#include "courses/DialogSelectLesson.h"
#include "ui_DialogSelectLesson.h"

#include "core/FilterDrag.h"
#include "core/OutsideText.h"
#include "courses/WidgetSelectLessonItem.h"

DialogSelectLesson::DialogSelectLesson(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSelectLesson>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // The window itself paints nothing, so the area outside the rounded corners of the two styled
    // parts stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widgetTop->installEventFilter(new FilterDrag(this));
    ui->widgetTop->setStyleSheet(QStringLiteral(
        "QWidget#widgetTop{background:#333333;border-top-left-radius:10px;border-top-right-radius:10px;}"));
    ui->pushButtonClose->setStyleSheet(
        QStringLiteral("QPushButton{font:bold 16pt \"宋体\";color:white;border:none;background:transparent;}"));
    ui->LabelTitle->setStyleSheet(QStringLiteral("font:16px \"黑体\";color:white;"));
    ui->widget->setStyleSheet(QStringLiteral(
        "QWidget#widget{background:#ffffff;border-bottom-left-radius:10px;border-bottom-right-radius:10px;}"));
    ui->listWidget->setStyleSheet(QStringLiteral(
        "QListWidget{border:none;background:transparent;}"
        "QListWidget::item{font:12px \"黑体\";border:none;background:#F2F2F2;}"
        "QListWidget::item:hover, QListWidget::item:selected{background:#2D9DFF;}"));
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

DialogSelectLesson::~DialogSelectLesson() = default;

void DialogSelectLesson::setLessons(const QList<CoursePeriodInfo> &lessons)
{
    if (lessons.isEmpty())
        return;
    int number = 0;
    for (const CoursePeriodInfo &lesson : lessons) {
        auto *row = new WidgetSelectLessonItem(this);
        row->setLesson(++number, lesson.cpiName);
        auto *item = new QListWidgetItem(ui->listWidget);
        // setItemWidget does not size the item: without this hint the row would be squeezed into
        // the height of an empty text line.
        item->setSizeHint(row->size());
        ui->listWidget->setItemWidget(item, row);
    }
    // No row is current until the user picks one: without this, the list's first focus
    // would make row 0 current and so choose it.
    ui->listWidget->setCurrentIndex(QModelIndex());
    // Connected only now: filling the list must not count as a choice.
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &QDialog::accept);
}

int DialogSelectLesson::currentRow() const
{
    // Counts from 0 while the rows show numbers from 1: the row labelled 3 gives 2. It is -1 as
    // long as nothing was picked.
    return ui->listWidget->currentRow();
}

void DialogSelectLesson::slot_SelfLogin()
{
    reject();
}
