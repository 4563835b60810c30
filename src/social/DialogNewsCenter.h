#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <memory>

class WidgetNewsItem;
namespace Ui {
class DialogNewsCenter;
}

// The message centre of the home window: the user's notices, ten a page, as notice rows
// and freeze rows grouped under one date header per date. The home window owns the one
// centre (no parent), reloads it when new notices came and runs it with exec() at each
// opening; between openings it keeps its rows. The rows' chat, Q&A and recharge entries
// close the centre and go on in the home window.
//
// Pages are not serialised: a reply acts as it arrives, but one asked before the latest
// reload is dropped, and a notice already listed is not listed twice.
class DialogNewsCenter : public QDialog
{
    Q_OBJECT
public:
    explicit DialogNewsCenter(QWidget *parent = nullptr);
    ~DialogNewsCenter() override;

    bool needsReload() const { return m_bNeedsReload; }
    // Drops the rows and asks for page 1 with that many rows.
    void reload(int rows);

    // The row heights the centre gives (pixels).
    static constexpr int kDatedRowHeight = 86;
    static constexpr int kUndatedRowHeight = 46;
    static constexpr int kDatedFreezeGrowth = 16;
    static constexpr int kUndatedFreezeShrink = 20;
    static constexpr int kPageGap = 20;

signals:
    void signal_FriendAdd(int FriendId);

public slots:
    void slot_SelfLogin();

private slots:
    void slot_GetNews_reply_finished(QJsonObject obj, void *generation);
    void slot_wni_FriendAdd(int FriendId);
    void slot_wni_DelMsg(int sunId);
    void slot_FreezeClass_DelMsg(int sunId);
    void on_PButtonMore_clicked();
    void slot_clear_news();

private:
    void query_news(int page, int rows);
    // Appends the row of one notice; its height, or 0 when the notice is listed already.
    int addNotice(const QJsonObject &notice);
    int addFreezeRow(const QJsonObject &notice, const QString &date);
    int addNoticeRow(const QJsonObject &notice, const QString &date);
    void connectRow(WidgetNewsItem *row);
    bool isListed(int sunId) const;
    // Takes the row out of the list and deletes it, or leaves that to a busy row.
    void dropRow(QWidget *row);
    void applyStyle();

    std::unique_ptr<Ui::DialogNewsCenter> ui;
    bool m_bNeedsReload = true;
    QString m_strLastDate;
    quintptr m_nGeneration = 0;   // counts reloads; a reply carries the one it was asked in
};
