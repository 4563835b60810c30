#pragma once

#include <QWidget>

#include <memory>

namespace Ui { class WidgetMenu; }

// The friend menu of the home window's friend list: remove the friend, move friends
// into a course, show the friend's card. A child widget of the home window; it hides
// when the mouse leaves it.
class WidgetMenu : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetMenu(QWidget *parent = nullptr);
    ~WidgetMenu() override;

    void setFriendId(int friendId) { m_nFriendId = friendId; }
    int friendId() const { return m_nFriendId; }

signals:
    void signal_SubMark(bool bState);

private slots:
    void on_pbRemoveFriend_clicked();
    void on_pbAdd2Course_clicked();
    void on_pbViewProfile_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyStyle();

    std::unique_ptr<Ui::WidgetMenu> ui;
    int m_nFriendId = -1;
};
