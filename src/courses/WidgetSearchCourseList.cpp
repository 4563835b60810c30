/*
 * Turns a search text into platform requests and each accepted reply into table rows. search() and
 * goToPage() set m_currentPage and send through query(), which numbers the request; the reply slot
 * then refills m_totalPages and m_courses, and the paging row and the table are rebuilt from those
 * members. Free-course orders branch off while a reply is being read, and their own replies come
 * back later through slot_reply_bycourse, without touching the table.
 */
#include "courses/WidgetSearchCourseList.h"
#include "ui_WidgetSearchCourseList.h"

#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PagingBar.h"
#include "core/PagingWindow.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "courses/CourseListTable.h"
#include "courses/CourseMembership.h"
#include "courses/WidgetSearchCourseListItem.h"

#include <QButtonGroup>
#include <QJsonArray>

WidgetSearchCourseList::WidgetSearchCourseList(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetSearchCourseList>()),
      m_pageGroup(std::make_unique<QButtonGroup>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    CourseListTable::setUp(ui->tableWidget);
    setStyleSheet(CourseListTable::pageStyle(QStringLiteral("WidgetSearchCourseList")));
    // A plain QWidget subclass paints no style sheet background unless this attribute is set, so
    // the page style set above needs it.
    setAttribute(Qt::WA_StyledBackground);
    CourseListTable::buildPageGroup(this, m_pageGroup.get());
    connect(m_pageGroup.get(), &QButtonGroup::idClicked, this,
            &WidgetSearchCourseList::slot_pushButtonPageNumber_clicked);
    // Stays hidden at first: before a first reply m_totalPages is 0 and there is nothing to page
    // through.
    ui->widgetPageNumber->hide();
}

// Defined here, where the Ui class is complete; unique_ptr could not delete the merely declared
// type of the header.
WidgetSearchCourseList::~WidgetSearchCourseList() = default;

void WidgetSearchCourseList::search(const QString &text)
{
    m_text = text;
    m_currentPage = 1;
    query({{"uiId", QString::number(g_nUserId)},
           {"searchName", text},
           {"page", "1"},
           {"ciStatus", "1"},
           {"rows", QString::number(kCoursesPerPage)}});
}

void WidgetSearchCourseList::queryPage()
{
    query({{"uiId", QString::number(g_nUserId)},
           {"searchName", m_text},
           {"page", QString::number(m_currentPage)},
           {"rows", QString::number(kCoursesPerPage)}});
}

void WidgetSearchCourseList::query(QJsonObject params)
{
    // The lambda keeps its own copy of the number. Two quick searches send requests 1 and 2; when
    // reply 1 comes in, m_request is already 2, so it is dropped whichever order the replies
    // arrive in.
    const int request = ++m_request;
    PlatformRequest("rms", "course", "searchCourseList", params).send(this, [this, request](QJsonObject obj, void *) {
        if (request == m_request)
            slot_search_course_list_reply_finished(obj, nullptr);
    });
}

void WidgetSearchCourseList::slot_search_course_list_reply_finished(QJsonObject obj, void *)
{
    // A failed reply leaves before any member changes, so the rows and the page count shown so far
    // stay.
    if (ReplyNotice::showFailure(obj))
        return;
    const QJsonObject body = obj.value("body").toObject();
    m_totalPages = JsonNumber::toInt(body.value("totalPages"));
    m_courses.clear();
    for (const QJsonValue &value : body.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        if (!CourseListTable::isListed(row))
            continue;
        const CourseInfo course = CourseInfo::fromSearchRow(row);
        // Ordering does not take the course off the page: it is appended below either way, with
        // the membership data the reply gave.
        if (m_freeOrders.shouldOrder(course, g_nUserId))
            orderFreeCourse(course);
        m_courses.append(course);
    }
    updatePageButtons();
    fillCourseList();
}

void WidgetSearchCourseList::orderFreeCourse(const CourseInfo &course)
{
    const int ciId = course.ciId;
    // Recorded before the request leaves, so m_freeOrders knows of the order by the time
    // shouldOrder() is asked about the same course in a later reply.
    m_freeOrders.sent(ciId);
    // The id travels as the void * argument of the reply slot: 57 is widened to a pointer-sized
    // integer and cast, and the slot casts it back to 57. It is no address and must not be
    // dereferenced.
    PlatformRequest("mbs", "orders", "saveOrUpdate",
                    {{"noGoodsId", QString::number(ciId)},
                     {"uiId", QString::number(g_nUserId)},
                     {"ticketId", g_strTicketId},
                     {"noPayType", "2"},
                     {"source", "pc"},
                     {"flag", "1"}})
        .send(this, &WidgetSearchCourseList::slot_reply_bycourse, reinterpret_cast<void *>(static_cast<quintptr>(ciId)));
}

void WidgetSearchCourseList::slot_reply_bycourse(QJsonObject obj, void *order)
{
    // The course ordered rides with the request: a reply names no other course's room.
    const int ciId = static_cast<int>(reinterpret_cast<quintptr>(order));
    const QString failure = PlatformRequest::failureText(obj, QStringLiteral("网络异常，获取用户列表失败！"));
    // answered() stands left of && so that it also hears of failed orders; with the operands
    // swapped, a failure would skip the call.
    if (m_freeOrders.answered(ciId, failure.isEmpty()) && failure.isEmpty())
        CourseMembership::joinRoom(ciId);
    // Told last: the list may be gone with a closed home window after the notice.
    if (!failure.isEmpty())
        ReplyNotice::showShared(failure);
}

void WidgetSearchCourseList::slot_Forward_ShowMark(bool bState)
{
    emit Signal_ShowMask(bState);
}

void WidgetSearchCourseList::updatePageButtons()
{
    PagingBar::show(PagingWindow(m_currentPage, m_totalPages), ui->widgetPageNumber, m_pageGroup.get(),
                    ui->labelPageCount);
}

void WidgetSearchCourseList::clearCourseList()
{
    CourseListTable::clear(ui->tableWidget, this);
}

void WidgetSearchCourseList::fillCourseList()
{
    clearCourseList();
    // Two courses share a table row, rounded up: 5 courses need 3 rows, 8 need 4, none need 0.
    ui->tableWidget->setRowCount((m_courses.size() + 1) / 2);
    for (int k = 0; k < m_courses.size(); ++k) {
        auto *row = new WidgetSearchCourseListItem(m_courses.at(k), this);
        connect(row, &WidgetSearchCourseListItem::Signal_ShowMask, this, &WidgetSearchCourseList::slot_Forward_ShowMark);
        // Fills left to right, then down: k = 3 lands in row 1, column 1.
        ui->tableWidget->setCellWidget(k / 2, k % 2, row);
    }
}

// The page must be stored before queryPage(), which reads it from m_currentPage.
void WidgetSearchCourseList::goToPage(int page)
{
    m_currentPage = page;
    queryPage();
}

void WidgetSearchCourseList::on_pushButtonFirstPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).firstPage());
}

void WidgetSearchCourseList::on_pushButtonPrevPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).previousPage());
}

void WidgetSearchCourseList::on_pushButton_NextPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).nextPage());
}

void WidgetSearchCourseList::on_pushButton_LastPage_clicked()
{
    goToPage(PagingWindow(m_currentPage, m_totalPages).lastPage());
}

void WidgetSearchCourseList::slot_pushButtonPageNumber_clicked(int index)
{
    // The page number is the button's text, not its id: the button of id 2 may read "13", which
    // asks for page 13. An id without a button asks for the current page again.
    const QAbstractButton *button = m_pageGroup->button(index);
    goToPage(button ? button->text().toInt() : m_currentPage);
}
