/*
 * Gives the course list pages one table look, one filter and one way to empty the table. setUp and
 * buildPageGroup prepare widgets the page has already created, isListed filters reply rows, and
 * clear empties the table before a rebuild. Nothing is stored here: the functions work only on
 * what is passed in.
 */
#include "courses/CourseListTable.h"

#include "core/JsonNumber.h"
#include "core/PagingWindow.h"
#include "core/RowKeeper.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace CourseListTable {

namespace {

constexpr int kAppliedJoinType = 2;
constexpr int kUnlistedCourseType = 3;

} // namespace

void setUp(QTableWidget *table)
{
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Hidden headers still decide the section sizes, so column width and row height are set
    // through them.
    table->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
}

void buildPageGroup(QWidget *page, QButtonGroup *group)
{
    group->setExclusive(true);
    // Ids count from 0 and names from 1, so id 4 is pushButton_5page; the buttons must already
    // exist below the page.
    for (int id = 0; id < PagingWindow::kButtonCount; ++id)
        group->addButton(page->findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(id + 1)), id);
}

QString pageStyle(const QString &pageClass)
{
    // The text is joined straight to the first brace, so it has to be a complete selector; it
    // governs that first block only.
    return pageClass + QStringLiteral(
        "{background:#f5f5f5;padding-top:40px;padding-left:20px;}"
        "QTableWidget{padding-top:40px;padding-left:20px;background:#f5f5f5;border:none;}"
        "QTableWidget::item:selected{background:#f5f5f5;border:none;}"
        "QWidget#widgetPageNumber{background:#f5f5f5;}"
        "QWidget#widgetPageNumber QPushButton{color:#666666;border:1px solid #e9e9e9;background:#ffffff;"
        "border-radius:5px;font:14px \"黑体\";}"
        "QWidget#widgetPageNumber QPushButton:checked{color:white;background:#0097F0;border:none;}"
        "QLabel#label_13{font:10pt \"黑体\";color:rgb(155,155,155);}"
        "QLabel#labelPageCount, QLabel#label_16{color:rgb(102,102,102);font:14px \"黑体\";}");
}

bool isListed(const QJsonObject &row)
{
    // Either match hides the row: cjuType 1 with ciType 3 is left out, and so is cjuType 2 with
    // whatever ciType.
    return JsonNumber::toInt(row.value("cjuType")) != kAppliedJoinType
        && JsonNumber::toInt(row.value("ciType")) != kUnlistedCourseType;
}

void clear(QTableWidget *table, QWidget *keeper)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QWidget *widget = table->cellWidget(row, column);
            if (!widget)
                continue;
            // Taken out of the view first, so the view's clear() lets go of nothing alive.
            table->removeCellWidget(row, column);
            RowKeeper::retire(widget, keeper);
        }
    }
    // QTableWidget::clear() keeps the table's dimensions, so the rows need their own reset; the
    // columns stay for the next fill.
    table->clear();
    table->setRowCount(0);
}

} // namespace CourseListTable
