#pragma once

#include <QJsonObject>
#include <QWidget>

class QLineEdit;

// The course creation and editing page.
class WidgetCreateRevise : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCreateRevise(QWidget *parent = nullptr);

    // Clears the creation form.
    void resetForm();
    QString courseName() const;

signals:
    void signal_PButtonCancel_clicked();
    void signal_AddCourse(QJsonObject obj);

private:
    QLineEdit *m_name;   // child
};
