/*
 * Builds one frameless message box that can be filled again for each message. The constructor ties
 * the buttons and the single-shot timer to accept() or reject(), which end a running exec().
 * SetTipContent() then swaps the texts, shows or hides the buttons and sets the timer, undoing
 * first what an earlier fill hid or started.
 */
#include "DialogTip.h"
#include "ui_DialogTip.h"

#include "FilterDrag.h"
#include "OutsideText.h"

#include <QTimer>

DialogTip::DialogTip(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogTip>()),
      m_autoCloseTimer(std::make_unique<QTimer>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // The present flags are kept because they include the window type that makes this a dialog.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Without this, the areas outside the 6-pixel rounded corners would be painted as square ones.
    setAttribute(Qt::WA_TranslucentBackground);
    installEventFilter(new FilterDrag(this));
    applyStyle();

    m_autoCloseTimer->setSingleShot(true);
    connect(m_autoCloseTimer.get(), &QTimer::timeout, this, &QDialog::reject);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonOk, &QPushButton::clicked, this, &QDialog::accept);
}

DialogTip::~DialogTip()
{
    m_autoCloseTimer->stop();
}

void DialogTip::SetTipContent(const QString &text, const QString &okCaption,
                              const QString &cancelCaption, int autoCloseMs,
                              bool isCancelShown)
{
    // The code below only ever hides this button, so one hidden by an earlier fill has to come
    // back here.
    ui->PButtonCancel->setVisible(true);
    // After a fill with 3000 ms, one with 0 starts no timer, and the old one would close the new
    // text.
    m_autoCloseTimer->stop();
    ui->LabelContent->setText(text);
    if (okCaption.isEmpty()) {
        ui->WidgetBottom->hide();
    } else {
        ui->PButtonOk->setText(okCaption);
        if (isCancelShown)
            ui->PButtonCancel->setText(cancelCaption);
        else
            ui->PButtonCancel->hide();
        ui->WidgetBottom->show();
    }
    if (autoCloseMs > 0)
        m_autoCloseTimer->start(autoCloseMs);
}

void DialogTip::applyStyle()
{
    ui->WidgetTop->setStyleSheet(
        "#WidgetTop { background: #2f8cf0; border-top-left-radius: 6px;"
        " border-top-right-radius: 6px; }"
        "#LabelTitle { color: white; font-size: 14px; }"
        "#PButtonClose { color: white; background: transparent; border: none;"
        " font-size: 20px; }"
        "#PButtonClose:hover { background: rgba(255, 255, 255, 40); border-radius: 4px; }");
    ui->LabelContent->setStyleSheet("background: white; color: #333333; font-size: 14px;");
    ui->WidgetBottom->setStyleSheet(
        "#WidgetBottom { background: white; }"
        "QPushButton { border-radius: 4px; font-size: 13px; }"
        "#PButtonOk { background: #2f8cf0; color: white; border: none; }"
        "#PButtonOk:hover { background: #5aa5f4; }"
        "#PButtonCancel { background: white; color: #555555; border: 1px solid #cccccc; }"
        "#PButtonCancel:hover { border-color: #2f8cf0; color: #2f8cf0; }");
    // Not the WidgetBottom above: the names differ in case only, and "#" selectors respect case.
    ui->widgetBottom->setStyleSheet(
        "#widgetBottom { background: white; border-bottom-left-radius: 6px;"
        " border-bottom-right-radius: 6px; }");
}
