#pragma once

#include "clouddisk/ResourceNode.h"

#include <QDialog>
#include <QVector>

#include <memory>

namespace Ui {
class DialogSelectCourse;
}

// Asks to which of the user's courses the marked cloud-disk resources are authorised.
// Makes no request: the page hands it its course list and reads back the position of
// the chosen course once the dialog was accepted.
class DialogSelectCourse : public QDialog
{
    Q_OBJECT
public:
    explicit DialogSelectCourse(QWidget *parent = nullptr);
    ~DialogSelectCourse() override;

    // One entry per course, in order, named by `ciName`.
    void setCourses(const QVector<CourseRootItem> &courses);
    // The position of the chosen course in the list given to setCourses.
    int selectedCourseIndex() const { return m_nSelectedIndex; }

private slots:
    void on_pushButtonConfirm_clicked();
    void on_comboBox_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::DialogSelectCourse> ui;
    int m_nSelectedIndex = 0;
};
