/*
 * Sends one notice to several friends, picked from a list of check box rows. showFriends() fills
 * the list, and until then it is empty. The rows in the layout are the only record of who is
 * chosen: the counter, the phone box and the receivers are each worked out from them again when
 * needed. A change in a row refreshes the counter and phones through checkedSwitch, and the send
 * button turns the checked rows into one private message each.
 */
#include "DialogSendFriendCourseMsg.h"

#include "chat/WidgetSelectUser.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/DataCenter.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The background is put in for %1 of the style. The object name matters for the send button, whose
// slot is found by it.
QPushButton *button(const QString &name, const QString &text, const QString &background, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    made->setFixedSize(115, 38);
    made->setStyleSheet(QStringLiteral("QPushButton{color:white;font-size:16px;font-family:\"黑体\";background:%1;"
                                       "border-radius:4px;}")
                            .arg(background));
    return made;
}

QTextEdit *textBox(const QString &name, int height, const QString &colour, QWidget *parent)
{
    auto *box = new QTextEdit(parent);
    box->setObjectName(name);
    // Matches the notice panel: the dialog's 847 less the friend panel's 228 and two margins of 30
    // is 559. Changing any of these widths calls for changing this one.
    box->setFixedSize(559, height);
    box->setAcceptRichText(false);
    box->setStyleSheet(QStringLiteral("QTextEdit{font-size:14px;font-family:\"微软雅黑\";color:%1;"
                                      "background:#f5f5f5;border:none;}")
                           .arg(colour));
    return box;
}

} // namespace

DialogSendFriendCourseMsg::DialogSendFriendCourseMsg(QWidget *parent)
    : QDialog(parent)
{
    // Has to precede connectSlotsByName(), which can only connect widgets that already exist.
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    QMetaObject::connectSlotsByName(this);
}

// Title bar 40 and bottom strip 20 are fixed, so the body between them gets 652 - 60 = 592.
void DialogSendFriendCourseMsg::buildForm()
{
    setObjectName(QStringLiteral("DialogSendFriendCourseMsg"));
    setFixedSize(847, 652);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widgetBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#widgetBody{background:white;}"));
    auto *panels = new QHBoxLayout(body);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(buildFriendPanel());
    panels->addWidget(buildNoticePanel(), 1);
    column->addWidget(body, 1);
    // The body has square corners and a plain white background; this white strip below it carries
    // the window's rounded bottom corners.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widgetBottom"));
    strip->setFixedHeight(20);
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("QWidget#widgetBottom{background:white;border-bottom-left-radius:10px;"
                                        "border-bottom-right-radius:10px;}"));
    column->addWidget(strip);
}

QWidget *DialogSendFriendCourseMsg::buildTitleBar()
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widgetTop"));
    top->setFixedHeight(40);
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("QWidget#widgetTop{background:#333333;border-top-left-radius:10px;"
                                      "border-top-right-radius:10px;}"));
    top->installEventFilter(new FilterDrag(this));
    auto *row = new QHBoxLayout(top);
    auto *tab = new QPushButton(QStringLiteral("发送通知"), top);
    tab->setObjectName(QStringLiteral("pushButtonNotification"));
    tab->setCheckable(true);
    tab->setStyleSheet(QStringLiteral("QPushButton{font:bold 16px \"黑体\";color:white;border:none;background:transparent;}"
                                      "QPushButton:checked{color:rgb(0, 196, 255);}"));
    auto *group = new QButtonGroup(this);
    // In an exclusive group a click cannot uncheck the checked button, so the tab stays
    // highlighted once it is chosen.
    group->setExclusive(true);
    group->addButton(tab);
    auto *close = new QPushButton(QStringLiteral("×"), top);
    close->setObjectName(QStringLiteral("PButtonClose"));
    close->setFixedSize(30, 30);
    close->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;background:transparent;font-size:18px;}"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(tab);
    row->addStretch(1);
    row->addWidget(close);
    return top;
}

QWidget *DialogSendFriendCourseMsg::buildFriendPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widgetPanel_5"));
    panel->setFixedWidth(228);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#widgetPanel_5{border-right:1px solid rgb(234, 234, 234);}"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QWidget(panel);
    header->setFixedHeight(75);
    auto *headerRow = new QHBoxLayout(header);
    m_checkBox = new QCheckBox(header);
    // The name links the box to on_checkBox_clicked(). The clicked signal comes from the user's
    // clicks, not from setChecked().
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator{width:18px;height:18px;}"
        "QCheckBox::indicator:unchecked{image:url(:/res/login/select_disable.png);}"
        "QCheckBox::indicator:checked{image:url(:/res/login/select_able.png);}"));
    m_labelMemberTitle = new QLabel(QStringLiteral("我的好友"), header);
    m_labelMemberTitle->setObjectName(QStringLiteral("labelMemberTitle"));
    m_labelMemberTitle->setStyleSheet(QStringLiteral("font-size:16px;font-family:\"黑体\";color:#454545;"));
    headerRow->addWidget(m_checkBox);
    headerRow->addWidget(m_labelMemberTitle, 1);
    column->addWidget(header);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("m_scrollAreaLeft"));
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{border:none;background:transparent;}"
        "QScrollBar:vertical{width:4px;background:transparent;}"
        "QScrollBar::handle:vertical{background:rgb(234, 234, 234);border-radius:2px;}"));
    // Made without a parent; setWidget() below hands it over to the scroll area, which then owns
    // it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_rowLayout = new QVBoxLayout(contents);
    m_rowLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    m_rowLayout->setSpacing(0);
    // Keeps the contents at the size their rows ask for, so the widget grows with each row and the
    // scroll area scrolls instead of squeezing them.
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    // The spacer must stay the last item: fillUserRows() inserts in front of it, counting on it
    // being there.
    m_rowLayout->addSpacerItem(new QSpacerItem(50, 200, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scroll->setWidget(contents);
    column->addWidget(scroll, 1);
    return panel;
}

QWidget *DialogSendFriendCourseMsg::buildNoticePanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(30, 20, 30, 0);
    auto *countRow = new QHBoxLayout;
    auto *chosen = new QLabel(QStringLiteral("已选"), panel);
    chosen->setObjectName(QStringLiteral("label_9"));
    m_labelCount = new QLabel(QStringLiteral("0/0"), panel);
    m_labelCount->setObjectName(QStringLiteral("labelCount"));
    auto *people = new QLabel(QStringLiteral("人"), panel);
    people->setObjectName(QStringLiteral("label_11"));
    countRow->addWidget(chosen);
    countRow->addWidget(m_labelCount);
    countRow->addWidget(people);
    countRow->addStretch(1);
    column->addLayout(countRow);
    // For display: its text is never read back, and on_pushButtonSend_clicked() takes the
    // receivers from the checked rows. Editing the numbers changes nobody's selection.
    m_textEditPhone = textBox(QStringLiteral("textEditPhone"), 100, QStringLiteral("rgb(102, 102, 102)"), panel);
    column->addWidget(m_textEditPhone);
    auto *stack = new QStackedWidget(panel);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget(stack);
    page->setObjectName(QStringLiteral("pageNotification"));
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QStringLiteral("输入通知内容："), page);
    caption->setObjectName(QStringLiteral("label_10"));
    pageColumn->addWidget(caption);
    m_textEditNotification = textBox(QStringLiteral("textEditNotification"), 122, QStringLiteral("rgb(153, 153, 153)"), page);
    pageColumn->addWidget(m_textEditNotification);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    column->addWidget(stack);
    auto *buttons = new QHBoxLayout;
    auto *cancel = button(QStringLiteral("pushButtonCancel"), QStringLiteral("取消"), QStringLiteral("#333333"), panel);
    // Cancel is connected by hand, while the send button below relies on its name and
    // on_pushButtonSend_clicked().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(button(QStringLiteral("pushButtonSend"), QStringLiteral("发送"), QStringLiteral("#02C7FE"), panel));
    column->addLayout(buttons);
    column->addStretch(1);
    return panel;
}

void DialogSendFriendCourseMsg::showFriends()
{
    m_labelMemberTitle->setText(QStringLiteral("我的好友"));
    fillUserRows(DataCenter::instance()->friendIds());
}

// Replaces the whole list, so earlier check marks are lost with their rows. An empty userIds
// leaves only the spacer and the counter at 0/0.
void DialogSendFriendCourseMsg::fillUserRows(const QList<int> &userIds)
{
    // rows() returns a list of its own, so taking widgets out of the layout does not disturb the
    // loop.
    for (WidgetSelectUser *row : rows()) {
        m_rowLayout->removeWidget(row);
        delete row;
    }
    DataCenter *data = DataCenter::instance();
    for (int userId : userIds) {
        const UserInfo *info = data->userInfo(userId);
        // An id without user data gets no row, so the total in the counter can be smaller than the
        // number of ids passed in.
        if (!info)
            continue;
        auto *row = new WidgetSelectUser(this);
        row->setUser(info->headImg, info->nickName, info->phone, userId);
        connect(row, &WidgetSelectUser::checkedSwitch, this, &DialogSendFriendCourseMsg::slot_refresh_phone_number);
        // count() includes the spacer: with two rows it is 3, and the new row goes in at index 2,
        // after the rows and before the spacer. The friends thus keep the order of userIds.
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
    }
    // Needed even without a click, since the counter and the phone box still describe the rows
    // just deleted.
    slot_refresh_phone_number();
}

// Reads the rows from the layout on each call, in display order, so there is no second list to
// keep in step.
QList<WidgetSelectUser *> DialogSendFriendCourseMsg::rows() const
{
    QList<WidgetSelectUser *> found;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        // The spacer's item has no widget; the cast of null gives null and the item is skipped.
        if (auto *row = qobject_cast<WidgetSelectUser *>(m_rowLayout->itemAt(i)->widget()))
            found << row;
    }
    return found;
}

void DialogSendFriendCourseMsg::slot_refresh_phone_number()
{
    QStringList phones;
    const QList<WidgetSelectUser *> all = rows();
    for (WidgetSelectUser *row : all) {
        if (row->isChecked())
            phones << row->phone();
    }
    // Counts checked rows, not usable numbers: a friend with an empty phone still adds an entry.
    // With two of five rows checked it reads 2/5, and the box holds the two phones joined by a
    // comma.
    m_labelCount->setText(QStringLiteral("%1/%2").arg(phones.size()).arg(all.size()));
    m_textEditPhone->setPlainText(phones.join(QLatin1Char(',')));
}

void DialogSendFriendCourseMsg::on_pushButtonNotification_clicked()
{
    findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))
        ->setCurrentWidget(findChild<QWidget *>(QStringLiteral("pageNotification")));
}

// Copies the box's new state to every row and then writes the totals itself, so they do not depend
// on whether setChecked() makes a row emit checkedSwitch.
void DialogSendFriendCourseMsg::on_checkBox_clicked(bool checked)
{
    const QList<WidgetSelectUser *> all = rows();
    for (WidgetSelectUser *row : all)
        row->setChecked(checked);
    if (checked) {
        slot_refresh_phone_number();
        return;
    }
    // With every row unchecked the result is known, so it is written directly: no phones, and 0 of
    // all rows.
    m_textEditPhone->clear();
    m_labelCount->setText(QStringLiteral("%1/%2").arg(0).arg(all.size()));
}

// The notice goes to each friend as typed, trimmed: unlike the chat's own texts it
// passes no sensitive-word filter.
void DialogSendFriendCourseMsg::on_pushButtonSend_clicked()
{
    const QString text = m_textEditNotification->toPlainText().trimmed();
    if (text.isEmpty()) {
        ReplyNotice::show(QStringLiteral("请输出通知消息！"));
        return;
    }
    // The receivers are gathered and checked before the first message goes out, so a refused
    // attempt sends nothing and leaves the dialog open with its text.
    QList<int> receivers;
    for (WidgetSelectUser *row : rows()) {
        if (row->isChecked())
            receivers << row->userId();
    }
    if (receivers.isEmpty()) {
        ReplyNotice::show(QStringLiteral("请选择好友！"));
        return;
    }
    ChatClient *client = ChatClient::instance();
    for (int receiver : receivers) {
        // Each friend gets a separate message over the personal room, of the notice type and with
        // the user's own id, head picture and nickname as sender. Three checked friends mean three
        // calls that differ only in the receiver.
        client->sendMessage(FriendRoomId,
                            ChatClient::makeCourseMessage(static_cast<int>(FriendRoomId), receiver, ChatNoticeCard,
                                                          text, g_nUserId, g_strHeadImg, g_strNickName),
                            QStringLiteral("888"));
    }
    // Reached only after the loop has handed over the last message; the two early returns keep the
    // dialog open.
    accept();
}

void DialogSendFriendCourseMsg::slot_SelfLogin()
{
    // Ends the dialog as cancel does: a notice typed but not yet sent is not sent.
    reject();
}
