#pragma once

#include <QString>
#include <QWidget>

// The list of the user's courses under a status and type filter.
class WidgetCourseList : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCourseList(QWidget *parent = nullptr);

    // Keeps the filter and asks for its page 1.
    void setFilter(const QString &status, const QString &type);
    // Asks for page 1 on the first call only.
    void loadOnce();
    void reload();

    QString status() const { return m_status; }
    QString type() const { return m_type; }
    int firstPageRequests() const { return m_nFirstPageRequests; }

signals:
    void signal_update_calendar();

private:
    void requestFirstPage();

    QString m_status;
    QString m_type;
    bool m_isLoaded = false;
    int m_nFirstPageRequests = 0;
};
