#include "CoursePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

bool save(const QString &path, int width, int height, const Draw &draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    p.end();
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
    qreal x = kDaySize / 2.0 - (marks.size() * dot + (marks.size() - 1) * 2) / 2.0;
    for (const QColor &mark : marks) {
        p.setBrush(mark);
        p.setPen(QPen(Qt::white, 0.8));
        p.drawEllipse(QRectF(x, kDaySize - dot - 2.5, dot, dot));
        x += dot + 2;
    }
}

// A ribbon across the cover's top left corner naming the course's progress.
void badge(QPainter &p, const QColor &colour, const QString &text)
{
    QPainterPath band;
    band.moveTo(0, 24);
    band.lineTo(24, 0);
    band.lineTo(46, 0);
    band.lineTo(0, 46);
    band.closeSubpath();
    p.fillPath(band, colour);
    p.save();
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

} // namespace

bool writeCoursePictures(const QString &res)
{
    const QString calendar = res + QStringLiteral("home_page/course_calendar/");
    struct Marks
    {
        QString suffix;
        QList<QColor> colours;
    };
    const QList<Marks> marked = {{QStringLiteral("黄"), {kYellow}},
                                 {QStringLiteral("红"), {kRed}},
                                 {QStringLiteral("红黄"), {kRed, kYellow}}};
    bool ok = true;
    for (const Marks &marks : marked) {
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
    for (const auto &entry : badges)
        ok = save(home + entry.name, kBadgeSize, kBadgeSize,
                  [&](QPainter &p) { badge(p, entry.colour, QString::fromUtf8(entry.text)); }) && ok;
    return ok;
}
