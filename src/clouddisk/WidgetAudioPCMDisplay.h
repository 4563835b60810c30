#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

#include <memory>

namespace Ui {
class WidgetAudioPCMDisplay;
}

// The sound-level bars of audio playback: the last 40 levels, newest at the left, each
// a bar centred on the middle line in its colour of a cyan-to-pink gradient, scaled so
// that the loudest kept level fills three quarters of the height.
class WidgetAudioPCMDisplay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLevelCount = 40;
    // Repaint on every this many levels (counted over all displays), so the bars move at
    // a pace the eye follows.
    static constexpr int kRepaintEvery = 5;

    explicit WidgetAudioPCMDisplay(QWidget *parent = nullptr);
    ~WidgetAudioPCMDisplay() override;

    void addLevel(ushort level);
    const QVector<ushort> &levels() const { return m_levels; }
    ushort peak() const { return m_peak; }
    // The half height of bar `index` (0 newest) in a display `height` pixels high.
    int halfBarHeight(int index, int height) const;
    static QColor barColor(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::WidgetAudioPCMDisplay> ui;
    QVector<ushort> m_levels;
    ushort m_peak = 1;
    static int s_levelCounter;
};
