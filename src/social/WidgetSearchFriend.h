#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui { class WidgetSearchFriend; }
class StoredPicture;

// One row of the user search: head, name, masked phone, sex, age and region, signature,
// and "加为好友" for a stranger or "进入答疑" for a friend. Head and name open the user card.
class WidgetSearchFriend : public QWidget
{
    Q_OBJECT
public:
    WidgetSearchFriend(const QJsonObject &record, QWidget *parent = nullptr);
    ~WidgetSearchFriend() override;

    int userId() const { return m_nUserId; }

    // Whole years from a "yyyy-MM-dd hh:mm:ss" birthday to `now`; 0 when it does not parse.
    static qint64 ageInYears(const QString &birthday, const QDateTime &now);
    // Sex word, age, area and city with the row's blanks between them.
    static QString propertyLine(const QJsonObject &record, const QDateTime &now);

signals:
    void signal_enter_friend_chat(int uiId);
    void signal_UpShowMark(bool bState);

private slots:
    void slot_GetHead(QPixmap pixmap, void *);
    void slot_PButtonAddFriend_clicked();
    void slot_PButtonAddFriend_reply_finished(QJsonObject obj, void *);
    void on_PButtonEnterAnswer_clicked();
    void on_pbHead_clicked();
    void on_pbName_clicked();

private:
    void applyStyle();
    void showUserCard();

    std::unique_ptr<Ui::WidgetSearchFriend> ui;
    StoredPicture *m_head;   // child
    int m_nUserId = 0;
};
