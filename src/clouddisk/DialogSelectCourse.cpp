/*
 * Lets the user pick one course from a drop-down list and remembers its position. setCourses()
 * fills the list in the order given, and the combo box reports each change of selection to the
 * slot that keeps m_nSelectedIndex. Confirming merely accepts, since the index is already up to
 * date by then.
 */
#include "clouddisk/DialogSelectCourse.h"

#include "ui_DialogSelectCourse.h"

#include "core/OutsideText.h"

#include "clouddisk/CloudDialogFrame.h"

#include <QListView>

namespace {

const char *const kDialogSelectCourseStyle = R"(
QDialog#DialogSelectCourse { background: transparent; border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
QWidget#widgetTop { background: rgb(36, 36, 36); border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel#LabelTitle { color: white; font: 12pt "黑体"; }
QPushButton#pushButtonClose { color: white; font: bold 16pt "宋体"; border: none; background: transparent; }
QWidget#widget { background: white; }
QWidget#widgetBottom { background: white; border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }
QComboBox#comboBox { border: 1px solid rgb(155, 155, 155); font: 16px "黑体"; color: rgb(55, 55, 55); padding-left: 8px; }
QComboBox#comboBox::drop-down { width: 25px; border: none; }
QComboBox#comboBox::down-arrow { image: url(:/res/login/账户下拉.png); }
QComboBox#comboBox QAbstractItemView { background: white; selection-color: white; selection-background-color: rgb(0, 200, 255); }
QComboBox#comboBox QAbstractItemView::item { height: 36px; }
QPushButton#pushButtonCancel { font: 14pt "黑体"; color: rgb(153, 153, 153); background: rgb(245, 245, 245); border-radius: 3px; }
QPushButton#pushButtonConfirm { font: 14pt "黑体"; color: white; background: #02C7FE; border-radius: 5px; }
QPushButton#pushButtonConfirm:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
)";

} // namespace

DialogSelectCourse::DialogSelectCourse(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogSelectCourse>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setStyleSheet(QString::fromUtf8(kDialogSelectCourseStyle));
    prepareCloudDialog(*this, ui->pushButtonClose, ui->pushButtonCancel, ui->widgetTop);
    // A plain list view, so the style sheet's item height applies.
    ui->comboBox->setView(new QListView(ui->comboBox));
}

DialogSelectCourse::~DialogSelectCourse() = default;

// Appends without clearing, so positions match `courses` only when the list was empty before: of
// three courses, the last has index 2. Adding the first item to an empty combo box selects it,
// which stores index 0 before the user touches anything; an empty vector leaves the stored index
// alone.
void DialogSelectCourse::setCourses(const QVector<CourseRootItem> &courses)
{
    for (const CourseRootItem &course : courses)
        ui->comboBox->addItem(course.ciName);
}

void DialogSelectCourse::on_pushButtonConfirm_clicked()
{
    accept();
}

// Also runs for changes made by code, and receives -1 when the combo box has no selection.
void DialogSelectCourse::on_comboBox_currentIndexChanged(int index)
{
    m_nSelectedIndex = index;
}
