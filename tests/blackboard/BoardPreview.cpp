// Shows a member's board as received from the operator, for looking at it:
//   build/bin/tests/board_preview [WITH_CURSOR.png]
// A document page, lines in two pens, a words picture and the laser pointer, all arriving
// as board messages through the board's queue. With a path, it also saves the screen
// with the pointer drawn in, as a screen grab leaves the pointer out.
#include "blackboard/BoardFiles.h"
#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtMath>

namespace {

constexpr int kOperator = 1001;

// There is no link here to name the sender, so the id is put in by hand, as text.
QJsonObject fromOperator(QJsonObject message)
{
    message.insert("sendUserId", QString::number(kOperator));
    return message;
}

// A page of a converted document.
QImage page()
{
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 248));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 30, 40));
    p.setFont(QFont("WenQuanYi Micro Hei", 44, QFont::Bold));
    p.drawText(QRect(0, 120, 1240, 90), Qt::AlignCenter, QStringLiteral("第三章  勾股定理"));
    p.setFont(QFont("WenQuanYi Micro Hei", 26));
    const QStringList lines{QStringLiteral("直角三角形两条直角边的平方和等于斜边的平方。"),
                            QStringLiteral("若直角边为 a、b，斜边为 c，则 a² + b² = c²。"),
                            QStringLiteral("例：a = 3，b = 4，求 c。")};
    // Baselines 70 apart: 330, 400 and 470.
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QPoint(140, 330 + i * 70), lines.at(i));
    // The right angle is at (300, 1200), with legs of 500 up and 667 across, close to 3 : 4 as in
    // the example text; the small square marks that corner.
    p.setPen(QPen(QColor(40, 90, 160), 6));
    p.drawPolygon(QPolygon({{300, 1200}, {300, 700}, {967, 1200}}));
    p.drawRect(300, 1140, 60, 60);
    return image;
}

QImage wordsPicture()
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(253, 44, 10));
    p.setFont(QFont("WenQuanYi Micro Hei", 18));
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("c = 5 ✓"));
    return image;
}

// The first point opens the stroke and the others extend it: three points make one start, two
// nexts and, after the loop, one end.
void queueLine(WidgetBlackboard &board, const QVector<QPointF> &points)
{
    for (int i = 0; i < points.size(); ++i)
        board.slot_McuGraffiti(fromOperator(
            BoardMessage::strokePoint(kOperator, i == 0 ? BoardMessage::StrokeStart : BoardMessage::StrokeNext,
                                      points.at(i))));
    board.slot_McuGraffiti(fromOperator(BoardMessage::strokeEnd(kOperator)));
}

QVector<QPointF> circle(QPointF centre, qreal rx, qreal ry)
{
    QVector<QPointF> points;
    // Steps 0 to 40 give 41 points, 9 degrees apart; the last falls on the first again, which
    // closes the curve.
    for (int step = 0; step <= 40; ++step) {
        const qreal angle = 2 * M_PI * step / 40;
        points << QPointF(centre.x() + rx * qCos(angle), centre.y() + ry * qSin(angle));
    }
    return points;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The folder is deleted when this object goes, so it has to live as long as the event loop.
    QTemporaryDir data;
    g_strAppDataPath = data.path() + "/";
    g_nUserId = 1002;
    g_nOperatorUserId = g_nClassingUserId = kOperator;
    g_nRoomId = 2001;
    const QString folder = BoardFiles::roomFolder(kOperator);
    QDir().mkpath(folder);
    // The names are the ones the messages below refer to: "lesson" at page 3, and "answer.png".
    // Both files are on disk before the board exists.
    page().save(folder + "lesson-3.png");
    wordsPicture().save(folder + "answer.png");

    WidgetBlackboard board;
    board.setWindowTitle(QStringLiteral("board"));
    board.setGeometry(40, 40, 1600, 840);
    board.show();

    // The announced size equals the window's, and it goes in first; the pen state likewise goes in
    // ahead of the first line.
    board.slot_McuGraffiti(fromOperator(BoardMessage::boardSize(kOperator, {1600, 840})));
    BoardMessage::Shown shown;
    shown.fileType = BoardMessage::ShowsPage;
    shown.fileName = "lesson";
    shown.curPage = 3;
    shown.totalPageCount = 8;
    shown.uploaderUserId = kOperator;
    board.slot_McuGraffiti(fromOperator(BoardMessage::showPicture(kOperator, shown)));
    board.slot_McuGraffiti(fromOperator(BoardMessage::penState(kOperator, QColor(0, 151, 240), 3)));
    queueLine(board, {{0.37, 0.37}, {0.50, 0.372}, {0.63, 0.37}});
    queueLine(board, circle({0.445, 0.475}, 0.05, 0.04));
    // Queued between the strokes, so that the line and the oval before it keep the blue pen and
    // the tick after it takes the new colour.
    board.slot_McuGraffiti(fromOperator(BoardMessage::penColourMessage(kOperator, QColor(253, 44, 10))));
    queueLine(board, {{0.58, 0.62}, {0.60, 0.66}, {0.64, 0.56}});
    // The size is a fraction of the board: 200 / 1600 = 0.125 and 100 / 840 is about 0.119, which
    // is the picture's own 200 x 100 pixels at this board size.
    BoardMessage::Words words{"answer.png", {0.57, 0.68}, {200.0 / 1600, 100.0 / 840}, kOperator};
    board.slot_McuGraffiti(fromOperator(BoardMessage::wordsPicture(kOperator, words)));
    board.slot_McuGraffiti(fromOperator(BoardMessage::laserOn(kOperator, {0.52, 0.55})));

    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[1]);
        // Fires once, after 2.5 seconds, which gives the queue time to work through the messages
        // above.
        QTimer::singleShot(2500, [&board, path] {
            QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            const QCursor cursor = board.findChild<QWidget *>("WB")->cursor();
            QPainter p(&screen);
            const QPixmap pointer = cursor.pixmap();
            // Centres the pixmap on the pointer's position: one of 32 x 32 would start 16 left of
            // it and 16 above.
            p.drawPixmap(QCursor::pos() - QPoint(pointer.width() / 2, pointer.height() / 2), pointer);
            p.end();
            screen.save(path);
        });
    }
    return app.exec();
}
