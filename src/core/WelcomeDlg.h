#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <memory>

class QPushButton;
namespace Ui { class WelcomeDlg; }

// The five-picture carousel shown once after an update was installed. It advances
// every three seconds until the user skips it; a dot shows its picture at once.
class WelcomeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit WelcomeDlg(QWidget *parent = nullptr);
    ~WelcomeDlg() override;

public slots:
    // One step of the automatic advance: the page after the one it showed last.
    void timer_timeout();

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();

private:
    // Pages 0 to 4; any other page changes nothing.
    void ShowPage(int page);

    std::unique_ptr<Ui::WelcomeDlg> ui;
    QStringList m_pictures;
    QList<QPushButton *> m_dots;
    int m_current = 0;   // the page the automatic advance showed last; clicks leave it
    QTimer m_timer;
};
