#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

namespace Ui {
class DialogFreezeClassItem;
}

// One freeze notice of the message centre: a date header like the notice rows' and the
// frozen course, lesson, time and reason. Only ever embedded in the centre's list, which
// owns it; its one menu entry deletes the notice on the platform and reports it.
class DialogFreezeClassItem : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFreezeClassItem(QWidget *parent = nullptr);
    ~DialogFreezeClassItem() override;

    // An empty date hides the date header.
    void setFreezeInfo(const QString &date, const QJsonObject &record, int sunId);
    int noticeId() const { return m_nNoticeId; }

signals:
    void signal_delete_msg(int sunId);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Escape belongs to the centre: a row is no window and never closes itself.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_NewDelete();
    void slot_reply_delete_msg(QJsonObject obj, void *);

private:
    void addLine(const QString &caption, const QString &value, const QString &valueStyle);
    void applyStyle();

    std::unique_ptr<Ui::DialogFreezeClassItem> ui;
    int m_nNoticeId = 0;
};
