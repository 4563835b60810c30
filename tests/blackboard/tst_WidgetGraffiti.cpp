/*
 * Checks a widget from the outside: the pixels of a grab, mouse events that leak to its parent, a
 * folder on disk and the size of its canvas. Each test builds its own widget, while init first
 * points the global data path at a fresh temporary folder, so files left by one test are not seen
 * by the next. The path has to be set before a widget is built, because the folder is expected as
 * soon as the constructor returns.
 */
#include "blackboard/WidgetGraffiti.h"
#include "core/LoginState.h"

#include "BoardTestKit.h"
#include "TestMain.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace BoardTestKit;

namespace {

// Counts the mouse events that reach it.
class Container : public QWidget
{
public:
    int mouseEvents = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++mouseEvents; }
    void mouseMoveEvent(QMouseEvent *) override { ++mouseEvents; }
    void mouseReleaseEvent(QMouseEvent *) override { ++mouseEvents; }
};

} // namespace

// The picture viewer's plain surface: black around the picture, deaf to the mouse.
class tst_WidgetGraffiti : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fillsBlackAroundThePicture();
    void swallowsTheMouse();
    void makesAndKeepsTheTempFolder();
    void paintsNothingBeforeItHasASize();

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

void tst_WidgetGraffiti::init()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder with
    // everything in it.
    m_data = std::make_unique<QTemporaryDir>();
    g_strAppDataPath = m_data->path() + "/data/";
}

void tst_WidgetGraffiti::fillsBlackAroundThePicture()
{
    WidgetGraffiti surface;
    surface.setObjectName("WidgetMain");
    surface.resize(300, 200);
    auto *label = new QLabel(&surface);
    QPixmap picture(100, 50);
    picture.fill(Qt::yellow);
    label->setPixmap(picture);
    // The label covers x 100 to 199 and y 75 to 124, so (5, 5) and (299, 199) lie outside it and
    // (150, 100) is near its centre.
    label->setGeometry(100, 75, 100, 50);
    const QImage shot = surface.grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(299, 199), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(150, 100), QColor(Qt::yellow));
}

void tst_WidgetGraffiti::swallowsTheMouse()
{
    // Qt passes a mouse event that a widget ignores on to its parent, so the counter stays at 0
    // only if the surface accepts all three.
    Container container;
    auto *surface = new WidgetGraffiti(&container);
    surface->resize(200, 100);
    container.show();
    mouse(surface, QEvent::MouseButtonPress, {10, 10});
    mouse(surface, QEvent::MouseMove, {50, 10});
    mouse(surface, QEvent::MouseButtonRelease, {50, 10});
    QCOMPARE(container.mouseEvents, 0);
}

void tst_WidgetGraffiti::makesAndKeepsTheTempFolder()
{
    const QString folder = g_strAppDataPath + "graffiti_temp/";
    {
        // The inner scope destroys this widget before the file is looked for, so a destructor that
        // cleared the folder would be noticed; the second widget checks the constructor the same
        // way.
        WidgetGraffiti surface;
        QVERIFY(QDir(folder).exists());
        QFile kept(folder + "kept.png");
        QVERIFY(kept.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::exists(folder + "kept.png"));
    WidgetGraffiti again;
    QVERIFY(QFile::exists(folder + "kept.png"));
}

void tst_WidgetGraffiti::paintsNothingBeforeItHasASize()
{
    WidgetGraffiti surface;
    QVERIFY(surface.canvas().isNull());
    surface.repaint();
    surface.resize(40, 30);
    // Qt holds back the resize event of a hidden widget until it is shown, so the canvas size is
    // read only after this.
    surface.show();
    QCOMPARE(surface.canvas().size(), QSize(40, 30));
}

KUVO_TEST_MAIN(tst_WidgetGraffiti)
#include "tst_WidgetGraffiti.moc"
