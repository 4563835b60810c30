/*
 * Shows the agreement text in a frameless window that draws its own shadow. The constructor sets
 * up the text, the window and the styles once, and painting only adds the shadow. Both buttons end
 * in accept(), so a click on either gives the caller the same result.
 */
#include "DialogUserAgreement.h"
#include "ui_DialogUserAgreement.h"

#include "UserAgreementText.h"

#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/OutsideText.h"

#include <QPainter>

DialogUserAgreement::DialogUserAgreement(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogUserAgreement>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Leaves the area around the white panel see-through, so the shadow painted there blends with
    // what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a frame there is no title bar to close the window with, so the form's own buttons
    // must do it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    installEventFilter(new FilterDrag(this));
    ui->label_2->setText(UserAgreementText());
    connect(ui->pushButtonReturn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    applyStyle();
}

DialogUserAgreement::~DialogUserAgreement() = default;

void DialogUserAgreement::paintEvent(QPaintEvent *)
{
    // A widget is painted before its children, so the shadow ends up beneath the panel.
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogUserAgreement::applyStyle()
{
    // The id selector keeps the white on the panel; a bare declaration would pass down to its
    // child widgets too.
    ui->widget->setStyleSheet("#widget { background: white; }");
    ui->pushButtonReturn->setStyleSheet(
        "QPushButton { color: #888888; font-size: 15px; border: none; text-align: left; }"
        "QPushButton:hover { color: #2f8cf0; }");
    ui->pushButtonClose->setStyleSheet(
        "QPushButton { color: #999999; font-size: 24px; border: none; }"
        "QPushButton:hover { color: #333333; }");
    ui->label->setStyleSheet("color: #333333; padding: 6px;");
    ui->label_2->setStyleSheet("color: #444444; line-height: 150%;");
    // The scroll area fills its page with the window colour unless told not to; the
    // agreement reads on the dialog's white.
    ui->scrollArea->viewport()->setAutoFillBackground(false);
    ui->scrollAreaWidgetContents->setAutoFillBackground(false);
    // The zero line height removes the arrow buttons, and the minimum handle height keeps the
    // handle easy to grab however long the text is.
    ui->scrollArea->setStyleSheet(
        "QScrollArea, #scrollAreaWidgetContents { background: transparent; border: none; }"
        "QScrollBar:vertical { width: 10px; background: transparent; }"
        "QScrollBar::handle:vertical { background: #cccccc; border-radius: 5px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }");
}
