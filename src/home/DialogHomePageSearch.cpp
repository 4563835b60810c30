// The two searches of the answer area, users and courses, paged by the platform.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "core/CourseInfo.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "courses/WidgetCourse.h"
#include "home/AnswerRowList.h"
#include "home/HomeRecords.h"
#include "social/WidgetSearchFriend.h"

#include <QJsonArray>

namespace {

constexpr int kRowHeight = AnswerRowList::kRowHeight;   // every row of the user results
constexpr int kCourseCardHeight = 140;  // a course card of the course results
constexpr int kMoreButtonHeight = 20;   // the "more" button under the results
// Sent as "rows" with every page request, for users and courses alike.
constexpr int kSearchPageRows = 10;

} // namespace

// Relies on the "more" button staying the last item, which addSearchResult maintains.
void DialogHomePage::clearResults(QLayout *layout)
{
    // Every item but the last, the "more" button, is a result.
    while (layout->count() > 1) {
        // takeAt() hands over the item, and deleting an item does not delete its widget, so both
        // are deleted here.
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

// Fills both descriptions by position, so the values must keep the order of the fields in Search.
// It copies widget pointers out of ui, which therefore has to be set up first. The shared search
// code below then works on either description without knowing which one it has.
void DialogHomePage::initSearches()
{
    m_userSearch = {"aas", "user", "findUserByNameOrPhone", "nickName", "nickName",
                    &DialogHomePage::slot_UsersFind_reply, &DialogHomePage::slot_PButtonMoreFriends_reply_finished,
                    ui->SWAPageFriend, ui->VLayoutSearchFriend, ui->SAWContentsSearchFriend, kRowHeight,
                    ui->PButtonMoreFriends, QStringLiteral("查找……"), QStringLiteral("更多朋友……"), SearchPaging()};
    m_courseSearch = {"rms", "course", "searchCourseList", "searchName", "nickName",
                      &DialogHomePage::slot_CoursesFind_reply, &DialogHomePage::slot_PButtonMoreCourses_reply,
                      ui->SWAPageCourse, ui->VLayoutSearchCourse, ui->SAWContentsSearchCourse, kCourseCardHeight,
                      ui->PButtonMoreCourses, QStringLiteral("教室查找……"), QStringLiteral("更多课程……"), SearchPaging()};
}

void DialogHomePage::slot_PButtonAnswerFind_clicked()
{
    // With neither tab checked there is no telling which search is meant, so nothing happens.
    if (!ui->PButtonGoodFriend->isChecked() && !ui->PButtonAnswerCourse->isChecked())
        return;
    Search &search = ui->PButtonGoodFriend->isChecked() ? m_userSearch : m_courseSearch;
    // Stays disabled until acceptSearchReply sees the first page's reply, successful or not.
    ui->PButtonAnswerFind->setEnabled(false);
    // Must come before requestSearchPage, which sends the generation of the search begun here
    // along with the request.
    search.paging.begin(ui->LEditAnswerFind->text().trimmed());
    ui->SWidgetAnswer->setCurrentWidget(search.resultsPage);
    clearResults(search.results);
    search.resultsContents->setFixedHeight(kMoreButtonHeight);
    search.moreButton->setText(search.startText);
    requestSearchPage(search, 1);
}

void DialogHomePage::requestSearchPage(Search &search, int page)
{
    QJsonObject params{{"page", QString::number(page)}, {"rows", QString::number(kSearchPageRows)},
                       {"uiId", QString::number(g_nUserId)}};
    // An empty text is left out of the request altogether. The first page and the later ones have
    // separate parameter names, which differ for courses and are the same for users.
    if (!search.paging.text().isEmpty())
        params.insert(page == 1 ? search.textParam : search.laterTextParam, search.paging.text());
    // The generation number travels in the pointer-sized user data and comes back with the reply.
    // It is never an address and must not be dereferenced.
    PlatformRequest(search.pathWord, search.service, search.method, params)
        .send(this, page == 1 ? search.firstPageReply : search.nextPageReply,
              reinterpret_cast<void *>(static_cast<quintptr>(search.paging.generation())));
}

void DialogHomePage::requestNextSearchPage(Search &search)
{
    // One page at a time is on its way, and none after the last.
    const int page = search.paging.nextPage();
    if (page > 0)
        requestSearchPage(search, page);
}

// Gate for all four search replies: true means that the body may be added to the results. If
// search 3 begins while a reply to search 2 is still on its way, that reply is dropped without a
// notice and without enabling the find button.
bool DialogHomePage::acceptSearchReply(Search &search, void *generation, const QJsonObject &obj,
                                       const QString &networkFailure)
{
    // A reply of an earlier search is late: the rows it would add belong to no search shown.
    if (!search.paging.accept(static_cast<int>(reinterpret_cast<quintptr>(generation))))
        return false;
    // No page shown yet means that this is the first page's reply. The button is enabled before
    // the failure check, so a failed search can be tried again.
    if (search.paging.pagesShown() == 0)
        ui->PButtonAnswerFind->setEnabled(true);
    const QString error = PlatformRequest::failureText(obj, networkFailure);
    if (error.isEmpty())
        return true;
    ReplyNotice::showShared(error);
    return false;
}

void DialogHomePage::addSearchResult(Search &search, QWidget *result)
{
    // Inserting at count - 1 keeps the button last: with the button alone the index is 0, with
    // three results it is 3.
    search.results->insertWidget(search.results->count() - 1, result);
}

// Call it once the page's rows are in the layout, because the height is taken from the number of
// items there, earlier pages included. Ten course cards give 20 + 10 * 140 = 1420, and twenty give
// 2820.
void DialogHomePage::finishSearchPage(Search &search, const QJsonObject &body)
{
    // Every item of the results but the last, the "more" button, is a result.
    search.resultsContents->setFixedHeight(kMoreButtonHeight + (search.results->count() - 1) * search.resultHeight);
    search.paging.pageShown(body.value("totalPages").toInt());
    search.moreButton->setText(search.paging.hasMore() ? search.moreText : QStringLiteral("没有更多了……"));
}

void DialogHomePage::addUserRows(const QJsonObject &body)
{
    for (const QJsonValue &value : body.value("rows").toArray()) {
        auto *row = new WidgetSearchFriend(value.toObject(), this);
        // Entering a chat from a result takes the same path as a click in the friend list.
        connect(row, &WidgetSearchFriend::signal_enter_friend_chat, this, &DialogHomePage::slot_wf_checked);
        connect(row, &WidgetSearchFriend::signal_UpShowMark, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
        // Has to equal the resultHeight of m_userSearch, or the contents height set in
        // finishSearchPage would cut off rows or leave a gap.
        row->setFixedHeight(kRowHeight);
        addSearchResult(m_userSearch, row);
    }
    finishSearchPage(m_userSearch, body);
}

void DialogHomePage::slot_UsersFind_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_userSearch, search, obj, QStringLiteral("网络异常，查找失败！")))
        addUserRows(obj.value("body").toObject());
}

void DialogHomePage::slot_PButtonMoreFriends_clicked()
{
    requestNextSearchPage(m_userSearch);
}

// Adds rows exactly as the first page does; just the text for a network failure differs.
void DialogHomePage::slot_PButtonMoreFriends_reply_finished(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_userSearch, search, obj, QStringLiteral("网络异常，查找更多用户失败！")))
        addUserRows(obj.value("body").toObject());
}

void DialogHomePage::addCourseCards(const QJsonObject &body, bool connectMask)
{
    for (const QJsonValue &value : body.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        // Skipped rows leave no gap, since the height counts the cards in the layout and not the
        // rows of the reply. A page can therefore add fewer than ten cards and still counts as
        // shown.
        if (!HomeRecords::isListedInCourseSearch(row))
            continue;
        // The card reaches the window's question-and-answer list and purchases itself.
        auto *card = new WidgetCourse(CourseInfo::fromSearchRow(row), this);
        if (connectMask)
            connect(card, &WidgetCourse::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
        addSearchResult(m_courseSearch, card);
    }
    finishSearchPage(m_courseSearch, body);
}

void DialogHomePage::slot_CoursesFind_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_courseSearch, search, obj, QStringLiteral("网络异常，查找课程失败！")))
        addCourseCards(obj.value("body").toObject(), true);
}

void DialogHomePage::slot_PButtonMoreCourses_clicked()
{
    requestNextSearchPage(m_courseSearch);
}

void DialogHomePage::slot_PButtonMoreCourses_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_courseSearch, search, obj, QStringLiteral("网络异常，查找更多课程失败！")))
        addCourseCards(obj.value("body").toObject(), false);
}
