/*
 * Shows two lists of check rows for the chosen course and turns the ticked rows into a
 * comma-separated id list for the data centre. setCourse() fills the combo, whose index change
 * rebuilds both lists through showRowsOf(). A move changes nothing on screen by itself: the rows
 * are rebuilt when the data centre signals the change. Both row layouts keep a spacer as their
 * last item, and the helpers that clear and add rows rely on it.
 */
#include "core/ModalRun.h"
#include "social/DialogMoveInOut.h"
#include "ui_DialogMoveInOut.h"

#include "chat/WidgetSelectUser.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"


namespace {

// Join type of a member moved in here; the platform lists it with role "none".
const QString kMovedInJoinType = QStringLiteral("2");
// Together with the moved-in join type these flags choose the direction of batchRemoveUser(),
// which serves for adding members as well as for removing them.
const QString kRemoveFlag = QStringLiteral("1");
const QString kAddFlag = QStringLiteral("2");
constexpr int kSuccessCloseMs = 2000;

void clearRows(QVBoxLayout *layout)
{
    // The trailing spacer stays.
    while (layout->count() > 1) {
        // takeAt() hands over the item but leaves its widget alive, so both are deleted. With
        // three rows and the spacer the count goes from 4 to 1 in three rounds.
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

// Inserts before the spacer: with two rows the count is 3 and the new row gets index 2. An id that
// is not in the user cache gets no row.
void addRow(QVBoxLayout *layout, QWidget *parent, int uiId)
{
    const UserInfo *user = DataCenter::instance()->userInfo(uiId);
    if (!user)
        return;
    auto *row = new WidgetSelectUser(parent);
    row->setUser(user->headImg, user->nickName, user->phone, uiId);
    layout->insertWidget(layout->count() - 1, row);
}

template <typename Visit>
void forEachRow(QVBoxLayout *layout, Visit visit)
{
    for (int index = 0; index < layout->count(); ++index) {
        if (auto *row = qobject_cast<WidgetSelectUser *>(layout->itemAt(index)->widget()))
            visit(row);
    }
}

// Ticked users 12 and 15 give "12,15"; with none ticked the string is empty, which the move slots
// test for.
QString checkedIds(QVBoxLayout *layout)
{
    QStringList ids;
    forEachRow(layout, [&ids](WidgetSelectUser *row) {
        if (row->isChecked())
            ids << QString::number(row->userId());
    });
    return ids.join(QLatin1Char(','));
}

} // namespace

DialogMoveInOut::DialogMoveInOut(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogMoveInOut>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTop->installEventFilter(new FilterDrag(this, nullptr));
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Item 0 is a heading and no course. A course therefore stands one place further in the combo
    // than in m_courseIds: combo index 3 is m_courseIds.at(2).
    ui->CBoxMyCourse->insertItem(0, QStringLiteral("我的课程"));
    connect(DataCenter::instance(), &DataCenter::signal_courseMember_added, this,
            &DialogMoveInOut::slot_courseMember_added);
    applyStyle();
}

DialogMoveInOut::~DialogMoveInOut() = default;

void DialogMoveInOut::setCourse(int ciId)
{
    DataCenter *data = DataCenter::instance();
    m_courseIds = data->teachingCourseIds() + data->assistCourseIds();
    int chosen = -1;
    for (int id : qAsConst(m_courseIds)) {
        ui->CBoxMyCourse->addItem(data->courseName(id));
        // The item just added is the last one, so count() - 1 is its index; the first course gets
        // 1.
        if (ciId > 0 && id == ciId)
            chosen = ui->CBoxMyCourse->count() - 1;
    }
    // Setting the index emits currentIndexChanged, which fills both lists. Without a match the
    // heading stays chosen and the lists stay empty.
    if (chosen > 0)
        ui->CBoxMyCourse->setCurrentIndex(chosen);
}

// 0 stands for the heading, for a combo without a current item (index -1) and for an index beyond
// the list; both move slots do nothing on it.
int DialogMoveInOut::chosenCourse() const
{
    const int index = ui->CBoxMyCourse->currentIndex();
    return index > 0 && index <= m_courseIds.size() ? m_courseIds.at(index - 1) : 0;
}

void DialogMoveInOut::on_CBoxMyCourse_currentIndexChanged(int index)
{
    showRowsOf(index);
}

void DialogMoveInOut::showRowsOf(int index)
{
    if (index <= 0) {
        clearFriendRows();
        clearMemberRows();
        return;
    }
    if (index > m_courseIds.size())
        return;
    const int ciId = m_courseIds.at(index - 1);
    showFriendRows(ciId);
    showMemberRows(ciId);
}

void DialogMoveInOut::showFriendRows(int ciId)
{
    clearFriendRows();
    DataCenter *data = DataCenter::instance();
    for (int uiId : qAsConst(data->friendIds())) {
        if (!data->isCourseMember(uiId, ciId))
            addRow(ui->VLayoutFriend, this, uiId);
    }
}

void DialogMoveInOut::showMemberRows(int ciId)
{
    clearMemberRows();
    for (const CourseMember &member : DataCenter::instance()->courseMembers(ciId)) {
        if (member.role == CourseRole::None)
            addRow(ui->VLayoutCourse, this, member.uiId);
    }
}

void DialogMoveInOut::clearFriendRows()
{
    clearRows(ui->VLayoutFriend);
}

void DialogMoveInOut::clearMemberRows()
{
    clearRows(ui->VLayoutCourse);
}

QString DialogMoveInOut::checkedFriendIds() const
{
    return checkedIds(ui->VLayoutFriend);
}

QString DialogMoveInOut::checkedMemberIds() const
{
    return checkedIds(ui->VLayoutCourse);
}

void DialogMoveInOut::on_CBoxMyFriend_clicked(bool checked)
{
    forEachRow(ui->VLayoutFriend, [checked](WidgetSelectUser *row) { row->setChecked(checked); });
}

void DialogMoveInOut::on_CBoxMember_clicked(bool checked)
{
    forEachRow(ui->VLayoutCourse, [checked](WidgetSelectUser *row) { row->setChecked(checked); });
}

void DialogMoveInOut::on_PButtonMoveIn_clicked()
{
    const int ciId = chosenCourse();
    if (ciId == 0)
        return;
    const QString ids = checkedFriendIds();
    if (ids.isEmpty()) {
        ReplyNotice::show(QStringLiteral("请选择需要移入的成员！"));
        return;
    }
    // This only asks for the change; slot_courseMember_added(), connected since construction,
    // rebuilds the lists.
    DataCenter::instance()->batchRemoveUser(ciId, ids, g_nUserId, kMovedInJoinType, kAddFlag);
}

void DialogMoveInOut::on_PButtonMoveOut_clicked()
{
    const int ciId = chosenCourse();
    if (ciId == 0)
        return;
    // The ids are gathered before the question, so the answer applies to the rows that were ticked
    // when it was asked.
    const QString ids = checkedMemberIds();
    if (ids.isEmpty()) {
        ReplyNotice::show(QStringLiteral("请选择需要移出的成员！"));
        return;
    }
    // The dialog may end while the question is open. The watch starts before it, and when the
    // owner is gone the slot returns before connect() would use this.
    const ModalRun run(this);
    if (!ReplyNotice::confirm(QStringLiteral("是否移出用户?")) || run.isOwnerGone())
        return;
    DataCenter *data = DataCenter::instance();
    data->batchRemoveUser(ciId, ids, g_nUserId, kMovedInJoinType, kRemoveFlag);
    // UniqueConnection keeps repeated move-outs from showing the success box several times for one
    // change.
    connect(data, &DataCenter::signal_courseMember_removed, this, &DialogMoveInOut::slot_courseMember_removed,
            Qt::UniqueConnection);
}

void DialogMoveInOut::slot_courseMember_added(int)
{
    refreshAfterChange(QStringLiteral("指入成员成功！"));
}

void DialogMoveInOut::slot_courseMember_removed(int)
{
    refreshAfterChange(QStringLiteral("移出成员成功！"));
}

// The lists are rebuilt first, so they are current behind the box, and nothing touches the dialog
// after the box has run.
void DialogMoveInOut::refreshAfterChange(const QString &success)
{
    showRowsOf(ui->CBoxMyCourse->currentIndex());
    DialogTip box;
    box.SetTipContent(success, QStringLiteral("确定"), QString(), kSuccessCloseMs, false);
    ModalRun::run(box);
}

void DialogMoveInOut::slot_SelfLogin()
{
    reject();
}

void DialogMoveInOut::applyStyle()
{
    setStyleSheet("QDialog#DialogMoveInOut{background:transparent;}");
    ui->WidgetTop->setStyleSheet(
        "QWidget#WidgetTop{background-color:#333333; border-top-left-radius:10px; border-top-right-radius:10px;}");
    ui->LabelTitle->setStyleSheet("color:white; font: 16px \"黑体\";");
    ui->PButtonClose->setStyleSheet("color:white; font: 14pt \"宋体\"; border:none;");
    ui->widgetBody->setStyleSheet(
        "QWidget#widgetBody{border-image:url(\":/res/friend/Shadow_move.png\") 10 10 10 10 stretch stretch;"
        " border-width:10px; border-bottom-left-radius:10px; border-bottom-right-radius:10px;}");
    const QString checkBox =
        "QCheckBox{font: 14px \"黑体\"; color:#454545;}"
        "QCheckBox::indicator{width:18px; height:18px;}"
        "QCheckBox::indicator:unchecked{image:url(:/res/login/select_disable.png);}"
        "QCheckBox::indicator:checked{image:url(:/res/login/select_able.png);}";
    ui->CBoxMyFriend->setStyleSheet(checkBox);
    ui->CBoxMember->setStyleSheet(checkBox);
    ui->CBoxMyCourse->setStyleSheet(
        "QComboBox{font: 14px \"黑体\"; color:#454545; border:1px solid #dddddd; border-radius:4px; padding-left:8px;}"
        "QComboBox::drop-down{border:none; width:24px;}"
        "QComboBox::down-arrow{image:url(\":/res/login/账户下拉.png\");}");
    // One sheet names both contents widgets, so it can serve both scroll areas; a name that does
    // not occur in an area has no effect there.
    const QString area = "QScrollArea{border:1px solid #eaeaea; border-radius:4px; background:white;}"
                         "QWidget#SAWContentsFriend, QWidget#SAWContentsMember{background:white;}";
    ui->SAreaFriend->setStyleSheet(area);
    ui->SAreaCourse->setStyleSheet(area);
    const QString move = "QPushButton{color:white; font: 12px \"黑体\"; background-color:rgb(0, 200, 255);"
                         " border-radius:5px;} QPushButton:pressed{background-color:rgb(0, 170, 230);}";
    ui->PButtonMoveIn->setStyleSheet(move);
    ui->PButtonMoveOut->setStyleSheet(move);
}
