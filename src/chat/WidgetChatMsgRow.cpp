/*
 * Builds a chat row from a Look and fills it with a message. The constructor makes the labels and
 * both columns and lets the side decide only their order. After that setMessage fills the time,
 * name and picture, while setContentWidget appends to the content column; the two touch different
 * widgets, so either may be called first.
 */
#include "WidgetChatMsgRow.h"

#include "chat/CircleImageLabel.h"
#include "chat/WidgetChatMsgContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStyle>

namespace {

QLabel *rowLabel(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("font-family:\"黑体\"; font-size:14px; font-weight:normal; color:%1;")
                             .arg(colour.name()));
    return label;
}

// The width is only the preferred one, since the spacer expands: two equal spacers share the free
// width and centre what lies between them, a single one pushes its neighbour to the far side.
QSpacerItem *widthSpacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// A negative margin selects the fallback: with a style margin of 11, QMargins(0, 9, -1, 21)
// becomes 0, 9, 11 and 21.
int marginOr(int value, int fallback)
{
    return value < 0 ? fallback : value;
}

} // namespace

WidgetChatMsgRow::WidgetChatMsgRow(const Look &look, QWidget *parent)
    : WidgetChatMsgListItem(parent)
{
    resize(look.formSize);
    m_labelTime = rowLabel(QStringLiteral("labelTime"), look.timeColour, this);
    // Has to exist before makeContentColumn runs, which moves it from the row into the name bar.
    m_labelName = rowLabel(QStringLiteral("labelName"), look.nameColour, this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *timeLine = new QHBoxLayout;
    timeLine->setSpacing(0);
    timeLine->addItem(widthSpacer(40, 20));
    timeLine->addWidget(m_labelTime);
    timeLine->addItem(widthSpacer(40, 20));
    outer->addLayout(timeLine);

    auto *messageLine = new QHBoxLayout;
    messageLine->setSpacing(0);
    // Both columns are built before either is placed, so only the order of the addWidget calls
    // depends on the side.
    QWidget *head = makeHeadColumn(look);
    QWidget *content = makeContentColumn(look);
    messageLine->addWidget(look.ownSide ? content : head);
    messageLine->addWidget(look.ownSide ? head : content);
    outer->addLayout(messageLine);
}

QWidget *WidgetChatMsgRow::makeHeadColumn(const Look &look)
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widgetHead"));
    column->setFixedWidth(60);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_labelHead = new CircleImageLabel(column);
    m_labelHead->setObjectName(QStringLiteral("labelHead"));
    // The style's radius is half of this side, which rounds the square into a disc: 40 gives 20,
    // 36 gives 18.
    m_labelHead->setFixedSize(look.headSide, look.headSide);
    // A grey disc until the picture arrives.
    m_labelHead->setStyleSheet(QStringLiteral("border-radius:%1px; background-color:rgb(159, 159, 159);")
                                   .arg(look.headSide / 2));
    layout->addWidget(m_labelHead, 0, Qt::AlignHCenter);
    // Takes the spare height, so the head picture stays at the top beside tall content.
    layout->addItem(new QSpacerItem(20, 81, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return column;
}

QWidget *WidgetChatMsgRow::makeContentColumn(const Look &look)
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widgetRight"));
    m_contentColumn = new QVBoxLayout(column);
    m_contentColumn->setSpacing(0);
    // The style's right margin serves as the default for all four sides.
    const int standard = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    const QMargins &m = look.contentMargins;
    m_contentColumn->setContentsMargins(marginOr(m.left(), standard), marginOr(m.top(), standard),
                                        marginOr(m.right(), standard), marginOr(m.bottom(), standard));

    auto *nameBar = new QWidget(column);
    nameBar->setObjectName(QStringLiteral("widgetNameTime"));
    if (look.nameBarExact)
        nameBar->setFixedHeight(27);
    else
        nameBar->setMinimumHeight(27);
    auto *nameLayout = new QHBoxLayout(nameBar);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(0);
    // The name stands next to the head picture.
    if (look.ownSide)
        nameLayout->addItem(widthSpacer(345, 9));
    m_labelName->setParent(nameBar);
    nameLayout->addWidget(m_labelName);
    if (!look.ownSide)
        nameLayout->addItem(widthSpacer(345, 9));
    // Added first, so that the widgets from setContentWidget land below it.
    m_contentColumn->addWidget(nameBar);
    return column;
}

void WidgetChatMsgRow::setMessage(QDateTime time, int senderId, QJsonObject message)
{
    WidgetChatMsgListItem::setMessage(time, senderId, message);
    m_labelHead->setImageUrl(message.value(QStringLiteral("sendUserImg")).toString());
    m_labelName->setText(message.value(QStringLiteral("sendUsername")).toString());
    // Shown without the year and in 24-hour form: 5 March, 2:07 in the afternoon, reads 03-05
    // 14:07. An invalid time gives an empty label.
    m_labelTime->setText(time.toString(QStringLiteral("MM-dd hh:mm")));
}

void WidgetChatMsgRow::setContentWidget(WidgetChatMsgContent *content)
{
    // Null is dropped before the base call, which would store it, so the row keeps the content
    // widget it already has.
    if (!content)
        return;
    WidgetChatMsgListItem::setContentWidget(content);
    // The layout makes the column the widget's parent, so the content is deleted together with the
    // row.
    m_contentColumn->addWidget(content);
}
