/*
 * Draws the classroom's pictures in code and saves them into the folders the caller names. Two
 * icon tables drive a loop each: icon() turns an entry into a coloured disc or plate with a short
 * glyph, and the table decides the target folder. Other helpers each return one finished QImage,
 * such as a waiting board, a radio or check indicator, a shadow strip or the pen panel, and
 * writeClassroomPictures saves them. The raised hand frames are saved singly and then reused for
 * one GIF. The recording dialog's background has its own entry point, which takes a full path.
 */
#include "ClassroomPictures.h"

#include "Canvas.h"
#include "GifWriter.h"

#include <QDir>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using Canvas::blank;
using Canvas::font;

const QColor kIdle(120, 122, 130);
const QColor kActive(45, 157, 255);
const QColor kWarn(255, 85, 0);
// Used on round icons for something absent or not granted, such as an offline user or a microphone
// that isn't on.
const QColor kOff(90, 90, 96);

// One picture to draw. The texts are UTF-8 literals, so they are read with QString::fromUtf8; file
// is a bare name that the writer puts after the folder.
struct Icon
{
    const char *file;
    const char *glyph;
    QColor colour;
    bool isRound;
};

// One entry per button picture: the glyph says what the button does, the colour its
// state (grey idle, blue active, orange warning).
const Icon kIcons[] = {
    {"OpenClass.png", "开课", QColor(60, 180, 90), false},
    {"OpenClass_hover.png", "停课", kWarn, false},
    {"辅导模式_用户列表.png", "人", kIdle, false},
    {"classroom_userlist.png", "人", kActive, false},
    {"举手.png", "举", kIdle, true},
    {"举手中.png", "举", kWarn, true},
    {"辅导模式_教学工具_黑板白板.png", "板", kIdle, false},
    {"blackboard_clicked.png", "板", kActive, false},
    {"辅导模式_云盘.png", "云", kIdle, false},
    {"clounddisk.png", "云", kActive, false},
    {"辅导模式_教学工具_共享图片.png", "图", kIdle, false},
    {"sharepic_clicked.png", "图", kActive, false},
    {"辅导模式_截图.png", "剪", kIdle, false},
    {"crop_clicked.png", "剪", kActive, false},
    {"笔_1.png", "笔", kIdle, false},
    {"pen_click.png", "笔", kActive, false},
    {"文字_1.png", "T", kIdle, false},
    {"text_clicked.png", "T", kActive, false},
    {"辅导模式_激光笔.png", "◎", kIdle, false},
    {"Laserpointer_clicked.png", "◎", kActive, false},
    {"辅导模式_撤销.png", "↶", kIdle, false},
    {"cancel_clicked.png", "↶", kActive, false},
    {"辅导模式_清空.png", "✕", kIdle, false},
    {"delete_clicked.png", "✕", kActive, false},
    {"教学模式_共享桌面.png", "屏", kIdle, false},
    {"教学模式_共享视频_默认.png", "■", kWarn, false},
    {"辅导模式_答疑.png", "问", kIdle, false},
    {"Answerer.png", "问", kActive, false},
    {"辅导模式_教学工具_答题器.png", "答", kIdle, false},
    {"anser_clicked.png", "答", kActive, false},
    {"电脑用户.png", "PC", kActive, true},
    {"androiduser.png", "A", kActive, true},
    {"macuser.png", "M", kActive, true},
    {"webuser.png", "W", kActive, true},
    {"不在线用户.png", "–", kOff, true},
    {"未授权.png", "授", kOff, true},
    {"被授权.png", "授", kActive, true},
    {"未开启麦克风.png", "麦", kOff, true},
    {"开启麦克风.png", "麦", kActive, true},
    {"无摄像.png", "摄", kOff, true},
    {"有摄像.png", "摄", kActive, true},
    {"被禁言.png", "言", kActive, true},
    {"允许发言.png", "禁", kWarn, true},
    {"奖杯.png", "杯", QColor(230, 170, 30), true},
    {"删除用户.png", "✕", kWarn, true},
    {"AllClose.png", "关", kActive, true},
    {"allMute.png", "静", kActive, true},
    {"小视频区全体下台.png", "全关", kWarn, false},
    {"小视频区全体静音.png", "全静", kWarn, false},
    {"authorize.png", "授", kActive, true},
    {"authorize_disable.png", "授", kOff, true},
    {"QQ共享.png", "QQ", kActive, false},
};

// Kept apart from kIcons because these go to the user widget's folder, in a darker grey than kOff.
const Icon kBrokenIcons[] = {
    {"禁用.png", "授", QColor(60, 60, 64), true},
    {"麦克风损坏.png", "麦", QColor(60, 60, 64), true},
    {"摄像头损坏.png", "摄", QColor(60, 60, 64), true},
};

constexpr int kIconSize = 60;  // drawn large; the buttons scale them down



QImage icon(const Icon &entry)
{
    QImage image = blank(kIconSize, kIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(entry.colour);
    const QRectF area(2, 2, kIconSize - 4, kIconSize - 4);
    if (entry.isRound)
        p.drawEllipse(area);
    else
        p.drawRoundedRect(area, 10, 10);
    const QString glyph = QString::fromUtf8(entry.glyph);
    p.setPen(Qt::white);
    // The size drops for longer glyphs so they fit the plate: "PC" is drawn at 20 pixels, a single
    // character at 30. The length counts UTF-16 units, so a character outside the basic plane
    // would count as two.
    p.setFont(font(glyph.size() > 1 ? 20 : 30));
    p.drawText(area, Qt::AlignCenter, glyph);
    return image;
}

// A raised hand for a tile's badge: frame 0 … 3 of the waving animation.
QImage handUpFrame(int frame)
{
    QImage image = blank(kIconSize, kIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The disc's green goes from 85 to 115, 145 and 175 over the four frames, while the character
    // is raised 4 pixels in frames 1 and 3; the disc itself stays put.
    p.setBrush(QColor(255, 85 + frame * 30, 0));
    const qreal lift = (frame % 2) * 4;
    p.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
    p.setPen(Qt::white);
    p.setFont(font(30));
    p.drawText(QRectF(2, 2 - lift, kIconSize - 4, kIconSize - 4), Qt::AlignCenter, QStringLiteral("举"));
    return image;
}

// The board before a class: a dark board with a note for the teacher or the student.
QImage waitingBoard(const char *line, const char *hint)
{
    // This picture is opaque, so it is filled with dark grey instead of starting from blank().
    QImage image(500, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(49, 50, 53));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 110, 70), 10));
    p.setBrush(QColor(36, 72, 58));
    p.drawRoundedRect(QRectF(40, 60, 420, 260), 8, 8);
    p.setPen(QColor(235, 235, 225));
    p.setFont(font(30));
    p.drawText(QRectF(40, 130, 420, 60), Qt::AlignCenter, QString::fromUtf8(line));
    p.setFont(font(16));
    p.setPen(QColor(200, 205, 200));
    p.drawText(QRectF(40, 200, 420, 40), Qt::AlignCenter, QString::fromUtf8(hint));
    p.setPen(QColor(180, 180, 185));
    p.drawText(QRectF(0, 360, 500, 40), Qt::AlignCenter, QStringLiteral("互动教室"));
    return image;
}

QImage indicator(bool isRadio, bool isChecked)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isChecked ? kActive : QColor(200, 200, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    // Half of the 1.5 pen lies outside the box, so the outline spans 0.75 to 15.25 and stays
    // within the 16 pixels.
    const QRectF box(1.5, 1.5, 13, 13);
    if (isRadio)
        p.drawEllipse(box);
    else
        p.drawRoundedRect(box, 2, 2);
    if (!isChecked)
        return image;
    p.setBrush(kActive);
    if (isRadio) {
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    } else {
        p.setPen(QPen(kActive, 2));
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
    }
    return image;
}

// The tool column's shadow: dark, fading towards the column's ends.
QImage shadow(int height, bool isTop, bool isMiddle)
{
    QImage image(61, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // A new QImage has undefined pixels, and the half-transparent fade is blended with what is
    // there, so the clearing has to come first.
    image.fill(Qt::transparent);
    QLinearGradient fade(0, 0, 0, height);
    // The fade is clear at the outer end and reaches alpha 90 at the inner one: position 1 for the
    // top strip, position 0 for the bottom. The middle strip is flat at 90, so the three join
    // without a step, and isTop has no effect on it.
    fade.setColorAt(isTop ? 0 : 1, QColor(0, 0, 0, 0));
    fade.setColorAt(isTop ? 1 : 0, QColor(0, 0, 0, 90));
    p.fillRect(image.rect(), isMiddle ? QBrush(QColor(0, 0, 0, 90)) : QBrush(fade));
    return image;
}

// The pen and words panels, 120 × 123: a dark plate with the size buttons' row on top and
// under it the twelve colours, each where its transparent colour button frames it (22 px
// buttons from x 8 and y 35, 25 px apart, numbered row by row, in the board's order).
QImage penPanel()
{
    // The order ties the colours to the buttons: colour i is painted in cell i, so moving an entry
    // would show a colour its button doesn't stand for.
    static const QColor kColours[] = {
        {255, 255, 255}, {155, 155, 155}, {46, 48, 56},  {0, 0, 0},     {253, 44, 10},  {255, 110, 0},
        {255, 212, 0},   {152, 205, 70},  {0, 215, 209}, {0, 151, 240}, {139, 109, 194}, {255, 155, 158}};
    QImage image = blank(120, 123);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(85, 86, 92);
    p.setPen(edge);
    p.setBrush(QColor(58, 59, 64));
    // Half pixel coordinates put the one pixel pen exactly on a pixel row, which keeps the
    // straight edges and the divider at y 29.5 sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 122), 4, 4);
    p.drawLine(QPointF(8, 29.5), QPointF(112, 29.5));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(kColours[i]);
        // Each 18 pixel square sits 2 pixels inside its 22 pixel button. For i = 6, column 2 and
        // row 1, the button is at (58, 60) and the square at (60, 62).
        p.drawRect(8 + 25 * (i % 4) + 2, 35 + 25 * (i / 4) + 2, 18, 18);
    }
    return image;
}

// The recording dialog's background: a dark title band over a white panel, with the
// captions left of the name, description and price fields the form places on it.
QImage recordUploadBackground()
{
    QImage image = blank(448, 443);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0, 0, 448, 443), 10, 10);
    QPainterPath band;  // rounded at the top only
    // The two shapes overlap between y 20 and 40, and the default odd-even rule would leave that
    // overlap empty. The plain rectangle squares off the rounded lower corners.
    band.setFillRule(Qt::WindingFill);
    band.addRoundedRect(QRectF(0, 0, 448, 40), 10, 10);
    band.addRect(QRectF(0, 20, 448, 20));
    p.fillPath(band.simplified(), QColor(51, 51, 51));
    p.setPen(Qt::white);
    p.setFont(font(18));
    p.drawText(QRectF(20, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("上传录像"));
    p.setPen(QColor(88, 88, 88));
    p.setFont(font(14, false));
    p.drawText(QRectF(10, 80, 62, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("名称："));
    p.drawText(QRectF(10, 150, 62, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("描述："));
    p.drawText(QRectF(10, 308, 62, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("价格："));
    p.drawText(QRectF(122, 308, 40, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("元"));
    return image;
}

} // namespace

bool writeRecordUploadBackground(const QString &path)
{
    return recordUploadBackground().save(path);
}

// The folders are joined to the file names as they are, so each must end with a separator. Each
// save stands before its && ok, so one failure doesn't stop the rest but still makes the result
// false.
bool writeClassroomPictures(const QString &classroomFolder, const QString &widgetUserFolder,
                            const QString &shadowFolder)
{
    bool ok = true;
    for (const Icon &entry : kIcons)
        ok = icon(entry).save(classroomFolder + QString::fromUtf8(entry.file)) && ok;
    for (const Icon &entry : kBrokenIcons)
        ok = icon(entry).save(widgetUserFolder + QString::fromUtf8(entry.file)) && ok;
    ok = waitingBoard("老师，准备好了吗？", "点击右上角的开课按钮开始上课").save(
             classroomFolder + QStringLiteral("老师（未开始上课）.png")) && ok;
    ok = waitingBoard("还没有开始上课", "请耐心等待老师开课").save(
             classroomFolder + QStringLiteral("学生（未开始上课）.png")) && ok;
    QList<QImage> hand;
    // QImage::save doesn't create folders, so chat is made before the frames go into it.
    QDir().mkpath(classroomFolder + "chat");
    for (int frame = 0; frame < 4; ++frame) {
        hand << handUpFrame(frame);
        ok = hand.last().save(classroomFolder + QStringLiteral("chat/HandUp%1.png").arg(frame + 1)) && ok;
    }
    ok = GifWriter::write(classroomFolder + QStringLiteral("举手中.gif"), hand, 500) && ok;
    ok = indicator(true, false).save(classroomFolder + QStringLiteral("radio未选中.png")) && ok;
    ok = indicator(true, true).save(classroomFolder + QStringLiteral("radio选中.png")) && ok;
    ok = indicator(false, false).save(classroomFolder + QStringLiteral("复选框未勾.png")) && ok;
    ok = indicator(false, true).save(classroomFolder + QStringLiteral("复选框已勾.png")) && ok;
    ok = shadow(6, true, false).save(shadowFolder + "shadow_black_top.png") && ok;
    ok = shadow(6, false, false).save(shadowFolder + "shadow_black_bottom.png") && ok;
    ok = shadow(6, false, true).save(shadowFolder + "shadow_black.png") && ok;
    ok = penPanel().save(classroomFolder + QStringLiteral("辅导模式_笔_背景.png")) && ok;
    return ok;
}
