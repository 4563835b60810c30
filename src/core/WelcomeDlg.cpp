/*
 * Shows five banner pictures in turn in a frameless dialog. The constructor fills two lists,
 * pictures and dot buttons, whose equal indexes belong together, and ShowPage() switches both to
 * one page. The timer and the dot clicks meet only in ShowPage(): a click changes neither the
 * timer nor m_current.
 */
#include "WelcomeDlg.h"
#include "ui_WelcomeDlg.h"

#include "OutsideText.h"

// Time each picture stays before the next one shows.
static constexpr int kAdvanceMs = 3000;

WelcomeDlg::WelcomeDlg(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::WelcomeDlg>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Kuvo课堂"));
    ui->btnIgnore->setStyleSheet(
        "QPushButton { color: white; background: rgba(0, 0, 0, 90); border: none;"
        " border-radius: 14px; font-size: 13px; }"
        "QPushButton:hover { background: rgba(0, 0, 0, 140); }");
    connect(ui->btnIgnore, &QPushButton::clicked, this, &QDialog::close);

    for (int number = 1; number <= 5; ++number)
        m_pictures << QStringLiteral(":/res/welcome/banner%1.png").arg(number);
    // Same order as the pictures: ShowPage() checks a page against m_pictures alone and then
    // indexes this list with it.
    m_dots = {ui->pushButton, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4,
              ui->pushButton_5};
    ShowPage(0);

    connect(&m_timer, &QTimer::timeout, this, &WelcomeDlg::timer_timeout);
    m_timer.start(kAdvanceMs);
}

WelcomeDlg::~WelcomeDlg() = default;

void WelcomeDlg::ShowPage(int page)
{
    if (page < 0 || page >= m_pictures.size())
        return;
    // Unchecks every dot first, so the previous page need not be known.
    for (QPushButton *dot : qAsConst(m_dots))
        dot->setStyleSheet("border-image:url(:/res/welcome/banneuncheck.png);");
    m_dots[page]->setStyleSheet("border-image: url(:/res/welcome/bannecheck.png);");
    ui->lblPic->setStyleSheet("border-image: url(" + m_pictures[page] + ")");
}

void WelcomeDlg::timer_timeout()
{
    // Wraps from 4 to 0. With m_current at 1, a click on the last dot shows page 4, yet the next
    // tick shows page 2.
    m_current = (m_current + 1) % m_pictures.size();
    ShowPage(m_current);
}

void WelcomeDlg::on_pushButton_clicked() { ShowPage(0); }
void WelcomeDlg::on_pushButton_2_clicked() { ShowPage(1); }
void WelcomeDlg::on_pushButton_3_clicked() { ShowPage(2); }
void WelcomeDlg::on_pushButton_4_clicked() { ShowPage(3); }
void WelcomeDlg::on_pushButton_5_clicked() { ShowPage(4); }
