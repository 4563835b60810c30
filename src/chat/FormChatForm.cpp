// FormChat: the page's form, its styles and its menu actions.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "chat/ChatMessageView.h"
#include "chat/ChatToolButtons.h"
#include "core/ChatMessageType.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Both lists share this style. Giving the scroll bar's arrow buttons zero height leaves the whole
// 4px track to the handle, and the grey selection shows only while the window is active.
const QString kListStyle = QStringLiteral(
    "QListWidget{border:none;outline:0px;background:transparent;}"
    "QListWidget::item{border:none;background:transparent;}"
    "QListWidget::item:selected:active{background:rgb(245, 245, 245);}"
    "QScrollBar:vertical{width:4px;background:transparent;}"
    "QScrollBar::handle:vertical{background:rgb(234, 234, 234);border-radius:2px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}");

// The style sheets below spell this folder out in full for lock.png, lock_hover.png and
// search.png, so moving the images means changing those strings as well.
const QString kFolder = QStringLiteral(":/res/home_page/chat/");

// The names handed in here, like those set by hand in the builders, follow the pattern that Qt's
// connectSlotsByName matches: PButtonPicture goes with on_PButtonPicture_clicked. Rename a button
// and its slot together.
QPushButton *chatToolButton(const QString &name, const QString &base, const QString &tip, QWidget *parent)
{
    return ChatToolButtons::make(name, kFolder, base, tip, parent);
}

// Serves the chat history and the member panel alike, so a change made here shows in both lists.
QListWidget *messageList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are widgets of differing heights. Scrolling by item would jump a whole row at a time,
    // which makes a tall picture hard to read past.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With this policy the list emits customContextMenuRequested with a QPoint instead of showing
    // a menu itself, which is the argument the two slot_show_..._control_menu slots take.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setStyleSheet(kListStyle);
    return list;
}

} // namespace

// Fills the member pointers that the rest of the class uses without null checks, so it has to run
// before any code that touches a widget.
void FormChat::buildForm()
{
    setObjectName(QStringLiteral("FormChat"));
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // The stretch of 1 gives the chat all spare width. The member panel has a fixed width, and
    // while it is hidden the layout hands its share to the chat too.
    page->addWidget(buildChatPanel(), 1);
    page->addWidget(buildMemberPanel());
}

// Stacks the notice bar, the "more" button, the history and the editor from top to bottom. Only
// the history has a stretch, so it absorbs every change in height, including the space freed when
// the notice or the button is hidden.
QWidget *FormChat::buildChatPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widgetPanelChat"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The #widgetPanelChat selector keeps the border on the panel itself. A bare QWidget rule
    // would pass down to the children and draw a line beside each of them.
    panel->setStyleSheet(QStringLiteral("QWidget#widgetPanelChat{border-right:1px solid #EAEAEA;background:white;}"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_WidgetNotice = new QWidget(panel);
    m_WidgetNotice->setObjectName(QStringLiteral("WidgetNotice"));
    m_WidgetNotice->setFixedHeight(30);
    m_WidgetNotice->setAttribute(Qt::WA_StyledBackground);
    m_WidgetNotice->setStyleSheet(QStringLiteral("QWidget#WidgetNotice{background:rgb(190, 240, 255);}"));
    auto *noticeRow = new QHBoxLayout(m_WidgetNotice);
    noticeRow->setContentsMargins(10, 0, 0, 0);
    m_LabelNotice = new QLabel(m_WidgetNotice);
    m_LabelNotice->setObjectName(QStringLiteral("LabelNotice"));
    // Notice text comes out of chat messages, so it is shown literally: a text containing <b>
    // appears with its tags and cannot restyle the bar.
    m_LabelNotice->setTextFormat(Qt::PlainText);
    noticeRow->addWidget(m_LabelNotice, 1);
    auto *hide = new QPushButton(QStringLiteral("×"), m_WidgetNotice);
    hide->setObjectName(QStringLiteral("PButtonHideNotice"));
    hide->setFixedSize(30, 30);
    hide->setFlat(true);
    hide->setStyleSheet(QStringLiteral("QPushButton{color:rgb(55, 55, 55);border:none;}"));
    noticeRow->addWidget(hide);
    // Starts hidden and therefore takes no room in the column until there is a notice to show.
    m_WidgetNotice->hide();
    column->addWidget(m_WidgetNotice);

    m_PButtonMoreChats = new QPushButton(QStringLiteral("更多……"), panel);
    m_PButtonMoreChats->setObjectName(QStringLiteral("PButtonMoreChats"));
    m_PButtonMoreChats->setMaximumHeight(20);
    m_PButtonMoreChats->setCursor(Qt::PointingHandCursor);
    m_PButtonMoreChats->setStyleSheet(QStringLiteral(
        "QPushButton{font-size:14px;font-family:\"黑体\";color:rgb(0, 170, 255);background:transparent;border:none;}"));
    m_PButtonMoreChats->hide();
    column->addWidget(m_PButtonMoreChats);

    m_listWidget = messageList(QStringLiteral("listWidget"), panel);
    column->addWidget(m_listWidget, 1);
    column->addWidget(buildEditor());
    return panel;
}

// Builds the tool row above the input box, and the input box above the counter and send button.
// The editor is first a child of the page and moves under the chat panel when that panel's layout
// takes it.
QWidget *FormChat::buildEditor()
{
    // Must be assigned before buildToolRow() is called, because that method uses the member as the
    // parent of its row.
    m_widgetMsgEditor = new QWidget(this);
    m_widgetMsgEditor->setObjectName(QStringLiteral("widgetMsgEditor"));
    m_widgetMsgEditor->setMaximumHeight(240);
    m_widgetMsgEditor->setAttribute(Qt::WA_StyledBackground);
    m_widgetMsgEditor->setStyleSheet(QStringLiteral("QWidget#widgetMsgEditor{border-top:1px solid #EAEAEA;}"));
    auto *column = new QVBoxLayout(m_widgetMsgEditor);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildToolRow());

    auto *bottom = new QWidget(m_widgetMsgEditor);
    bottom->setObjectName(QStringLiteral("WidgetOperateBottom"));
    auto *input = new QVBoxLayout(bottom);
    m_TEditWords = new QTextEdit(bottom);
    m_TEditWords->setObjectName(QStringLiteral("TEditWords"));
    // Formatted text that is pasted in loses its fonts, colours and pictures, so what the box
    // holds is what toPlainText() gives.
    m_TEditWords->setAcceptRichText(false);
    m_TEditWords->setPlaceholderText(QStringLiteral("讨论形式可以为文字、图片、语音！"));
    m_TEditWords->setStyleSheet(QStringLiteral("QTextEdit{border:none;background:white;color:rgb(88, 88, 88);}"));
    input->addWidget(m_TEditWords, 1);
    auto *sendRow = new QHBoxLayout;
    // The leading stretch pushes the counter and the button to the right edge, so a longer counter
    // text grows to the left and the button stays put.
    sendRow->addStretch(1);
    m_LabelChatSurplus = new QLabel(bottom);
    m_LabelChatSurplus->setObjectName(QStringLiteral("LabelChatSurplus"));
    m_LabelChatSurplus->setFixedHeight(35);
    m_LabelChatSurplus->setStyleSheet(QStringLiteral("color:rgb(88, 88, 88);"));
    sendRow->addWidget(m_LabelChatSurplus);
    auto *send = new QPushButton(QStringLiteral("发送"), bottom);
    send->setObjectName(QStringLiteral("PButtonChatSend"));
    // Equal minimum and maximum sizes fix the button at 90 by 34, whatever its text needs.
    send->setMaximumSize(90, 34);
    send->setMinimumSize(90, 34);
    send->setStyleSheet(QStringLiteral("QPushButton{font-size:16px;font-family:\"黑体\";color:white;"
                                       "background:#02C7FE;border-radius:5px;}"));
    sendRow->addWidget(send);
    input->addLayout(sendRow);
    column->addWidget(bottom, 1);
    return m_widgetMsgEditor;
}

// Buttons that other code changes or measures later are kept in members. Those that only need
// their click, such as picture, voice, gift and clear, are left to their parent and known by
// object name alone.
QWidget *FormChat::buildToolRow()
{
    auto *tools = new QWidget(m_widgetMsgEditor);
    tools->setObjectName(QStringLiteral("WidgetOperateTop"));
    tools->setMaximumHeight(40);
    auto *row = new QHBoxLayout(tools);
    row->setSpacing(14);
    row->addWidget(chatToolButton(QStringLiteral("PButtonPicture"), QStringLiteral("image"), QStringLiteral("图片"), tools));
    // Kept because on_PButtonCut_clicked() places its popup by this button's geometry.
    m_PButtonCut = chatToolButton(QStringLiteral("PButtonCut"), QStringLiteral("cutting"), QStringLiteral("剪切"), tools);
    row->addWidget(m_PButtonCut);
    row->addWidget(chatToolButton(QStringLiteral("PButtonVoice"), QStringLiteral("voice"), QStringLiteral("语音"), tools));
    row->addWidget(chatToolButton(QStringLiteral("PButtonGift"), QStringLiteral("gift"), QStringLiteral("礼物"), tools));
    m_PButtonNotice = chatToolButton(QStringLiteral("PButtonNotice"), QStringLiteral("notification"),
                                 QStringLiteral("通知"), tools);
    row->addWidget(m_PButtonNotice);
    m_PButtonAccurate = chatToolButton(QStringLiteral("PButtonAccurate"), QStringLiteral("search_msg"),
                                   QStringLiteral("精准查看"), tools);
    // Sets the look that goes with m_bAccurateView, which starts false. It has to follow the
    // assignment of m_PButtonAccurate, since setAccurateLook() works on that member.
    setAccurateLook(false);
    row->addWidget(m_PButtonAccurate);
    row->addWidget(chatToolButton(QStringLiteral("PButtonClear"), QStringLiteral("clear"), QStringLiteral("清空消息"), tools));
    m_PButtonLock = chatToolButton(QStringLiteral("PButtonLock"), QStringLiteral("unlock"), QStringLiteral("锁定消息"), tools);
    // The button itself holds the locked state: unchecked shows the open lock and checked the
    // closed one, with no code needed to swap the image.
    m_PButtonLock->setCheckable(true);
    // setStyleSheet() replaces the whole sheet, so the one the button already has is read back and
    // extended. Assigning only the new rules would lose the unchecked look.
    m_PButtonLock->setStyleSheet(m_PButtonLock->styleSheet()
                                 + QStringLiteral("QPushButton:checked{border-image:url(:/res/home_page/chat/lock.png);}"
                                                  "QPushButton:checked:hover{border-image:url(:/res/home_page/chat/"
                                                  "lock_hover.png);}"));
    row->addWidget(m_PButtonLock);
    // Keeps the tools together on the left and the temporary classroom button at the right edge.
    row->addStretch(1);
    m_PButtonTempClass = new QPushButton(QStringLiteral("临时教室"), tools);
    m_PButtonTempClass->setObjectName(QStringLiteral("PButtonTempClass"));
    m_PButtonTempClass->setFixedSize(70, 22);
    m_PButtonTempClass->setStyleSheet(QStringLiteral(
        "QPushButton{font-size:12px;font-family:\"黑体\";color:rgb(102, 102, 102);background:rgb(234, 234, 234);"
        "border-radius:10px;}QPushButton:hover{color:white;background:rgb(66, 211, 255);}"));
    row->addWidget(m_PButtonTempClass);
    return tools;
}

// Builds the title with its count, the search box and the member list. The panel starts hidden,
// with an empty list and the title texts that on_pushButtonClose_clicked() and clearMemberRows()
// later restore.
QWidget *FormChat::buildMemberPanel()
{
    m_widgetPanelMember = new QWidget(this);
    m_widgetPanelMember->setObjectName(QStringLiteral("widgetPanelMember"));
    m_widgetPanelMember->setFixedWidth(166);
    auto *column = new QVBoxLayout(m_widgetPanelMember);
    column->setContentsMargins(0, 0, 0, 0);
    auto *info = new QWidget(m_widgetPanelMember);
    info->setObjectName(QStringLiteral("widgetMemberInfo"));
    auto *titleRow = new QHBoxLayout(info);
    m_labelTitle = new QLabel(QStringLiteral("成员"), info);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelNumber = new QLabel(QStringLiteral("(0)"), info);
    m_labelNumber->setObjectName(QStringLiteral("labelNumber"));
    m_pushButtonClose = new QPushButton(QStringLiteral("×"), info);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // Appears only while search results are shown, where it leads back to the full member list.
    m_pushButtonClose->hide();
    titleRow->addWidget(m_labelTitle);
    titleRow->addWidget(m_labelNumber);
    titleRow->addStretch(1);
    titleRow->addWidget(m_pushButtonClose);
    column->addWidget(info);

    auto *search = new QWidget(m_widgetPanelMember);
    search->setObjectName(QStringLiteral("widgetMemberSearch"));
    // Centred in the 166px panel, the 140px box leaves (166 - 140) / 2 = 13px free on each side.
    search->setFixedSize(140, 30);
    search->setAttribute(Qt::WA_StyledBackground);
    // The outer widget draws one frame around both the input and the search button, which is why
    // the line edit gives up its own border.
    search->setStyleSheet(QStringLiteral("QWidget#widgetMemberSearch{border:1px solid rgb(230, 230, 230);border-radius:4px;}"
                                         "QLineEdit{border:none;}"));
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(4, 0, 4, 0);
    m_lineEditCondition = new QLineEdit(search);
    m_lineEditCondition->setObjectName(QStringLiteral("lineEditCondition"));
    m_lineEditCondition->setPlaceholderText(QStringLiteral("搜索成员"));
    m_pushButtonSearch = new QPushButton(search);
    m_pushButtonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_pushButtonSearch->setFixedSize(22, 22);
    m_pushButtonSearch->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/home_page/chat/search.png);}"));
    searchRow->addWidget(m_lineEditCondition, 1);
    searchRow->addWidget(m_pushButtonSearch);
    column->addWidget(search, 0, Qt::AlignHCenter);

    m_listViewMemberList = messageList(QStringLiteral("listViewMemberList"), m_widgetPanelMember);
    column->addWidget(m_listViewMemberList, 1);
    m_widgetPanelMember->hide();
    return m_widgetPanelMember;
}

// Makes each menu entry once, owned by the page. The member menu is rebuilt for every click, but
// QMenu::addAction() does not take ownership of an existing action, so these outlive the menus
// they appear in.
void FormChat::createActions()
{
    // triggered carries a bool that the slots do not take; Qt drops the surplus argument, so any
    // void slot without parameters fits here.
    const auto action = [this](const QString &text, void (FormChat::*slot)()) {
        auto *act = new QAction(text, this);
        connect(act, &QAction::triggered, this, slot);
        return act;
    };
    m_actRemoveMember = action(QStringLiteral("移出课程"), &FormChat::slot_remove_friend);
    m_actManageMembers = action(QStringLiteral("成员管理"), &FormChat::slot_add_2_course);
    m_actShowProfile = action(QStringLiteral("个人资料"), &FormChat::slot_show_profile);
    m_actLeaveCourse = action(QStringLiteral("退出课程"), &FormChat::slot_remove_from_course);
    m_actDeleteMessage = action(QStringLiteral("删除"), &FormChat::slot_msg_control_remove);
    m_actRecallMessage = action(QStringLiteral("撤回"), &FormChat::slot_msg_control_recall);
    m_actShowImage = action(QStringLiteral("查看原图"), &FormChat::slot_show_big_image);
    m_actSaveImage = action(QStringLiteral("另存为"), &FormChat::slot_save_image);
}

// Changes only the button's look. The mode itself is m_bAccurateView, so code that switches it has
// to update both.
void FormChat::setAccurateLook(bool isOn)
{
    ChatToolButtons::setAccurateLook(m_PButtonAccurate, isOn);
}
