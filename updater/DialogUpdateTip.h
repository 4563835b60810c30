#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class DialogUpdateTip; }

// The notice that a newer client exists. Run it with exec(): Accepted only after
// "立即升级", Rejected by the close button.
class DialogUpdateTip : public QDialog
{
    Q_OBJECT
public:
    explicit DialogUpdateTip(QWidget *parent = nullptr);
    ~DialogUpdateTip() override;

private:
    std::unique_ptr<Ui::DialogUpdateTip> ui;
};
