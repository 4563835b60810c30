/*
 * Asks for the text of a notice in a small frameless window and ends accepted only when there is
 * something to send. The form is built in code, and its buttons are then found by object name, so
 * the names tie buildForm() to the constructor. Close and cancel reject at once; the send button
 * goes through a check of noticeText(), the same function the caller reads afterwards. Nothing is
 * sent from here.
 */
#include "DialogCourseNotify.h"

#include "core/FilterDrag.h"
#include "core/ReplyNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

DialogCourseNotify::DialogCourseNotify(QWidget *parent)
    : QDialog(parent)
{
    // Must come first: findChild() below looks up what it creates and returns null for a name that
    // does not exist, and widgetTop is used without a test.
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    findChild<QWidget *>(QStringLiteral("widgetTop"))->installEventFilter(new FilterDrag(this));
    connect(findChild<QPushButton *>(QStringLiteral("pushButtonClose")), &QPushButton::clicked, this, &QDialog::reject);
    connect(findChild<QPushButton *>(QStringLiteral("pushButtonCancel")), &QPushButton::clicked, this, &QDialog::reject);
    // Connects the send button to on_pushButtonConfirm_clicked(); close and cancel have no slot of
    // that form and are connected by hand above.
    QMetaObject::connectSlotsByName(this);
}

// The sizes are fixed and depend on each other: title bar 40 and content 320 make up the dialog's
// 360. Change one and the others have to follow.
void DialogCourseNotify::buildForm()
{
    setObjectName(QStringLiteral("DialogCourseNotify"));
    setFixedSize(375, 360);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widgetTop"));
    top->setFixedSize(375, 40);
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral("QWidget#widgetTop{background:rgb(34, 34, 34);border-top-left-radius:10px;"
                                      "border-top-right-radius:10px;}"));
    auto *titleRow = new QHBoxLayout(top);
    auto *title = new QLabel(QStringLiteral("通知"), top);
    title->setObjectName(QStringLiteral("m_labelTitle"));
    title->setStyleSheet(QStringLiteral("font-size:18px;font-family:\"黑体\";color:white;"));
    auto *close = new QPushButton(QStringLiteral("×"), top);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;background:transparent;font-size:18px;}"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(close);
    column->addWidget(top);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetContent"));
    content->setFixedSize(375, 320);
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#widgetContent{background:white;border-bottom-left-radius:10px;"
                                          "border-bottom-right-radius:10px;}"));
    auto *body = new QVBoxLayout(content);
    // Side margins of 30 leave 375 - 60 = 315, exactly the fixed width of the text box.
    body->setContentsMargins(30, 16, 30, 20);
    auto *caption = new QLabel(QStringLiteral("通知内容"), content);
    caption->setObjectName(QStringLiteral("label"));
    caption->setStyleSheet(QStringLiteral("font-size:14px;font-family:\"黑体\";color:rgb(69, 69, 69);"));
    body->addWidget(caption);
    m_textEditContent = new QTextEdit(content);
    m_textEditContent->setObjectName(QStringLiteral("textEditContent"));
    m_textEditContent->setFixedSize(315, 169);
    // Pasted formatting is dropped, so the user sees the same plain text that noticeText()
    // returns.
    m_textEditContent->setAcceptRichText(false);
    m_textEditContent->setStyleSheet(QStringLiteral("QTextEdit{font-size:14px;font-family:\"微软雅黑\";"
                                                    "color:rgb(102, 102, 102);background:rgb(248, 248, 248);border:none;}"));
    body->addWidget(m_textEditContent);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("取消"), content);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setFixedSize(115, 38);
    cancel->setStyleSheet(QStringLiteral("QPushButton{color:rgb(102, 102, 102);border:1px solid rgb(234, 234, 234);"
                                         "border-radius:4px;background:white;}"));
    auto *confirm = new QPushButton(QStringLiteral("发送"), content);
    confirm->setObjectName(QStringLiteral("pushButtonConfirm"));
    confirm->setFixedSize(115, 38);
    confirm->setStyleSheet(QStringLiteral("QPushButton{color:white;font-size:16px;font-family:\"黑体\";"
                                          "background:#02C7FE;border-radius:4px;}"));
    buttons->addWidget(cancel);
    // Pushes the buttons to the two edges: 315 - 2 * 115 leaves 85 pixels between them.
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    body->addLayout(buttons);
    column->addWidget(content);
}

QString DialogCourseNotify::noticeText() const
{
    // Trimmed here and not in the callers, so the check and the text sent agree: three spaces give
    // an empty string and are refused.
    return m_textEditContent->toPlainText().trimmed();
}

void DialogCourseNotify::on_pushButtonConfirm_clicked()
{
    if (noticeText().isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("通知内容不能为空！"));
        // The dialog stays open with the text box as it was, so the user can go on typing.
        return;
    }
    accept();
}
