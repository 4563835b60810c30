/*
 * Runs the pen bar over a shared desktop. The pen button switches the window between a small bar
 * and a layer over the desktop, mouse events add points to the last stroke in m_Strokes, and
 * paintEvent() redraws the whole list. A stroke copies colour and width when it begins, so later
 * button clicks leave it as it is. Switching the pen off and resetToolbar() both empty the list.
 */
#include "classroom_tools/DialogDesktopSharing.h"

#include "ui_DialogDesktopSharing.h"

#include "classroom_tools/DesktopSharingPlacement.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr qreal kOpacity = 0.8;  // strokes show at this strength over the screen

// By button id (the button's number minus one).
const QColor kPenColours[] = {
    {255, 155, 158}, {139, 109, 194}, {0, 151, 240}, {0, 215, 209}, {152, 205, 70}, {255, 212, 0},
    {255, 110, 0},   {253, 44, 10},   {0, 0, 0},     {46, 48, 56},  {155, 155, 155}, {255, 255, 255},
};
// Counted from the table, so its twelve colours need the form buttons pushButtonColor_1 to
// pushButtonColor_12. A colour added to the table needs its button in the form as well, because
// applyStyle() uses each lookup directly.
constexpr int kColourCount = int(sizeof kPenColours / sizeof kPenColours[0]);

struct PenWidth
{
    int dot;      // the button's size in pixels
    int radius;   // its corner radius
    int border;   // its white border when checked
    int width;    // the pen's width in pixels
};
// The row is the button id: pushButtonSize_3 has id 2 and gives a pen 3 pixels wide.
const PenWidth kPenWidths[] = {{4, 2, 1, 1}, {6, 3, 2, 2}, {9, 4, 2, 3}, {13, 6, 2, 4}};
constexpr int kWidthCount = int(sizeof kPenWidths / sizeof kPenWidths[0]);

// Nearly transparent, yet not quite: a layer without any paint would let the mouse
// through to the windows below on some desktops.
const QColor kLayerCover(1, 0, 0, 1);

// Always the primary screen, whichever screen the window is on, without the space the system
// reserves for task bars.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

DialogDesktopSharing::DialogDesktopSharing(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogDesktopSharing>())
    , m_Colours(new QButtonGroup(this))
    , m_Widths(new QButtonGroup(this))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QWidget::hide);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(kOpacity);
    applyStyle();
    buildButtonGroups();
    // The bar starts with the pen off, so the pen's buttons stay hidden until it is switched on.
    for (QPushButton *button : penButtons())
        button->hide();
}

DialogDesktopSharing::~DialogDesktopSharing() = default;

// Collects the buttons by their container, so a push button added to that widget in the form is
// shown and hidden with the pen too.
QList<QPushButton *> DialogDesktopSharing::penButtons() const
{
    return ui->widget->findChildren<QPushButton *>();
}

// Gives each button the table row as its id, so that a click's id can index the table directly:
// pushButtonColor_3 gets id 2 and selects kPenColours[2].
void DialogDesktopSharing::buildButtonGroups()
{
    for (int id = 0; id < kColourCount; ++id)
        m_Colours->addButton(findChild<QPushButton *>(QStringLiteral("pushButtonColor_%1").arg(id + 1)), id);
    for (int id = 0; id < kWidthCount; ++id)
        m_Widths->addButton(findChild<QPushButton *>(QStringLiteral("pushButtonSize_%1").arg(id + 1)), id);
    connect(m_Colours, &QButtonGroup::idClicked, this, &DialogDesktopSharing::slot_background_button_clicked);
    connect(m_Widths, &QButtonGroup::idClicked, this, &DialogDesktopSharing::slot_pensize_button_clicked);
}

void DialogDesktopSharing::applyStyle()
{
    setStyleSheet(QStringLiteral("QDialog\n{\nbackground:#111111;\n}"));
    ui->WidgetMain->setStyleSheet(QStringLiteral("QWidget#WidgetMain{background:rgb(40, 40, 40);border-radius:15px;}"));
    ui->pushButton_PenEnable->setStyleSheet(QStringLiteral(
        "QPushButton{border-image:url(:/res/home_page/pen_checked.png);background:rgb(40, 40, 40);}"
        "QPushButton:checked{border-image:url(:/res/home_page/pen_unchecked.png);}"));
    ui->PButtonClose->setStyleSheet(QStringLiteral(
        "QPushButton{background:rgb(255, 0, 0);color:white;border-radius:10px;font:9pt \"黑体\";}"));
    for (int id = 0; id < kColourCount; ++id) {
        // name() gives the colour in the #rrggbb form a style sheet accepts; the first one becomes
        // #ff9b9e.
        findChild<QPushButton *>(QStringLiteral("pushButtonColor_%1").arg(id + 1))
            ->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;}"
                                           "QPushButton:checked{border:1px solid white;border-radius:1px;}")
                                .arg(kPenColours[id].name()));
    }
    for (int id = 0; id < kWidthCount; ++id) {
        const PenWidth &width = kPenWidths[id];
        // The first arg() fills %1 with the radius and the second %2 with the border; the last row
        // gives 6px and 2px.
        findChild<QPushButton *>(QStringLiteral("pushButtonSize_%1").arg(id + 1))
            ->setStyleSheet(QStringLiteral("QPushButton{background:rgb(162,163,166);border:none;border-radius:%1px;}"
                                           "QPushButton:checked{border:%2px solid white;}")
                                .arg(width.radius)
                                .arg(width.border));
    }
}

void DialogDesktopSharing::slot_background_button_clicked(int nIndex)
{
    // An id outside the table leaves the pen colour unchanged.
    if (nIndex >= 0 && nIndex < kColourCount)
        m_PenColour = kPenColours[nIndex];
}

void DialogDesktopSharing::slot_pensize_button_clicked(int nIndex)
{
    if (nIndex >= 0 && nIndex < kWidthCount)
        m_PenWidth = kPenWidths[nIndex].width;
}

// Shows the bar again at the end because the pen switch hides it before the window changes shape.
void DialogDesktopSharing::place(const DesktopSharingPlacement::Layout &layout)
{
    resize(layout.window.size());
    move(layout.window.topLeft());
    ui->WidgetMain->move(layout.bar);
    ui->WidgetMain->show();
}

void DialogDesktopSharing::resetToolbar()
{
    place(DesktopSharingPlacement::toolbar(availableArea(), ui->WidgetMain->size()));
    m_Strokes.clear();
}

// The window is made invisible while it changes shape, so the change does not flicker
// over the shared screen.
void DialogDesktopSharing::on_pushButton_PenEnable_clicked()
{
    // The button has already toggled when its click arrives, so this is the new state.
    const bool isPenOn = ui->pushButton_PenEnable->isChecked();
    for (QPushButton *button : penButtons())
        button->setVisible(isPenOn);
    setWindowOpacity(0);
    ui->WidgetMain->hide();
    // On an area 1920 pixels wide with a bar of 600, the small window sits at x 660. The layer
    // starts at x 0 and puts the bar at 660 inside it, so the bar keeps its place on the screen.
    if (isPenOn) {
        place(DesktopSharingPlacement::layer(availableArea(), ui->WidgetMain->size()));
    } else {
        place(DesktopSharingPlacement::toolbar(availableArea(), ui->WidgetMain->size()));
        m_Strokes.clear();
    }
    setWindowOpacity(kOpacity);
}

// A stroke is live only if its press came while the window was active and the window still is.
bool DialogDesktopSharing::isDrawingHere() const
{
    return isActiveWindow() && m_IsDrawing;
}

// One point draws nothing yet. The release adds a second, so even a plain click has a segment to
// paint.
void DialogDesktopSharing::startStroke(const QPoint &at)
{
    m_Strokes.append({{at}, m_PenWidth, m_PenColour});
}

void DialogDesktopSharing::mousePressEvent(QMouseEvent *event)
{
    startStroke(event->pos());
    if (isActiveWindow()) {
        m_IsDrawing = true;
        update();
    }
}

void DialogDesktopSharing::mouseMoveEvent(QMouseEvent *event)
{
    // last() needs a stroke in the list, so a move that finds none begins one without points.
    if (m_Strokes.isEmpty())
        m_Strokes.append({{}, m_PenWidth, m_PenColour});
    m_Strokes.last().points.append(event->pos());
    if (isDrawingHere())
        update();
}

void DialogDesktopSharing::mouseReleaseEvent(QMouseEvent *event)
{
    if (isDrawingHere()) {
        m_Strokes.last().points.append(event->pos());
        update();
    }
    // Cleared even when the window lost the focus during the stroke, so that later moves do not
    // count as drawing.
    m_IsDrawing = false;
}

void DialogDesktopSharing::paintEvent(QPaintEvent *)
{
    // With the pen off only the child widgets are visible in the translucent window.
    if (!ui->pushButton_PenEnable->isChecked())
        return;
    // The picture is built anew at every paint, so removing strokes takes no more than emptying
    // the list and repainting.
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kLayerCover);
    for (const DesktopStroke &stroke : qAsConst(m_Strokes)) {
        painter.setPen(QPen(stroke.colour, stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Starts at 1 because each segment joins a point to the one before it: n points give n - 1
        // segments.
        for (int i = 1; i < stroke.points.size(); ++i)
            painter.drawLine(stroke.points.at(i - 1), stroke.points.at(i));
    }
    // The painter must let go of the pixmap before the pixmap is drawn onto the window.
    painter.end();
    QPainter(this).drawPixmap(0, 0, picture);
}

// Only "退出" ends a sharing.
void DialogDesktopSharing::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Escape and press a default button on Return or Enter, so these keys
    // are swallowed here.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
