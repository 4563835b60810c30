// The course list of the answer area: rows, members, course records and messages, the course-list filters.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/ChatRecordRow.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "home/AnswerRowList.h"
#include "home/HomeRecords.h"
#include "home/WidgetCourseLeft.h"

#include <QJsonArray>
#include <QScrollBar>

WidgetCourseLeft *DialogHomePage::addCourseRow(const QJsonObject &course)
{
    const HomeRecords::CourseRow values = HomeRecords::courseRow(course);
    auto *row = new WidgetCourseLeft(false, values.ciId, values.ciCoverImg, values.ciName, values.nickName,
                                     values.unread, values.lastSendTime, this);
    connect(row, &WidgetCourseLeft::signal_checked, this, &DialogHomePage::slot_wcl_checked);
    m_courseList->append(row);
    return row;
}

void DialogHomePage::queryCourseMembers(int ciId)
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(ciId)}, {"flag", "3"}})
        .send(this, &DialogHomePage::slot_queryStudentListByCiId_finished);
}

void DialogHomePage::queryCourseChatRecords(int ciId)
{
    PlatformRequest("cs", "courseChat", "queryChatRecordByTime",
                    {{"ciId", QString::number(ciId)}, {"page", "1"}, {"rows", "10"}})
        .send(this, &DialogHomePage::slot_QueryCourseChatRecord_reply);
}

void DialogHomePage::slot_GetCoursesLeft_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray()) {
        const int ciId = addCourseRow(value.toObject())->courseId();
        joinRoom(ciId);
        queryCourseChatRecords(ciId);
        queryCourseMembers(ciId);
    }
}

void DialogHomePage::slot_queryStudentListByCiId_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    DataCenter *data = DataCenter::instance();
    QList<CourseMember> members;
    int ciId = -1;
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray()) {
        const QJsonObject member = value.toObject();
        ciId = member.value("ciId").toInt();
        const int uiId = member.value("uiId").toInt();
        data->setUserInfo(uiId, member.value("nickName").toString(), member.value("headimg").toString(),
                          member.value("phone").toString());
        members.append({uiId, DataCenter::roleFromJoinType(member.value("cjuType").toInt())});
    }
    data->setCourseMembers(ciId, members);
}

void DialogHomePage::slot_update_couse_list(int nCourseId)
{
    ui->PButtonAnswerCourse->setChecked(true);
    m_nNewCourseId = nCourseId;
    PlatformRequest("rms", "course", "queryMyCourseAnswerList",
                    {{"page", "1"}, {"rows", "10000"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_UpdateCouse_reply);
}

void DialogHomePage::slot_UpdateCouse_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取答疑区课程列表失败！")))
        return;
    m_courseList->clear();
    const QJsonArray rows = obj.value("body").toObject().value("rows").toArray();
    for (const QJsonObject &course : HomeRecords::newCourseFirst(rows, m_nNewCourseId))
        joinRoom(addCourseRow(course)->courseId());
    ui->SAreaCourse->verticalScrollBar()->setValue(0);
    slot_wcl_checked(m_nNewCourseId);
}

void DialogHomePage::slot_AddCourse(QJsonObject obj)
{
    slot_PButtonCourse_clicked();
    QJsonObject course = obj;
    course.insert("nickName", g_strNickName);
    course.insert("unReadNum", 0);
    addCourseRow(course);
    ui->SWRBPageCourseList->reload();
    ui->SWRBPageWCR->resetForm();
    ui->SWRBPageWCC->refreshToday();
    slot_PButtonCourseList_clicked();
}

void DialogHomePage::slot_course_answer_list_added(int ciId)
{
    PlatformRequest("rms", "course", "findCourseinfoById", {{"ciId", QString::number(ciId)}})
        .send(this, &DialogHomePage::slot_reply_course_answer_list_added);
}

void DialogHomePage::slot_reply_course_answer_list_added(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表失败！")))
        return;
    const QJsonObject course = obj.value("body").toObject();
    const int ciId = course.value("ciId").toInt();
    if (m_courseList->row(ciId))
        return;
    // A course joined after the login is one of the user's now: its chat reads the course
    // and the members from the data centre.
    DataCenter::instance()->addCourse(ciId, course.value("ciName").toString(), course.value("ciCoverImg").toString(),
                                      course.value("tiId").toInt(), course.value("nickName").toString());
    addCourseRow(course);
    joinRoom(ciId);
    queryCourseMembers(ciId);
}

void DialogHomePage::slot_remove_from_course(int ciId)
{
    ChatClient::instance()->leaveRoom(ciId);
    m_courseList->remove(ciId);
    selectFirstRow(*m_courseList, m_nCurCourseId, &DialogHomePage::slot_wcl_checked);
}

// A deleted course leaves the answer list and its room while the page shown stays; the
// course tab no longer comes back to it.
void DialogHomePage::slot_course_deleted(int ciId)
{
    ChatClient::instance()->leaveRoom(ciId);
    m_courseList->remove(ciId);
    if (m_nCurCourseId == ciId)
        m_nCurCourseId = -1;
}

void DialogHomePage::slot_wcl_checked(int CourseId)
{
    m_nCurCourseId = CourseId;
    m_courseList->select(CourseId);
    openChat(FormChat::CourseChat, CourseId, ui->PButtonAnswerCourse, ui->SWFCPageCourse);
}

void DialogHomePage::slot_PButtonAnswerCourse_clicked()
{
    showListTab(ui->SWFCPageCourse, QStringLiteral("输入课程名称/老师姓名"));
    if (m_nCurCourseId >= 1)
        slot_wcl_checked(m_nCurCourseId);
    else if (m_courseList->firstId() != -1)
        slot_wcl_checked(m_courseList->firstId());
    else
        showPlaceHolders();
}

void DialogHomePage::slot_update_calendar_Course()
{
    ui->SWRBPageCourseList->setFilter(ui->CBoxCourseStatus->currentText(), ui->CBoxCourseType->currentText());
}

void DialogHomePage::on_CBoxCourseStatus_currentIndexChanged(const QString &text)
{
    if (ui->CBoxCourseType->currentIndex() < 0)
        return;
    clearSearchFields();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCourseList);
    ui->SWRBPageCourseList->setFilter(text, ui->CBoxCourseType->currentText());
}

void DialogHomePage::on_CBoxCourseType_currentIndexChanged(const QString &text)
{
    if (ui->CBoxCourseStatus->currentIndex() < 0)
        return;
    clearSearchFields();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCourseList);
    ui->SWRBPageCourseList->setFilter(ui->CBoxCourseStatus->currentText(), text);
}

void DialogHomePage::slot_QueryCourseChatRecord_reply(QJsonObject obj, void *)
{
    if (obj.isEmpty())
        return;
    const QString msg = obj.value("msg").toString();
    if (!msg.isEmpty()) {
        ReplyNotice::show(msg);
        return;
    }
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray())
        storeCourseChatRecord(value.toObject());
}

void DialogHomePage::storeCourseChatRecord(const QJsonObject &record)
{
    ChatClient::instance()->storeMessage(record.value("ciId").toInt(), -1, HomeRecords::recordTime(record),
                                         record.value("uiId").toInt(), record.value("ccrType").toInt(),
                                         ChatRecordRow::courseMessage(record), false, true);
}

void DialogHomePage::slot_course_chat_msg_received(uint roomId, QDateTime, uint, uint msgType, QJsonObject)
{
    if (countUnread(*m_courseList, FormChat::CourseChat, static_cast<int>(roomId)) && msgType == ChatNoticeCard)
        ui->labelReadFlag->show();
}

void DialogHomePage::slot_room_cmd_chat_msg_received(uint, uint, uint, QJsonObject)
{
    ui->labelReadFlag->show();
}
