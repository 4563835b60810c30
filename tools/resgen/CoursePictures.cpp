/*
 * Paints small PNG pictures with QPainter and writes them under one resource folder.
 * writeCoursePictures() holds the tables of names, sizes and colours and hands each picture to
 * save() with a lambda; save() makes a clear canvas, lets the lambda paint on it and stores the
 * result. The drawing helpers work in fixed or given coordinates and never see the file, so the
 * canvas size passed to save() has to match what they assume. A picture that fails does not stop
 * the later ones.
 */
#include "CoursePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace {

const QColor kBlue(45, 157, 255);
const QColor kPale(214, 236, 255);
const QColor kRed(255, 80, 80);
const QColor kYellow(255, 188, 17);
const char *const kFontFamily = "WenQuanYi Micro Hei";
constexpr int kDaySize = 30;        // the day cells are drawn at the calendar's scale
constexpr int kBadgeSize = 67;

using Draw = std::function<void(QPainter &)>;

// `draw` is run before save() returns, so callers may capture their loop variables by reference.
// The suffix of `path` selects the image format.
bool save(const QString &path, int width, int height, const Draw &draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    p.end();
    // QImage::save() does not create folders, so a fresh output tree needs this first.
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path);
}

// A day cell: the disc of its state and one small dot per mark under the number.
void dayCell(QPainter &p, const QColor &disc, const QList<QColor> &marks)
{
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(1, 1, kDaySize - 2, kDaySize - 2));
    const qreal dot = 5;
    // Centres the row of dots, each 5 wide with gaps of 2. One mark starts at 15 - 5 / 2 = 12.5;
    // two marks take 12 in all and start at 9 and 16.
    qreal x = kDaySize / 2.0 - (marks.size() * dot + (marks.size() - 1) * 2) / 2.0;
    for (const QColor &mark : marks) {
        p.setBrush(mark);
        // The white rim sets a dot off from a coloured disc; on the white disc it blends in.
        p.setPen(QPen(Qt::white, 0.8));
        p.drawEllipse(QRectF(x, kDaySize - dot - 2.5, dot, dot));
        x += dot + 2;
    }
}

// A ribbon across the cover's top left corner naming the course's progress.
void badge(QPainter &p, const QColor &colour, const QString &text)
{
    // The band lies between the diagonals x + y = 24 and x + y = 46. That makes it about 15.6
    // pixels across, which suits the 16 pixel high text box below.
    QPainterPath band;
    band.moveTo(0, 24);
    band.lineTo(24, 0);
    band.lineTo(46, 0);
    band.lineTo(0, 46);
    band.closeSubpath();
    p.fillPath(band, colour);
    p.save();
    // Puts the origin close to the band's middle, (17.5, 17.5), and turns it so that the text
    // climbs from lower left to upper right. The text box is centred on this origin.
    p.translate(17, 17);
    p.rotate(-45);
    QFont font(kFontFamily);
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(-30, -8, 60, 16), Qt::AlignCenter, text);
    p.restore();
}

// The empty poster frame: a picture sign on pale grey until a poster is cut.
void posterPlaceholder(QPainter &p, int width, int height)
{
    p.fillRect(0, 0, width, height, QColor(240, 240, 240));
    // Everything scales with the shorter side. For 375 × 225 `side` is 90, which gives a 90 × 72
    // frame at (142.5, 76.5), centred both ways.
    const qreal side = std::min(width, height) * 0.4;
    const QRectF frame(width / 2.0 - side / 2, height / 2.0 - side * 0.4, side, side * 0.8);
    // The line thins with the picture but not below one pixel: 3.75 for a `side` of 90, about 1.33
    // for the 80 × 80 poster.
    p.setPen(QPen(QColor(190, 190, 190), std::max(1.0, side / 24)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, side / 12, side / 12);
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(QPointF(frame.left() + side * 0.3, frame.top() + side * 0.25), side * 0.08, side * 0.08);
    QPainterPath hills;
    // Two peaks, the left one higher, with a base that stays 8% of `side` inside the frame.
    hills.moveTo(frame.left() + side * 0.08, frame.bottom() - side * 0.08);
    hills.lineTo(frame.left() + side * 0.4, frame.top() + side * 0.35);
    hills.lineTo(frame.left() + side * 0.6, frame.top() + side * 0.55);
    hills.lineTo(frame.left() + side * 0.72, frame.top() + side * 0.45);
    hills.lineTo(frame.right() - side * 0.08, frame.bottom() - side * 0.08);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.drawPath(hills);
}

// The round check-in mark of a course card.
void clockMark(QPainter &p, const QColor &colour, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Fits the 40 × 40 canvas the callers ask for, with one pixel left free for the smoothed edge.
    p.drawEllipse(QRectF(1, 1, 38, 38));
    QFont font(kFontFamily);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, text);
}

} // namespace

bool writeCoursePictures(const QString &res)
{
    // The folder names are appended to `res` as it stands, so it has to end with "/".
    const QString calendar = res + QStringLiteral("home_page/course_calendar/");
    struct Marks
    {
        QString suffix;
        QList<QColor> colours;
    };
    // The suffix becomes part of the file name and the colours are the dots from left to right, so
    // the two have to change together.
    const QList<Marks> marked = {{QStringLiteral("黄"), {kYellow}},
                                 {QStringLiteral("红"), {kRed}},
                                 {QStringLiteral("红黄"), {kRed, kYellow}}};
    bool ok = true;
    for (const Marks &marks : marked) {
        // save() stands before `&& ok` so that it runs even after an earlier failure; the other
        // way round, one failure would skip all later pictures.
        ok = save(calendar + QStringLiteral("白") + marks.suffix + ".png", kDaySize, kDaySize,
                  [&](QPainter &p) { dayCell(p, Qt::white, marks.colours); }) && ok;
        ok = save(calendar + QStringLiteral("淡") + marks.suffix + ".png", kDaySize, kDaySize,
                  [&](QPainter &p) { dayCell(p, kPale, marks.colours); }) && ok;
        ok = save(calendar + QStringLiteral("圆") + marks.suffix + ".png", kDaySize, kDaySize,
                  [&](QPainter &p) { dayCell(p, kBlue, marks.colours); }) && ok;
    }
    ok = save(calendar + QStringLiteral("教师课程.png"), 12, 12, [](QPainter &p) { p.fillRect(1, 1, 10, 10, kRed); }) && ok;
    ok = save(calendar + QStringLiteral("学生课程.png"), 12, 12, [](QPainter &p) { p.fillRect(1, 1, 10, 10, kYellow); }) && ok;
    const QString home = res + QStringLiteral("home_page/");
    const struct
    {
        const char *name;
        QColor colour;
        const char *text;
    } badges[] = {{"progressing.png", QColor(255, 120, 40), "进行中"},
                  {"classNotStarted.png", kBlue, "未开始"},
                  {"classHasEnded.png", QColor(150, 150, 150), "已结束"},
                  {"classExpired.png", QColor(110, 110, 110), "已过期"}};
    // The ribbon reaches only 46 pixels along each edge, so the rest of the 67 pixel square stays
    // transparent.
    for (const auto &entry : badges)
        ok = save(home + entry.name, kBadgeSize, kBadgeSize,
                  [&](QPainter &p) { badge(p, entry.colour, QString::fromUtf8(entry.text)); }) && ok;
    ok = save(home + QStringLiteral("未打卡.png"), 40, 40, [](QPainter &p) { clockMark(p, kBlue, QStringLiteral("打卡")); }) && ok;
    ok = save(home + QStringLiteral("已打卡.png"), 40, 40,
              [](QPainter &p) { clockMark(p, QColor(102, 102, 102), QStringLiteral("已打")); }) && ok;
    const QString revise = res + QStringLiteral("revise/");
    const struct
    {
        const char *name;
        int width;
        int height;
    } posters[] = {{"revise_1.png", 375, 225}, {"revise_4.png", 200, 120}, {"revise_2.png", 80, 80}};
    // The size goes to both the canvas and the drawing, because the placeholder fills its
    // background edge to edge.
    for (const auto &entry : posters)
        ok = save(revise + entry.name, entry.width, entry.height,
                  [&](QPainter &p) { posterPlaceholder(p, entry.width, entry.height); }) && ok;
    return ok;
}
