/*
 * Shows one picture at a time in a frameless dialog. A picture comes from a file on disk or, if
 * that is absent, from a download that reports back later, and both paths end in setPicture().
 * That method sizes the label and the view around it, turns dragging on or off and hands over to
 * showPicture(), which resets the zoom. m_Picture keeps the unscaled picture, and fitting, full
 * size and wheel zoom each scale afresh from it, so losses do not add up. m_FitMode must be set
 * before showPicture() runs, because it decides there whether the picture is fitted.
 */
#include "DialogShowRawImage.h"

#include "blackboard/WidgetGraffiti.h"
#include "chat/ChatFilePath.h"
#include "chat/ImageViewerGeometry.h"
#include "core/DownloadZt.h"
#include "core/FilterDrag.h"
#include "core/OutsidePicture.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Zoom is a percentage of the picture's own size, not of the fitted size, so the first wheel step
// away from a fitted picture goes to a share of its full size.
constexpr int kFullPercent = 100;

// The name matters beyond styling: connectSlotsByName() finds the rotate button by it.
QPushButton *toolButton(const QString &name, const QString &picture, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(30, 30);
    button->setToolTip(tip);
    button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);}").arg(picture));
    return button;
}

} // namespace

// The form must be built before connectSlotsByName(), which only sees children that already exist
// and have names. It links PButtonRotate to on_PButtonRotate_clicked(); the scale and close
// buttons are connected by hand.
DialogShowRawImage::DialogShowRawImage(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    QMetaObject::connectSlotsByName(this);
}

void DialogShowRawImage::buildForm()
{
    setObjectName(QStringLiteral("DialogShowRawImage"));
    resize(977, 684);
    m_widgetContent = buildContent();
    QWidget *tools = buildTools();

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widgetTitele"));
    title->setGeometry(0, 0, 961, 41);
    // The filter is given the dialog but watches only the title strip, since a frameless window
    // has no system title bar to drag it by.
    title->installEventFilter(new FilterDrag(this));

    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("widget"));
    holder->setGeometry(940, 0, 36, 36);
    holder->setStyleSheet(QStringLiteral("QWidget#widget{background-color:rgba(0, 0, 0, 1);border-radius:18px;}"));
    auto *close = new QPushButton(QStringLiteral("×"), holder);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setGeometry(10, 9, 17, 17);
    close->setStyleSheet(QStringLiteral("QPushButton{font:16pt \"宋体\";color:white;border:none;background:transparent;}"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Stacking order matters because the parts overlap. The title strip reaches x = 961 while the
    // close button's holder starts at 940, so the holder is raised last; otherwise the strip would
    // take clicks on the left part of the button.
    tools->raise();
    title->raise();
    holder->raise();
}

QWidget *DialogShowRawImage::buildContent()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetContent"));
    content->setGeometry(1, 18, ImageViewerGeometry::kAreaWidth, ImageViewerGeometry::kAreaHeight);
    content->setFixedSize(ImageViewerGeometry::kAreaWidth, ImageViewerGeometry::kAreaHeight);
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("background-color: rgba(55, 55, 55, 1);"));
    auto *column = new QVBoxLayout(content);
    // The content starts at y = 18, so this margin puts the layout's top at 18 + 26 = 44, just
    // below the 41 pixel title strip. The expanding spacers around m_WidgetMain then centre it in
    // what remains.
    column->setContentsMargins(0, 26, 0, 0);
    column->addSpacerItem(new QSpacerItem(20, 292, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_WidgetMain = new WidgetGraffiti(content);
    m_WidgetMain->setObjectName(QStringLiteral("WidgetMain"));
    m_WidgetMain->setStyleSheet(QStringLiteral("background: transparent;"));
    m_WidgetMain->setMinimumSize(0, 0);
    row->addWidget(m_WidgetMain);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addSpacerItem(new QSpacerItem(20, 291, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The label is a child of m_WidgetMain outside any layout, so it can be moved freely, and
    // whatever reaches past that widget is clipped.
    m_labelImage = new QLabel(m_WidgetMain);
    m_labelImage->setObjectName(QStringLiteral("labelImage"));
    m_labelImage->setGeometry(0, 0, 201, 201);
    m_labelImage->setStyleSheet(QStringLiteral("background: transparent;"));
    m_labelImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return content;
}

QWidget *DialogShowRawImage::buildTools()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("layoutWidget"));
    row->setGeometry(1, 639, 961, 42);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacerItem(new QSpacerItem(108, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *tool = new QWidget(row);
    tool->setObjectName(QStringLiteral("WidgetPictureTool"));
    tool->setFixedSize(300, 40);
    tool->setAttribute(Qt::WA_StyledBackground);
    tool->setStyleSheet(QStringLiteral("QWidget#WidgetPictureTool{background-color:#F2F9FF;border-radius:20px;}"));
    auto *buttons = new QHBoxLayout(tool);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_PButtonScale = toolButton(QStringLiteral("PButtonScale"), QStringLiteral(":/res/classroom/缩放.png"),
                                QStringLiteral("适应窗口/支持拖拽"), tool);
    m_PButtonScale->setCheckable(true);
    // Setting a style sheet replaces the old one, so the checked rule is appended to the existing
    // text to keep the button's picture.
    m_PButtonScale->setStyleSheet(m_PButtonScale->styleSheet()
                                  + QStringLiteral("QPushButton:checked{background-color:rgb(50, 157, 214);}"));
    buttons->addWidget(m_PButtonScale);
    buttons->addWidget(toolButton(QStringLiteral("PButtonRotate"), QStringLiteral(":/res/classroom/顺时针旋转.png"),
                                  QStringLiteral("顺时针90℃旋转"), tool));
    layout->addWidget(tool);
    layout->addSpacerItem(new QSpacerItem(168, 27, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(m_PButtonScale, &QPushButton::clicked, this, &DialogShowRawImage::slot_PButtonScale_clicked);
    return row;
}

// An empty path loads nothing and starts no download. If the file is missing, the method returns
// before the picture is there, and slot_dz_DownloadComplete() fills it in later.
void DialogShowRawImage::showChatImage(int roomId, int senderId, const QString &fileName)
{
    const QString path = ChatFilePath::prepare(roomId, senderId, fileName);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        setPicture(OutsidePicture::fromFile(path));
    } else if (!path.isEmpty()) {
        auto *download = new DownloadZt(static_cast<unsigned int>(roomId), static_cast<unsigned int>(senderId), path,
                                        this);
        connect(download, &DownloadZt::signal_DownloadComplete, this, &DialogShowRawImage::slot_dz_DownloadComplete);
    }
    // With a download still running m_Picture is null, and this only sizes the label and presses
    // the button.
    slot_PButtonScale_clicked(true);
}

void DialogShowRawImage::slot_SelfLogin()
{
    reject();
}

// A failed download leaves the dialog as it was. The file name is read from the download object
// itself, which carries the path it was created with.
void DialogShowRawImage::slot_dz_DownloadComplete(DownloadZt *dz, bool bl)
{
    if (bl)
        setPicture(OutsidePicture::fromFile(dz->m_DownloadFileName));
}

// Also the way in for a turned picture, so view size, drag filter and button state are worked out
// anew whenever the proportions change.
void DialogShowRawImage::setPicture(const QPixmap &picture)
{
    m_labelImage->setFixedSize(picture.size());
    const ImageViewerGeometry::Viewport view = ImageViewerGeometry::viewport(picture.size());
    m_WidgetMain->setFixedSize(view.size);
    m_FitMode = view.fitMode;
    setDragging(m_FitMode);
    m_PButtonScale->setChecked(m_FitMode);
    showPicture(picture);
}

// One drag filter at most, however often the picture is turned.
void DialogShowRawImage::setDragging(bool isOn)
{
    if (isOn && !m_pictureDrag) {
        m_pictureDrag = new FilterDrag(m_labelImage);
        m_WidgetMain->installEventFilter(m_pictureDrag);
    } else if (!isOn && m_pictureDrag) {
        m_WidgetMain->removeEventFilter(m_pictureDrag);
        // The pointer is cleared after the delete because it doubles as the record that dragging
        // is on; the next large picture then gets a new filter.
        delete m_pictureDrag;
        m_pictureDrag = nullptr;
    }
}

void DialogShowRawImage::showPicture(const QPixmap &picture)
{
    m_ScalePercent = kFullPercent;
    m_Picture = picture;
    // A null picture clears the label and stops here, before any scaling.
    if (picture.isNull()) {
        m_labelImage->setGeometry(rect());
        m_labelImage->setPixmap(QPixmap());
        return;
    }
    m_labelImage->setGeometry(0, 0, picture.width(), picture.height());
    m_labelImage->setPixmap(m_Picture);
    if (m_FitMode)
        slot_PButtonScale_clicked(true);
}

void DialogShowRawImage::slot_PButtonScale_clicked(bool bl)
{
    // Full size: the label takes the picture's own size and starts at the view's top left corner,
    // so a picture larger than the view shows only that corner until it is dragged.
    if (!bl) {
        m_labelImage->setFixedSize(m_Picture.size());
        m_labelImage->setPixmap(
            m_Picture.scaled(m_Picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_labelImage->move(0, 0);
        m_PButtonScale->setChecked(false);
        return;
    }
    const QSize view = m_WidgetMain->size();
    const ImageViewerGeometry::Fit fit = ImageViewerGeometry::fit(m_Picture.size(), view);
    if (!m_Picture.isNull())
        // The target keeps the picture's proportions already; scaling to it exactly keeps its
        // truncated sides instead of letting the toolkit round them once more.
        m_labelImage->setPixmap(m_Picture.scaled(fit.picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The label covers the whole view and aligns its pixmap left and top, so moving the label by
    // fit.x is what places the fitted picture horizontally.
    m_labelImage->setFixedSize(view);
    m_labelImage->move(fit.x, 0);
    m_PButtonScale->setChecked(true);
    update();
}

void DialogShowRawImage::on_PButtonRotate_clicked()
{
    // The turned picture becomes the new m_Picture, so turns add up: 1000 x 600 becomes 600 x
    // 1000, and a second turn gives 1000 x 600 upside down. The zoom goes back to 100.
    if (m_Picture.isNull())
        return;
    setPicture(m_Picture.transformed(QTransform().rotate(90.0), Qt::SmoothTransformation));
}

void DialogShowRawImage::wheelEvent(QWheelEvent *event)
{
    // The wheel works only for pictures that viewport() put in fit mode, the same condition that
    // turns dragging on.
    if (m_Picture.isNull() || !m_FitMode)
        return;
    const int percent = ImageViewerGeometry::zoomStep(m_ScalePercent, event->angleDelta().y());
    // An unchanged step skips the costly smooth scaling.
    if (percent == m_ScalePercent)
        return;
    m_ScalePercent = percent;
    // Multiplying before dividing keeps the integer result exact to the pixel: a width of 333 at
    // 110 percent gives 36630 / 100 = 366, whereas 110 / 100 first would give 1 and no zoom at
    // all.
    const QSize size(m_Picture.width() * percent / kFullPercent, m_Picture.height() * percent / kFullPercent);
    m_labelImage->resize(size);
    m_labelImage->setPixmap(m_Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
