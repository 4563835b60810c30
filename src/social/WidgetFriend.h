#pragma once

#include "social/WidgetUnreadRow.h"

#include <QDateTime>

#include <memory>

namespace Ui { class WidgetFriend; }

// One row of the home window's friend list: head picture, name, the masked phone or
// the last message's preview, the time of the last message and the unread badge.
// Reports left and right clicks with the friend id.
class WidgetFriend : public WidgetUnreadRow
{
    Q_OBJECT
public:
    WidgetFriend(int friendId, const QString &headImg, const QString &name, const QString &phone,
                 int unread, const QDateTime &lastTime, QWidget *parent = nullptr);
    ~WidgetFriend() override;

    int friendId() const { return rowId(); }

    // The preview of the last message of `type` (a ChatMessageType); a non-empty time
    // text replaces the time shown. `option` is the classroom card's "start" or "stop".
    void setLastMessage(int type, const QString &content, const QString &time, const QString &option);

    // The preview text of a last message, before it is cut to the row's width.
    static QString previewText(int type, const QString &content, const QString &option);

signals:
    void signal_checked(int FriendId);
    void signal_contextmenu(int FriendId);
    void singal_MeunHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::WidgetFriend> ui;
};
