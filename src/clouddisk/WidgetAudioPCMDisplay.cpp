/*
 * Keeps a sliding window of sound levels and paints it as a row of bars. addLevel() pushes a level
 * in at the front, drops the oldest, finds the peak again and, on some of the calls, repaints at
 * once. paintEvent() draws the bars on a pixmap first and then copies that to the widget, with
 * heights scaled by the current peak.
 */
#include "clouddisk/WidgetAudioPCMDisplay.h"

#include "ui_WidgetAudioPCMDisplay.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr QRgb kGradient[WidgetAudioPCMDisplay::kLevelCount] = {
    qRgb(17, 230, 246),  qRgb(26, 230, 241),  qRgb(38, 232, 232),  qRgb(48, 231, 227),  qRgb(60, 231, 223),
    qRgb(70, 233, 216),  qRgb(80, 232, 209),  qRgb(92, 233, 201),  qRgb(103, 233, 197), qRgb(114, 234, 189),
    qRgb(122, 232, 183), qRgb(133, 235, 178), qRgb(146, 234, 173), qRgb(159, 236, 164), qRgb(169, 236, 159),
    qRgb(181, 236, 152), qRgb(188, 237, 146), qRgb(202, 238, 140), qRgb(211, 238, 135), qRgb(223, 240, 128),
    qRgb(232, 239, 123), qRgb(245, 239, 115), qRgb(255, 241, 110), qRgb(254, 239, 110), qRgb(255, 235, 110),
    qRgb(254, 232, 113), qRgb(255, 227, 117), qRgb(253, 219, 120), qRgb(254, 215, 124), qRgb(254, 207, 129),
    qRgb(254, 201, 133), qRgb(253, 192, 138), qRgb(253, 181, 143), qRgb(253, 173, 150), qRgb(251, 162, 156),
    qRgb(252, 150, 163), qRgb(252, 138, 171), qRgb(250, 126, 178), qRgb(251, 110, 188), qRgb(250, 99, 194),
};

constexpr int kCounterModulo = 10000;

} // namespace

int WidgetAudioPCMDisplay::s_levelCounter = 0;

WidgetAudioPCMDisplay::WidgetAudioPCMDisplay(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetAudioPCMDisplay>()), m_levels(kLevelCount, 0)
{
    ui->setupUi(this);
}

WidgetAudioPCMDisplay::~WidgetAudioPCMDisplay() = default;

QColor WidgetAudioPCMDisplay::barColor(int index)
{
    return QColor(kGradient[qBound(0, index, kLevelCount - 1)]);
}

void WidgetAudioPCMDisplay::addLevel(ushort level)
{
    // One out, one in: the vector keeps its kLevelCount entries, so it is never empty for
    // removeLast() or max_element().
    m_levels.removeLast();
    m_levels.prepend(level);
    m_peak = *std::max_element(m_levels.cbegin(), m_levels.cend());
    // The modulus is a multiple of kRepaintEvery, so the wrap to 0 does not disturb the repaint
    // rhythm.
    s_levelCounter = (s_levelCounter + 1) % kCounterModulo;
    if (s_levelCounter % kRepaintEvery == 0)
        repaint();
}

int WidgetAudioPCMDisplay::halfBarHeight(int index, int height) const
{
    // The peak is 0 once each kept level is silent, and the division below needs another value.
    if (m_peak == 0)
        return 0;
    // Multiplying before dividing keeps small levels from becoming 0. At the peak with height 200:
    // peak * 100 * 3 / peak / 4 = 75, so the whole bar is 150 high.
    return int(m_levels.value(index)) * (height / 2) * 3 / int(m_peak) / 4;
}

void WidgetAudioPCMDisplay::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPixmap canvas(size());
    canvas.fill(palette().color(backgroundRole()));
    {
        // The block ends this painter before the canvas is drawn onto the widget.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.fillRect(rect(), QColor(49, 50, 54));
        // A width of 420 gives a step of 10 and bars 6 wide from x = 4, the last starting at 394.
        // Below 42 pixels the step is 0.
        const int step = w / 42;
        const int barWidth = int(step * 0.6);
        const int firstLeft = int(step * 0.4);
        for (int index = 0; index < kLevelCount; ++index) {
            const int half = halfBarHeight(index, h);
            const QColor colour = barColor(index);
            painter.setPen(QPen(colour, 0.1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(colour);
            painter.drawRect(QRect(firstLeft + index * step, h / 2 - half, barWidth, 2 * half));
        }
    }
    QPainter(this).drawPixmap(0, 0, canvas);
}
