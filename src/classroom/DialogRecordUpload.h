#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class DialogRecordUpload; }

// Describes a finished classroom recording before it is stored in the cloud disk's
// "录像": a name the classroom sets, a description of 10 to 100 characters and a price.
// Made hidden once by the classroom window and run modally each time a recording ends;
// the description and the price stay from one run to the next.
class DialogRecordUpload : public QDialog
{
    Q_OBJECT
public:
    explicit DialogRecordUpload(QWidget *parent = nullptr);
    ~DialogRecordUpload() override;

    // The recording's name shown above the description; set before each run.
    void setRecordName(const QString &name);

signals:
    // Emitted inside the modal run, before it ends accepted.
    void signal_SendDescribePrice(QString SName, QString SDescribe, double DPrice);

private slots:
    void slot_PButtonOk_clicked();

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogRecordUpload> ui;
};
