#pragma once

#include <QJsonObject>
#include <QString>

class QButtonGroup;
class QTableWidget;
class QWidget;

// What the two course list pages (the user's courses, the course search) share: a
// table of two columns of rows over the paging row, the rule of which rows of a reply
// are listed, and the rebuild that keeps a row alive while its dialog runs.
namespace CourseListTable {

constexpr int kColumnWidth = 580;
constexpr int kRowHeight = 131;

// The table: no headers, frame, grid, editing, selection or focus.
void setUp(QTableWidget *table);
// The numbered page buttons pushButton_1page … pushButton_10page of `page` under the
// ids 0 … 9.
void buildPageGroup(QWidget *page, QButtonGroup *group);
// The page's style sheet; `pageClass` names the page's class.
QString pageStyle(const QString &pageClass);

// A reply row is listed unless the user only applied to the course (cjuType 2) or the
// course is of type 3.
bool isListed(const QJsonObject &row);

// Takes every row out of the table and empties it; a row whose dialog or class entry
// runs goes to `keeper` and is deleted once that has returned.
void clear(QTableWidget *table, QWidget *keeper);

} // namespace CourseListTable
