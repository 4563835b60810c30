// DialogCourseChat: the window's form, styles and menu actions.
#include "DialogCourseChat.h"

#include "chat/ChatToolButtons.h"
#include "core/FilterDrag.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Set on the dialog and so inherited by its child widgets; the message list and the text box bring
// scroll bar rules of their own.
const QString kDialogStyle = QStringLiteral(
    "QScrollArea{background:transparent;}"
    "QScrollBar:vertical{width:8px;background:transparent;}"
    "QScrollBar::handle:vertical{background:rgb(160, 160, 160);border-radius:4px;}");

// A selected row is highlighted only while the window is active and turns transparent when it
// loses focus. The last rule gives the scroll bar's arrow buttons no height, leaving just the
// handle.
const QString kListStyle = QStringLiteral(
    "QListWidget{border:none;outline:0px;background:rgb(74, 75, 82);}"
    "QListWidget::item{border:none;background:transparent;}"
    "QListWidget::item:selected:active{background:rgb(100, 100, 100);}"
    "QListWidget::item:selected:!active{background:transparent;}"
    "QScrollBar:vertical{width:4px;background:transparent;}"
    "QScrollBar::handle:vertical{background:rgb(234, 234, 234);border-radius:2px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}");

// Fixes the picture folder for the tool bar's buttons. The names passed in, such as PButtonCut,
// are the middle part of slots like on_PButtonCut_clicked(), so the two must be changed together.
QPushButton *courseChatToolButton(const QString &name, const QString &base, const QString &tip, QWidget *parent)
{
    return ChatToolButtons::make(name, QStringLiteral(":/res/classroom/chat/"), base, tip, parent);
}

} // namespace

// Stacks four parts without gaps. Title bar, tool bar and editor have fixed heights of 40, 48 and
// 60, so at the starting height of 550 the pages get 550 - 148 = 402. They alone have a stretch
// factor and take up any change in height.
void DialogCourseChat::buildForm()
{
    setObjectName(QStringLiteral("DialogCourseChat"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(354, 550);
    setStyleSheet(kDialogStyle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    column->addWidget(buildPages(), 1);
    column->addWidget(buildToolBar());
    column->addWidget(buildEditor());
}

QWidget *DialogCourseChat::buildTitleBar()
{
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widgetTop"));
    top->setFixedHeight(40);
    // Lets a plain QWidget paint the background of its style sheet; the rounded corners show
    // because the window itself is translucent.
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("QWidget#widgetTop{background:rgb(74, 75, 82);border-top-left-radius:8px;"
                                      "border-top-right-radius:8px;}"));
    // A frameless window has no system title bar to move it by, so this strip gets a drag filter.
    // The filter is a child of the dialog and is deleted with it.
    top->installEventFilter(new FilterDrag(this));
    auto *close = new QPushButton(QStringLiteral("×"), top);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    // Placed by coordinates, not by a layout: 315 + 17 = 332 leaves 22 pixels to the right edge at
    // the width of 354, and the button stays there if the width changes.
    close->setGeometry(315, 10, 17, 17);
    close->setStyleSheet(QStringLiteral("QPushButton{font:bold 16pt \"宋体\";color:white;border:none;background:transparent;}"));
    return top;
}

// Builds the message page and the logo page that showMessages() switches between. The message page
// is current at first, until openChat() loads the rows and picks the page that fits.
QWidget *DialogCourseChat::buildPages()
{
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_pageMsgDisplay = new QWidget(m_stackedWidget);
    m_pageMsgDisplay->setObjectName(QStringLiteral("pageMsgDisplay"));
    auto *column = new QVBoxLayout(m_pageMsgDisplay);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *more = new QPushButton(QStringLiteral("查看更多消息"), m_pageMsgDisplay);
    more->setObjectName(QStringLiteral("pushButtonMoreMsg"));
    more->setMaximumHeight(20);
    more->setCursor(Qt::PointingHandCursor);
    more->setStyleSheet(QStringLiteral("QPushButton{font-size:14px;font-family:\"黑体\";color:rgb(0, 170, 255);"
                                       "background:rgb(74, 75, 82);border:none;}"));
    column->addWidget(more);
    m_listWidgetMsgDisplay = new QListWidget(m_pageMsgDisplay);
    m_listWidgetMsgDisplay->setObjectName(QStringLiteral("listWidgetMsgDisplay"));
    m_listWidgetMsgDisplay->setFrameShape(QFrame::NoFrame);
    m_listWidgetMsgDisplay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lays the rows out again when the list is resized, so they follow its new width.
    m_listWidgetMsgDisplay->setResizeMode(QListView::Adjust);
    m_listWidgetMsgDisplay->setBatchSize(50);
    // Rows differ in height and a picture can be tall; scrolling by whole items would jump over
    // large parts of them.
    m_listWidgetMsgDisplay->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidgetMsgDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidgetMsgDisplay->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Makes the list emit customContextMenuRequested, which the constructor connects to the
    // message menu. With the default policy the signal would not come and the menu would never
    // open.
    m_listWidgetMsgDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listWidgetMsgDisplay->setStyleSheet(kListStyle);
    column->addWidget(m_listWidgetMsgDisplay, 1);
    m_stackedWidget->addWidget(m_pageMsgDisplay);

    m_pageLogo = new QWidget(m_stackedWidget);
    m_pageLogo->setObjectName(QStringLiteral("pageLogo"));
    m_pageLogo->setAttribute(Qt::WA_StyledBackground);
    m_pageLogo->setStyleSheet(QStringLiteral("QWidget#pageLogo{background:rgba(74, 75, 82, 1);}"));
    auto *logo = new QLabel(m_pageLogo);
    logo->setObjectName(QStringLiteral("labelLogo"));
    // Logo and slogan sit at coordinates counted for the 354 wide window: the slogan's middle is
    // 113 + 131 / 2, about 178, close to the window's 177. No layout moves them if the size
    // changes.
    logo->setGeometry(136, 174, 91, 84);
    logo->setPixmap(QPixmap(QStringLiteral(":/res/home_page/chat/logo.png")));
    auto *slogan = new QLabel(QStringLiteral("学海无涯，Kuvo有伴"), m_pageLogo);
    slogan->setObjectName(QStringLiteral("labelText"));
    slogan->setGeometry(113, 276, 131, 16);
    slogan->setStyleSheet(QStringLiteral("font-size:14px;font-family:\"黑体\";color:#666666;"));
    m_stackedWidget->addWidget(m_pageLogo);
    m_stackedWidget->setCurrentWidget(m_pageMsgDisplay);
    return m_stackedWidget;
}

QWidget *DialogCourseChat::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widgetToolBar"));
    bar->setFixedHeight(48);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#widgetToolBar{background:rgb(42, 43, 50);}"));
    auto *row = new QHBoxLayout(bar);
    row->setSpacing(10);
    row->setContentsMargins(10, 0, 0, 0);
    row->addWidget(courseChatToolButton(QStringLiteral("PButtonPicture"), QStringLiteral("image"), QStringLiteral("图片"), bar));
    row->addWidget(courseChatToolButton(QStringLiteral("PButtonCut"), QStringLiteral("cutting"), QStringLiteral("剪切"), bar));
    row->addWidget(courseChatToolButton(QStringLiteral("PButtonVoice"), QStringLiteral("voice"), QStringLiteral("语音"), bar));
    m_PButtonAccurate = courseChatToolButton(QStringLiteral("PButtonAccurate"), QStringLiteral("search_msg"),
                                   QStringLiteral("精准查看"), bar);
    // Checkable, so each click flips the state before on_PButtonAccurate_clicked() runs; that slot
    // puts it back when the calendar is cancelled.
    m_PButtonAccurate->setCheckable(true);
    m_PButtonAccurate->setStyleSheet(ChatToolButtons::pictureStyle(
        QStringLiteral(":/res/classroom/chat/"), QStringLiteral("search_msg.png"), QStringLiteral("search_hover.png")));
    row->addWidget(m_PButtonAccurate);
    row->addWidget(courseChatToolButton(QStringLiteral("PButtonClearDisplay"), QStringLiteral("clear"), QStringLiteral("清空"), bar));
    m_PButtonLock = courseChatToolButton(QStringLiteral("PButtonLock"), QStringLiteral("unlock"), QStringLiteral("消息锁定"), bar);
    m_PButtonLock->setCheckable(true);
    // Appended to the button's existing style, not set in its place: the unlock pictures go on
    // serving the unchecked state, and the rules added here apply only while it is checked.
    m_PButtonLock->setStyleSheet(m_PButtonLock->styleSheet()
                                 + QStringLiteral("QPushButton:checked{border-image: url(:/res/classroom/chat/lock.png);}"
                                                  "QPushButton:checked:hover{border-image: url(:/res/classroom/chat/"
                                                  "lock_hover.png);}"));
    row->addWidget(m_PButtonLock);
    // Takes the spare width, so the buttons stay together at the left.
    row->addStretch(1);
    return bar;
}

QWidget *DialogCourseChat::buildEditor()
{
    auto *editor = new QWidget(this);
    editor->setObjectName(QStringLiteral("widgetEditMsg"));
    editor->setFixedHeight(60);
    editor->setAttribute(Qt::WA_StyledBackground);
    editor->setStyleSheet(QStringLiteral("QWidget#widgetEditMsg{background:rgb(249, 249, 249);"
                                         "border-bottom-left-radius:8px;border-bottom-right-radius:8px;}"));
    auto *row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 10, 0);
    m_textEdit = new QTextEdit(editor);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    // Pasted text loses its formatting on entry, which matches the sending side, where only
    // toPlainText() is read.
    m_textEdit->setAcceptRichText(false);
    m_textEdit->setPlaceholderText(QStringLiteral("讨论形式可以为文字、图片、语音"));
    m_textEdit->setStyleSheet(QStringLiteral(
        "QTextEdit{font-size:14px;font-family:\"黑体\";color:#666666;padding-left:14px;padding-top:20px;"
        "border:none;background:transparent;}QScrollBar:vertical{width:4px;}"));
    row->addWidget(m_textEdit, 1);
    auto *line = new QFrame(editor);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedSize(1, 36);
    line->setStyleSheet(QStringLiteral("background:#666666;"));
    row->addWidget(line);
    // Kept in a member because eventFilter() clicks it for the send key.
    m_pushButtonSend = new QPushButton(QStringLiteral("发送"), editor);
    m_pushButtonSend->setObjectName(QStringLiteral("pushButtonSend"));
    m_pushButtonSend->setFixedSize(68, 36);
    m_pushButtonSend->setStyleSheet(QStringLiteral("QPushButton{font:12pt \"黑体\";color:white;background:#02C7FE;"
                                                   "border-radius:3px;}"));
    row->addWidget(m_pushButtonSend);
    return editor;
}

void DialogCourseChat::createActions()
{
    // Makes an action owned by the dialog and connects it to one of the argumentless menu slots;
    // the checked flag of triggered() is dropped. The actions join no menu here but are handed to
    // runMessageMenu() on each request.
    const auto action = [this](const QString &text, void (DialogCourseChat::*slot)()) {
        auto *act = new QAction(text, this);
        connect(act, &QAction::triggered, this, slot);
        return act;
    };
    m_actDeleteMessage = action(QStringLiteral("删除"), &DialogCourseChat::slot_msg_control_remove);
    m_actRecallMessage = action(QStringLiteral("撤回"), &DialogCourseChat::slot_msg_control_recall);
    m_actShowImage = action(QStringLiteral("查看原图"), &DialogCourseChat::slot_show_big_image);
    m_actSaveImage = action(QStringLiteral("另存为"), &DialogCourseChat::slot_save_image);
    m_actShareImage = action(QStringLiteral("共享"), &DialogCourseChat::slot_share_image);
}

void DialogCourseChat::setAccurateLook(bool isOn)
{
    // Changes the button's look only. m_bAccurateView is separate, and the caller has to set both
    // or the next click takes the wrong branch.
    ChatToolButtons::setAccurateLook(m_PButtonAccurate, isOn);
}
