#pragma once

#include <QDialog>

#include <memory>

class QMovie;
namespace Ui { class DialogTrophy; }

// The trophy animation over the classroom. The classroom window keeps one, calls play()
// and shows it for each trophy; the animation runs once and then rejects the dialog,
// which tells the classroom window that the next trophy may show. GUI thread only.
class DialogTrophy : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTrophy(QWidget *parent = nullptr);
    ~DialogTrophy() override;

    // Starts the animation from its first frame.
    void play();

private:
    std::unique_ptr<Ui::DialogTrophy> ui;
    QMovie *m_pMovie;  // child; goes before the form
};
