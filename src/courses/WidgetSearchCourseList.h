#pragma once

#include <QString>
#include <QWidget>

// The course page's own search results.
class WidgetSearchCourseList : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetSearchCourseList(QWidget *parent = nullptr);

    // Asks for page 1 of the courses whose name or teacher matches.
    void search(const QString &text);
    QString searchText() const { return m_text; }

signals:
    void Signal_ShowMask(bool bState);

private:
    QString m_text;
};
