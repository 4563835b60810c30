#pragma once

#include <QDialog>
#include <memory>

namespace Ui { class DialogDownloadProgress; }

// The progress bar shown while the installer downloads; it has no buttons.
class DialogDownloadProgress : public QDialog
{
    Q_OBJECT
public:
    explicit DialogDownloadProgress(QWidget *parent = nullptr);
    ~DialogDownloadProgress() override;

    // Percent done, 0 to 100.
    void SetValue(int percent);

private:
    std::unique_ptr<Ui::DialogDownloadProgress> ui;
};
