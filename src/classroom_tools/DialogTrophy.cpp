/*
 * Plays a trophy animation once in a frameless, translucent dialog: play() rewinds and starts the
 * movie, and its finished signal rejects the dialog.
 */
#include "classroom_tools/DialogTrophy.h"

#include "ui_DialogTrophy.h"

#include "core/OutsideText.h"

#include <QDebug>
#include <QMovie>

DialogTrophy::DialogTrophy(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogTrophy>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The picture carries no repeat count, so one run of the movie plays it once.
    m_pMovie = new QMovie(QStringLiteral(":/res/classroom/trophy_dm.gif"), QByteArray(), this);
    ui->LabelTrophy->setMovie(m_pMovie);
    connect(m_pMovie, &QMovie::finished, this, &QDialog::reject);
}

DialogTrophy::~DialogTrophy()
{
    qDebug() << "DialogTrophy::~DialogTrophy";
    // Deleting a child takes it off its parent's list, so QObject does not delete the movie again.
    delete m_pMovie;
}

void DialogTrophy::play()
{
    m_pMovie->stop();
    m_pMovie->jumpToFrame(0);
    m_pMovie->start();
}
