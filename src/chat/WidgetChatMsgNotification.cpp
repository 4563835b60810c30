/*
 * Shows a classroom card and lets the user enter the room it names. setContent reads the card out
 * of the message, fills the labels and decides the button: a stop card disables it, a start card
 * offers entry at once on the other side's card, while the own side's card waits for the reply
 * about the course. A click passes the stored course, lesson and chat partner to ClassroomDoor,
 * whose finish signal enables the button again.
 */
#include "WidgetChatMsgNotification.h"

#include "chat/ChatContent.h"
#include "core/ClassroomDoor.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The courseDoitStatus with which the own side's card offers entry; with another value the button
// reads 未开始 and is disabled.
constexpr int kCourseInProgress = 2;
// What the classroom needs to know of the chat a temporary classroom belongs to.
constexpr int kFriendChat = 1;
constexpr int kCourseChat = 2;

// The :disabled rule greys the text, so setEnabled(false) is enough to make the button look
// inactive.
const QString kEnterStyle = QStringLiteral(
    "QPushButton\n{\ncolor: rgba(66, 211, 255, 1);\nborder: none;\n}\n\n"
    "QPushButton:disabled\n{\ncolor: rgba(102, 102, 102, 1);\nborder: none;\n}\n");

QLabel *cardLabel(const QString &name, const QString &text, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size:12px;font-family:\"黑体\";color:%1;").arg(colour));
    return label;
}

} // namespace

WidgetChatMsgNotification::WidgetChatMsgNotification(bool ownSide, QWidget *parent)
    : WidgetChatMsgContent(parent), m_ownSide(ownSide)
{
    buildForm();
    // Must follow buildForm: it connects on_pushButtonEnter_clicked by looking for a child object
    // named pushButtonEnter. The slot's name and the button's object name have to change together,
    // or the click is no longer connected.
    QMetaObject::connectSlotsByName(this);
}

void WidgetChatMsgNotification::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(m_ownSide ? 413 : 476, 134);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("widgetNotificationBK"));
    card->setFixedSize(370, 134);
    card->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the border image off the widgets inside the card.
    card->setStyleSheet(QStringLiteral("QWidget#widgetNotificationBK\n{\nborder-image: url(:/res/home_page/chat/%1);\n}")
                            .arg(m_ownSide ? QStringLiteral("AllSharp_right.png") : QStringLiteral("AllSharp_left.png")));
    // The stretch takes the spare width, so before the card it pushes the card to the right and
    // after it to the left.
    if (m_ownSide)
        row->addStretch(1);
    row->addWidget(card);
    if (!m_ownSide)
        row->addStretch(1);

    auto *texts = new QWidget(card);
    texts->setObjectName(QStringLiteral("layoutWidget_2"));
    // The two blocks have fixed places in the 370 × 134 card: the texts end at y = 10 + 81 = 91,
    // and the button line runs from 103 to 128. A taller text block would run into the button
    // line.
    texts->setGeometry(10, 10, 351, 81);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    // The texts given to the kept labels are only initial ones; setContent replaces them once a
    // card has been read.
    m_labelRoomInfo_1 = cardLabel(QStringLiteral("labelRoomInfo_1"), QStringLiteral("用户创建了教室"),
                                  QStringLiteral("#454545"), texts);
    m_labelRoomInfo_2 = cardLabel(QStringLiteral("labelRoomInfo_2"), QString(), QStringLiteral("#999"), texts);
    column->addWidget(m_labelRoomInfo_1);
    column->addWidget(m_labelRoomInfo_2);
    column->addWidget(cardLabel(QStringLiteral("labelRoomInfo_3"),
                                QStringLiteral("临时教室限15分钟，可在课程内创建长时间的正式教室"),
                                QStringLiteral("#666"), texts));

    auto *bottom = new QWidget(card);
    bottom->setObjectName(QStringLiteral("layoutWidget"));
    bottom->setGeometry(10, 103, 351, 25);
    auto *buttonRow = new QHBoxLayout(bottom);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_labelClassType = cardLabel(QStringLiteral("labelClassType"), QStringLiteral("临时教室"), QStringLiteral("#666"),
                                 bottom);
    buttonRow->addWidget(m_labelClassType);
    buttonRow->addStretch(1);
    m_pushButtonEnter = new QPushButton(QStringLiteral("进入教室 >>"), bottom);
    m_pushButtonEnter->setObjectName(QStringLiteral("pushButtonEnter"));
    m_pushButtonEnter->setCursor(Qt::PointingHandCursor);
    m_pushButtonEnter->setStyleSheet(kEnterStyle);
    buttonRow->addWidget(m_pushButtonEnter);
}

void WidgetChatMsgNotification::setContent(int type, QJsonObject message, bool read, bool courseChat)
{
    WidgetChatMsgContent::setContent(type, message, read, courseChat);
    const ChatContent::ClassroomCard card = ChatContent::classroomCard(contentText());
    // A text that is no valid card changes nothing below: the ids keep their earlier values, -1 on
    // a new widget.
    if (!card.valid)
        return;
    m_courseId = card.courseId;
    m_lessonId = card.lessonId;
    m_isCourseChat = courseChat;
    const int sender = message.value(QStringLiteral("sendUserId")).toString().toInt();
    // The friend is whichever of the two is not the logged-in user: for user 7, a message from 9
    // to 7 and one from 7 to 9 both give 9. An id that is not a numeric string becomes 0, which
    // the click handler does not accept as a partner.
    m_friendId = sender != g_nUserId ? sender : message.value(QStringLiteral("reviceUserId")).toString().toInt();
    m_labelRoomInfo_1->setText(
        ChatContent::classroomCardText(message.value(QStringLiteral("sendUsername")).toString(), card));
    m_labelRoomInfo_2->setText(message.value(QStringLiteral("msgSendTime")).toString());
    // A type other than 1 or 2 leaves both the label and m_isTemporary as they were.
    if (card.classroomType == 1) {
        m_labelClassType->setText(QStringLiteral("正式教室"));
        m_isTemporary = false;
    } else if (card.classroomType == 2) {
        m_labelClassType->setText(QStringLiteral("临时教室"));
        m_isTemporary = true;
    }
    if (card.option == ChatContent::ClassroomCard::Option::Stop) {
        m_pushButtonEnter->setText(QStringLiteral("已结束"));
        m_pushButtonEnter->setEnabled(false);
    } else if (card.option == ChatContent::ClassroomCard::Option::Start) {
        if (!m_ownSide)
            showEnterable();
        else
            PlatformRequest(QStringLiteral("rms"), QStringLiteral("course"), QStringLiteral("findCourseinfoById"),
                            {{"ciId", QString::number(m_courseId)}})
                .send(this, &WidgetChatMsgNotification::slot_reply_query_course_info);
    }
}

// Changes the text only; the enabled state is not touched.
void WidgetChatMsgNotification::showEnterable()
{
    m_pushButtonEnter->setText(QStringLiteral("进入教室"));
}

void WidgetChatMsgNotification::slot_reply_query_course_info(QJsonObject obj, void *)
{
    // When this returns true the reply is not evaluated, and the button keeps its text and state.
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表失败！")))
        return;
    const int progress =
        JsonNumber::toInt(obj.value(QStringLiteral("body")).toObject().value(QStringLiteral("courseDoitStatus")));
    if (progress == kCourseInProgress) {
        showEnterable();
        return;
    }
    m_pushButtonEnter->setText(QStringLiteral("未开始"));
    m_pushButtonEnter->setEnabled(false);
}

void WidgetChatMsgNotification::on_pushButtonEnter_clicked()
{
    // Disabled before the entry starts, so that a second click cannot start another one meanwhile;
    // slot_clssrm_enter_finished enables it again.
    m_pushButtonEnter->setEnabled(false);
    auto *entrance = ClassroomDoor::forCaller(this);
    // Connected before enterByCourse, so that a finish signalled during that call is not missed.
    connect(entrance, &ClassroomDoor::signal_clssrm_enter_finished, this,
            &WidgetChatMsgNotification::slot_clssrm_enter_finished);
    // A temporary classroom belongs to the chat its card came in: a friend chat's talks in
    // the personal room with the friend and sends its cards to him, a course chat's in
    // the course room.
    int partner = -1;
    // Here setCourseId receives the kind of chat, not m_courseId. A temporary classroom from a
    // chat with friend 9 passes 1 and partner 9, one from a course chat passes 2 and partner -1; a
    // formal classroom skips the call and also has partner -1.
    if (m_isTemporary) {
        entrance->setCourseId(m_isCourseChat ? kCourseChat : kFriendChat);
        if (!m_isCourseChat && m_friendId > 0)
            partner = m_friendId;
    }
    entrance->enterByCourse(m_courseId, m_lessonId, m_isTemporary, partner);
}

void WidgetChatMsgNotification::slot_clssrm_enter_finished()
{
    m_pushButtonEnter->setEnabled(true);
}
