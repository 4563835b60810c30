#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class DialogUserAgreement; }

// Shows the platform's user service agreement. It records no consent: that is the
// calling form's check box.
class DialogUserAgreement : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUserAgreement(QWidget *parent = nullptr);
    ~DialogUserAgreement() override;

public slots:
    // A login elsewhere leaves the agreement open.
    void slot_SelfLogin() {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogUserAgreement> ui;
};
