#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class DialogNewUserNotice; }

// Greets a user on their first login with the name and password to log in with.
// Accepted only through "立即前往"; the caller then opens the personal profile.
class DialogNewUserNotice : public QDialog
{
    Q_OBJECT
public:
    explicit DialogNewUserNotice(QWidget *parent = nullptr);
    ~DialogNewUserNotice() override;

    void setUserInfo(const QString &name, const QString &password);

public slots:
    // The account logged in elsewhere: the notice goes, rejected.
    void slot_SelfLogin();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogNewUserNotice> ui;
};
