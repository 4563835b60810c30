#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class DialogHomePage; }

// The main window of a logged-in user: frameless with the painted drop shadow, dragged
// by its top bar. Stored in g_pHomePage while it lives; deletes itself when closed.
class DialogHomePage : public QDialog
{
    Q_OBJECT
public:
    explicit DialogHomePage(QWidget *parent = nullptr);
    ~DialogHomePage() override;

    // Opens a page by name; "PersonalProfile" is the personal profile.
    void ShowPage(const QString &pageName);

public slots:
    // Redraws the head picture from its cache file.
    void slot_load_head_img();

signals:
    // The account logged in elsewhere; the windows of this login close.
    void signal_SelfLogin();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogHomePage> ui;
};
