/*
 * Paints the client's flat pictures in code, each function returning a finished QImage.
 * welcomeBanner() combines a backdrop, one of five drawings and a caption, with the texts and
 * colours taken from a table; the other public functions paint a single picture on their own. The
 * helpers share one QPainter and leave their pen and brush set for the next step, so the order of
 * calls matters. Coordinates are fixed pixels, except in programIcon(), which scales with its
 * size.
 */
#include "Illustrations.h"

#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>

namespace {

using Canvas::blank;
using Canvas::font;


// The look of one banner. The drawings reuse `background` for details on white shapes, so that
// these seem cut out of them.
struct Banner
{
    QColor background;
    QColor accent;
    const char *title;
    const char *subtitle;
};

// The order is tied to `drawings` in welcomeBanner(): entry i supplies the colours and texts for
// drawing i. Adding or moving a banner means changing both lists.
const Banner kBanners[] = {
    {QColor(47, 140, 240), QColor(120, 190, 255), "欢迎使用Kuvo课堂", "在线教学，一步到位"},
    {QColor(22, 160, 133), QColor(90, 205, 180), "直播互动课堂", "音视频连线，师生实时交流"},
    {QColor(240, 140, 50), QColor(255, 190, 120), "云盘管理教学资源", "课件、视频随时上传与分享"},
    {QColor(125, 90, 210), QColor(175, 150, 240), "好友与课程群聊", "文字、图片、语音随时沟通"},
    {QColor(60, 170, 90), QColor(130, 215, 150), "答题卡与奖杯", "让每一节课都更生动"},
};



// Paints the ground for the whole 640 × 360 banner, so it has to run first. The circles reach past
// the edges on purpose of their coordinates, for example to x = 560 + 150 = 710, and the canvas
// cuts them off.
void drawBackdrop(QPainter &p, const Banner &banner)
{
    p.fillRect(0, 0, 640, 360, banner.background);
    p.setPen(Qt::NoPen);
    QColor soft = banner.accent;
    // 90 of 255 lets about a third of the accent colour through over the background.
    soft.setAlpha(90);
    p.setBrush(soft);
    p.drawEllipse(QPoint(560, 40), 150, 150);
    p.drawEllipse(QPoint(60, 340), 110, 110);
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawEllipse(QPoint(600, 320), 70, 70);
}

// The text keeps to x = 40 to 340, while the drawings begin at x = 360 or further right, so the
// two do not overlap. A longer title or subtitle has to fit this 300 pixel column.
void drawCaption(QPainter &p, const Banner &banner)
{
    p.setPen(Qt::white);
    p.setFont(font(34, true));
    p.drawText(QRect(40, 110, 300, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(banner.title));
    p.setFont(font(17, false));
    p.drawText(QRect(40, 166, 300, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(banner.subtitle));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRect(40, 212, 56, 6), 3, 3);
}

// A laptop with a play sign: the classroom itself.
void drawLaptop(QPainter &p, const Banner &b)
{
    // Like the other drawings, this one expects the caller to have switched the pen off; otherwise
    // the shapes would get outlines.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(380, 100, 200, 130), 10, 10);
    p.setBrush(b.accent);
    // The screen sits 12 pixels inside the lid on every side, which leaves a white rim.
    p.drawRect(QRect(392, 112, 176, 106));
    p.setBrush(QColor(235, 240, 248));
    p.drawRoundedRect(QRect(360, 230, 240, 14), 7, 7);
    p.setBrush(Qt::white);
    const QPointF play[] = {{466, 145}, {466, 185}, {500, 165}};
    p.drawPolygon(play, 3);
}

// A board with a teacher beside it.
void drawBoard(QPainter &p, const Banner &b)
{
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(360, 90, 190, 130), 8, 8);
    p.setPen(QPen(b.background, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(385, 125, 470, 125);
    p.drawLine(385, 150, 520, 150);
    p.drawLine(385, 175, 450, 175);
    // The pen was needed only for the lines of writing; the figure is filled without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 224, 189));
    p.drawEllipse(QPoint(580, 140), 22, 22);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(552, 168, 56, 80), 20, 20);
}

// A cloud holding a folder.
void drawCloud(QPainter &p, const Banner &b)
{
    // The circles and the rounded bar overlap in the same white without outlines, so they merge
    // into one cloud.
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(430, 170), 50, 50);
    p.drawEllipse(QPoint(490, 140), 65, 65);
    p.drawEllipse(QPoint(550, 175), 45, 45);
    p.drawRoundedRect(QRect(400, 170, 180, 55), 27, 27);
    p.setBrush(b.background);
    p.drawRoundedRect(QRect(455, 150, 36, 12), 3, 3);
    // Starts at y = 156, above the tab's lower edge at 162, so tab and body join without a gap.
    p.drawRoundedRect(QRect(455, 156, 72, 48), 5, 5);
}

// Two chat bubbles.
void drawChat(QPainter &p, const Banner &b)
{
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(370, 90, 170, 80), 20, 20);
    // The tail's upper points lie inside the bubble, which ends at y = 170, so no seam shows
    // between them.
    const QPointF tailLeft[] = {{395, 165}, {385, 195}, {425, 168}};
    p.drawPolygon(tailLeft, 3);
    p.setBrush(b.accent);
    // Painted after the white bubble to lie over its lower right part, where the two overlap.
    p.drawRoundedRect(QRect(450, 160, 150, 70), 20, 20);
    const QPointF tailRight[] = {{570, 225}, {585, 252}, {545, 228}};
    p.drawPolygon(tailRight, 3);
    p.setBrush(b.background);
    // Dots at x = 425, 455 and 485, centred on the bubble's middle at x = 455.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPoint(425 + i * 30, 130), 7, 7);
}

// A trophy on a stand.
void drawTrophy(QPainter &p, const Banner &b)
{
    p.setBrush(QColor(255, 205, 60));
    QPainterPath cup;
    cup.moveTo(430, 100);
    cup.lineTo(530, 100);
    // Each curve makes one side of the cup; they meet at the foot (480, 190), and the second ends
    // at the starting point, which closes the outline.
    cup.cubicTo(530, 170, 500, 190, 480, 190);
    cup.cubicTo(460, 190, 430, 170, 430, 100);
    p.drawPath(cup);
    // The handles are rings, drawn with a thick pen and no fill. Their inner halves run over the
    // cup in the same colour and disappear in it.
    p.setPen(QPen(QColor(255, 205, 60), 8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(425, 125), 18, 18);
    p.drawEllipse(QPoint(535, 125), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 205, 60));
    p.drawRect(QRect(470, 188, 20, 30));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRect(440, 215, 80, 22), 5, 5);
    p.setBrush(b.background);
    // Outer tips and inner corners take turns, beginning with the top tip at (480, 118); another
    // order would tangle the outline.
    const QPointF star[] = {{480, 118}, {486, 134}, {503, 134}, {489, 144}, {494, 160},
                            {480, 150}, {466, 160}, {471, 144}, {457, 134}, {474, 134}};
    p.drawPolygon(star, 10);
}

} // namespace

// `number` counts from 1 and has to be 1 to 5, because it indexes both tables after subtracting
// one. The backdrop covers the whole canvas, so the drawing and the caption must follow it.
QImage welcomeBanner(int number)
{
    const Banner &banner = kBanners[number - 1];
    QImage image = blank(640, 360);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackdrop(p, banner);
    using Drawing = void (*)(QPainter &, const Banner &);
    const Drawing drawings[] = {drawLaptop, drawBoard, drawCloud, drawChat, drawTrophy};
    p.setPen(Qt::NoPen);
    drawings[number - 1](p, banner);
    drawCaption(p, banner);
    return image;
}

QImage welcomeDot(bool isChecked)
{
    QImage image = blank(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    p.setBrush(isChecked ? QColor(255, 255, 255) : QColor(255, 255, 255, 70));
    // With the 1.5 pixel pen the ring spans 0.75 to 13.25, so it is not clipped by the 14 pixel
    // canvas.
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return image;
}

// Corner radius and letter follow `size`: 64 gives a radius of about 14 and a letter size of 64 *
// 2 / 3 = 42, rounded down.
QImage programIcon(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(47, 140, 240));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    p.setPen(Qt::white);
    p.setFont(font(size * 2 / 3, true));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
    return image;
}

QImage defaultHeadPicture()
{
    QImage image = blank(120, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(214, 228, 245));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(60, 46), 22, 22);
    // The circle runs down to y = 152 but the canvas ends at 120, so only its upper part remains,
    // as shoulders.
    p.drawEllipse(QRect(22, 76, 76, 76));
    return image;
}

QImage loginBackground()
{
    QImage image = blank(350, 488);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), Qt::white);
    // The gradient runs from corner to corner of the band, so the colour shifts both across and
    // downwards.
    QLinearGradient band(0, 0, 350, 151);
    band.setColorAt(0, QColor(47, 140, 240));
    band.setColorAt(1, QColor(90, 120, 230));
    p.fillRect(QRect(0, 0, 350, 151), band);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QPoint(320, 10), 90, 90);
    // Reaches down to y = 210, below the band, but white on the white page does not show there.
    p.drawEllipse(QPoint(20, 150), 60, 60);
    // The badge is white here: the program icon's own blue would vanish on the band.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(40, 48, 48, 48), 11, 11);
    p.setPen(QColor(47, 140, 240));
    p.setFont(font(32, true));
    p.drawText(QRect(40, 48, 48, 48), Qt::AlignCenter, QStringLiteral("K"));
    p.setPen(Qt::white);
    p.setFont(font(28, true));
    p.drawText(QRect(100, 44, 220, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kuvo课堂"));
    p.setFont(font(14, false));
    p.drawText(QRect(100, 78, 220, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("在线教育 · 互动课堂"));
    return image;
}

QImage checkBox(bool isChecked)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset lets the one pixel outline cover whole pixels, which keeps the
    // straight edges sharp.
    const QRectF box(0.5, 0.5, 15, 15);
    if (!isChecked) {
        p.setPen(QColor(190, 196, 204));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 3, 3);
        return image;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(47, 140, 240));
    p.drawRoundedRect(box, 3, 3);
    // Round caps and joins soften the tick's ends and its corner; drawPolyline() leaves the shape
    // open and unfilled.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{4, 8.5}, {7, 11.5}, {12, 5}};
    p.drawPolyline(tick, 3);
    return image;
}
