#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"

// Small helpers the board tests share.
namespace BoardTestKit {

// A picture file of one colour with a dark cross, so that a wrong rotation or placement
// changes pixels.
inline bool writePicture(const QString &path, QSize size, QColor colour = QColor(40, 160, 90),
                         const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < size.width(); ++x)
        image.setPixelColor(x, size.height() / 3, Qt::darkBlue);
    for (int y = 0; y < size.height(); ++y)
        image.setPixelColor(size.width() / 4, y, Qt::darkBlue);
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path, format);
}

// Nothing waits in the board's queue and no picture loads: what it shows is final.
inline bool isIdle(const WidgetBlackboard &board)
{
    return board.pendingMessages().isEmpty() && board.isPumpRunning()
           && board.adaptSurface()->runningTransfers() == 0 && board.originalSurface()->runningTransfers() == 0;
}

// Mouse events straight to the widget, with buttons as a real press holds them.
inline void mouse(QWidget *widget, QEvent::Type type, QPoint position, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, position, widget->mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A mouse event at a screen position, for the board's drag filter that works in screen
// positions.
inline void mouseAtScreen(QWidget *widget, QEvent::Type type, QPoint screen)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, widget->mapFromGlobal(screen), screen,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The operator's n-th stroke, as a hand draws it: a pen colour the number picks, the pen,
// and a line of twelve moves whose course the number decides, inside the fitted surface.
inline void drawStroke(WidgetBlackboard &board, int n)
{
    QWidget *surface = board.adaptSurface();
    const int w = qMax(surface->width() - 40, 40), h = qMax(surface->height() - 40, 40);
    const QPoint from(20 + (n * 97) % w, 20 + (n * 53) % h), to(20 + (n * 61 + w / 2) % w, 20 + (n * 29 + h / 3) % h);
    board.slot_BGPenColor_buttonReleased(n % 10);
    board.slot_PButtonPen_clicked(true);
    mouse(surface, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 12; ++i)
        mouse(surface, QEvent::MouseMove, from + (to - from) * i / 12 + QPoint(0, (i % 3) * 7));
    mouse(surface, QEvent::MouseButtonRelease, to);
}

inline QString text(const QJsonObject &message)
{
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// What a spy on signal_send_graffiti caught, as "<message> to <receiver>".
inline QStringList sentTexts(const QList<QList<QVariant>> &calls)
{
    QStringList texts;
    for (const QList<QVariant> &call : calls)
        texts << text(call.at(0).toJsonObject()) + " to " + call.at(1).toString();
    return texts;
}

// What the classroom's page buttons send to show page `page` of the two-page document "doc".
inline QJsonObject pageShown(int uploader, int page)
{
    BoardMessage::Shown shown;
    shown.fileType = BoardMessage::ShowsPage;
    shown.fileName = "doc";
    shown.curPage = page;
    shown.totalPageCount = 2;
    shown.uploaderUserId = uploader;
    return BoardMessage::showPicture(uploader, shown);
}

} // namespace BoardTestKit
