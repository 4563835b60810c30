#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
namespace Ui { class DialogLogin; }

// The login window: frameless with a painted drop shadow, dragged by its upper part,
// login by user name and password or by phone number and SMS code. Deletes itself
// when closed.
class DialogLogin : public QDialog
{
    Q_OBJECT
public:
    explicit DialogLogin(QWidget *parent = nullptr);
    ~DialogLogin() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Escape never closes the login window.
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_pushButtonPWLogin_clicked();
    void on_pushButtonSMLogin_clicked();
    void slot_PButtonLogin_clicked();

private:
    void applyStyle();
    // The first failed input check's message, or empty when the form may be sent.
    QString missingInput() const;

    std::unique_ptr<Ui::DialogLogin> ui;
    QButtonGroup *m_modeButtons = nullptr;
};
