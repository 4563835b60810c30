/*
 * Keeps one page of the user's courses in step with the filters, the page number and the platform.
 * Each way of loading ends in query(), which sends the page and, for Filters::Sent, the filter
 * codes; its reply fills m_courses and m_totalPages, then rebuilds the table and the paging row.
 * Page clicks work out a target from m_currentPage and m_totalPages and pass through goToPage(). A
 * deletion reported by a row is handed on as signals without touching the table.
 */
#include "courses/WidgetCourseList.h"
#include "ui_WidgetCourseList.h"

#include "core/HomeWindow.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PagingBar.h"
#include "core/PagingWindow.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "courses/CourseListTable.h"
#include "courses/WidgetCourseListItem.h"

#include <QButtonGroup>
#include <QJsonArray>

WidgetCourseList::WidgetCourseList(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCourseList>()), m_pageGroup(std::make_unique<QButtonGroup>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    CourseListTable::setUp(ui->tableWidget);
    applyStyle();
    CourseListTable::buildPageGroup(this, m_pageGroup.get());
    connect(m_pageGroup.get(), &QButtonGroup::idClicked, this, &WidgetCourseList::slot_pushButtonPageNumber_clicked);
    // No page count is known before the first reply, so the paging row starts hidden.
    ui->widgetPageNumber->hide();
}

// Defaulted here because unique_ptr needs the complete Ui::WidgetCourseList to delete it, and the
// header has just a forward declaration.
WidgetCourseList::~WidgetCourseList() = default;

void WidgetCourseList::applyStyle()
{
    setStyleSheet(CourseListTable::pageStyle(QStringLiteral("WidgetCourseList")));
    setAttribute(Qt::WA_StyledBackground);
}

int WidgetCourseList::typeCodeOf(const QString &text, int current)
{
    if (text == QStringLiteral("全部"))
        return 0;
    if (text == QStringLiteral("教师课程"))
        return 1;
    if (text == QStringLiteral("学生课程"))
        return 2;
    return current;
}

// 0 stands for no filter and makes query() leave the parameter out. Given "已结束" the result is
// CourseEnded whatever the current code is; given "教师课程", a text of typeCodeOf(), it is the
// current code.
int WidgetCourseList::statusCodeOf(const QString &text, int current)
{
    if (text == QStringLiteral("全部"))
        return 0;
    if (text == QStringLiteral("未开始"))
        return CourseNotStarted;
    if (text == QStringLiteral("进行中"))
        return CourseInProgress;
    if (text == QStringLiteral("已结束"))
        return CourseEnded;
    return current;
}

void WidgetCourseList::applyFilterTexts(const QString &status, const QString &type)
{
    m_type = typeCodeOf(type, m_type);
    m_status = statusCodeOf(status, m_status);
}

void WidgetCourseList::setFilter(const QString &status, const QString &type)
{
    applyFilterTexts(status, type);
    query(1, Filters::Sent);
    m_currentPage = 1;
}

void WidgetCourseList::loadOnce()
{
    if (m_isLoaded)
        return;
    // Set before any reply arrives, so a failed first load isn't repeated by loadOnce(); reload()
    // still asks.
    m_isLoaded = true;
    slot_init();
}

void WidgetCourseList::reload()
{
    slot_init();
}

void WidgetCourseList::slot_init()
{
    // The stored filters stay for the next page change, but this page lists everything.
    query(1, Filters::Left);
    m_currentPage = 1;
}

void WidgetCourseList::queryCurrentPage()
{
    query(m_currentPage, Filters::Sent);
}

void WidgetCourseList::query(int page, Filters filters)
{
    QJsonObject params{{"uiId", QString::number(g_nUserId)},
                       {"page", QString::number(page)},
                       {"rows", QString::number(kCoursesPerPage)},
                       {"cjuType", "1,3,4"},
                       {"ciType", "1,2"}};
    if (filters == Filters::Sent && m_type != 0)
        params.insert("type", QString::number(m_type));
    if (filters == Filters::Sent && m_status != 0)
        params.insert("status", QString::number(m_status));
    // The reply handler captures this number: if request 5 is still out when request 6 is sent,
    // the reply to 5 finds m_request at 6 and is dropped.
    const int request = ++m_request;
    PlatformRequest("rms", "course", "queryMyCourseList", params).send(this, [this, request](QJsonObject obj, void *) {
        if (request == m_request)
            slot_query_my_course_list_reply_finished(obj, nullptr);
    });
}

void WidgetCourseList::slot_query_my_course_list_reply_finished(QJsonObject obj, void *)
{
    // A failed reply leaves the rows and the page count of the last good one in place.
    if (ReplyNotice::showFailure(obj))
        return;
    const QJsonObject body = obj.value("body").toObject();
    m_totalPages = JsonNumber::toInt(body.value("totalPages"));
    m_courses.clear();
    for (const QJsonValue &value : body.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        // Rows left out here aren't made up for, so a page can show fewer than kCoursesPerPage
        // courses.
        if (CourseListTable::isListed(row))
            m_courses.append(CourseRecord::fromListRow(row));
    }
    slot_refresh_table_widget();
    updatePageButtons();
}

void WidgetCourseList::slot_refresh_table_widget()
{
    CourseListTable::clear(ui->tableWidget, this);
    // Two courses share a table row, rounded up: 7 courses give 4 rows, and course index 6 lands
    // in row 3, column 0, with column 1 empty.
    ui->tableWidget->setRowCount((m_courses.size() + 1) / 2);
    for (int i = 0; i < m_courses.size(); ++i) {
        auto *row = new WidgetCourseListItem;
        connect(row, &WidgetCourseListItem::signal_modify_course_complete, this,
                &WidgetCourseList::slot_remove_deleted_course);
        if (g_pHomePage)
            connect(row, &WidgetCourseListItem::signal_SubMark, g_pHomePage, &HomeWindow::slot_ShowMarkDialog_clicked);
        row->setCourseInfo(m_courses.at(i));
        ui->tableWidget->setCellWidget(i / 2, i % 2, row);
    }
}

void WidgetCourseList::updatePageButtons()
{
    PagingBar::show(PagingWindow(m_currentPage, m_totalPages), ui->widgetPageNumber, m_pageGroup.get(),
                    ui->labelPageCount);
}

void WidgetCourseList::slot_remove_deleted_course(int ciId)
{
    emit signal_course_deleted(ciId);
    emit signal_update_calendar();
}

void WidgetCourseList::goToPage(int page)
{
    m_currentPage = page;
    queryCurrentPage();
}

void WidgetCourseList::on_pushButtonFirstPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).firstPage());
}

void WidgetCourseList::on_pushButtonPrevPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).previousPage());
}

void WidgetCourseList::on_pushButton_NextPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).nextPage());
}

void WidgetCourseList::on_pushButton_LastPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).lastPage());
}

void WidgetCourseList::slot_pushButtonPageNumber_clicked(int index)
{
    // The id is the button's place in the row, not a page; the page is the number the button
    // shows. Without a button of that id the current page is asked for again.
    const QAbstractButton *button = m_pageGroup->button(index);
    goToPage(button ? button->text().toInt() : m_currentPage);
}
