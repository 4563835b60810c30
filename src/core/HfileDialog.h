#pragma once

#include <QDialog>
#include <QProcess>

#include <memory>

class QEventLoop;

namespace Ui {
class HfileDialog;
}

// Runs the outside file picker "HFileDialog" from the program folder and waits for its
// answer, standing invisibly in front meanwhile; the rest of the program keeps running
// but takes no keyboard or mouse input. exec() always returns 0; the chosen path is in
// m_Content, empty when the user cancelled or the picker failed.
class HfileDialog : public QDialog
{
    Q_OBJECT
public:
    // type is "getOpenFileName" or "getSaveFileName"; filter as the toolkit's file
    // dialogs write it, e.g. "图片(*.png *.jpg *.jpeg)".
    HfileDialog(const QString &type, const QString &caption, const QString &dir,
                const QString &filter, QWidget *parent = nullptr);
    ~HfileDialog() override;

    QString m_Content;

public slots:
    // Ends the picker at once and closes the dialog.
    void slot_SelfLogin();

private slots:
    void slot_init();
    void slot_finished(int exitCode);
    void slot_errorOccurred(QProcess::ProcessError error);
    void slot_readyReadStandardOutput();
    void slot_readyReadStandardError();

private:
    void startPicker();
    QString answerFromIni() const;

    std::unique_ptr<Ui::HfileDialog> ui;
    QProcess *m_process = nullptr;   // child; made by slot_init
    QEventLoop *m_loop = nullptr;    // child; runs while the picker runs
    QString m_type;
    QString m_caption;
    QString m_dir;
    QString m_filter;
    QByteArray m_output;             // the picker's standard output so far
    bool m_closed = false;
};
