#pragma once

#include <QDialog>

#include <memory>

class QTimer;
namespace Ui { class DialogShowMessage; }

// The small notice that confirms a completed payment with its amount. It closes by its
// "×" button, by itself 30 s after it was made, or when the account logs in elsewhere;
// exec() always ends rejected.
class DialogShowMessage : public QDialog
{
    Q_OBJECT
public:
    // From construction, not from exec(): a notice shown late closes early.
    static constexpr int kAutoCloseMs = 30000;

    explicit DialogShowMessage(QWidget *parent = nullptr);
    ~DialogShowMessage() override;

    // The paid amount in yuan.
    void setAmount(double amount);

public slots:
    void slot_SelfLogin();

private:
    std::unique_ptr<Ui::DialogShowMessage> ui;
    QTimer *m_autoClose = nullptr;   // "autoClose", single shot
};
