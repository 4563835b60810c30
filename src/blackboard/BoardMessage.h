#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

// The board messages that keep every member's board in step: how each one is written
// and how a receiving board reads its values. Positions and lengths travel as proportions
// of the sender's surface so that boards of different sizes draw the same; every value a
// peer sends is read defensively (malformed reads 0, names must be bare, sizes and angles
// range-checked). Pure functions; any thread.
class BoardMessage
{
public:
    // `content` of 100.
    enum StrokeStep { StrokeStart = 1, StrokeNext = 2, StrokeEnd = 3, StrokeWords = 4 };
    // `content` of 103.
    enum Operation { OperationUndo = 8, OperationClear = 10 };
    // `fileType` of 72.
    enum FileType { ShowsNothing = 1, ShowsPicture = 2, ShowsPage = 3 };

    // What a 72 says a board shows. For a page, `fileName` is the document's base name.
    struct Shown
    {
        int fileType = ShowsNothing;
        QString fileName;
        int curPage = 0;
        int totalPageCount = 0;
        int rotateAngle = 0;
        int uploaderUserId = 0;
        bool originalSize = false;

        // The file that holds the picture: the name itself, or the page's file.
        QString pictureFileName() const;
    };

    // A words picture of a 100 "4": its top-left corner and size as proportions of the
    // canvas.
    struct Words
    {
        QString fileName;
        QPointF topLeft;
        QSizeF size;
        int uploaderUserId = 0;
    };

    // Sizes a peer may announce in 1111, in pixels; others are ignored.
    static constexpr int kMinBoardSide = 1;
    static constexpr int kMaxBoardSide = 16384;
    // A words picture this many times the canvas in either direction is not placed.
    static constexpr qreal kMaxWordsToCanvas = 4.0;
    static constexpr int kMaxPenWidth = 32;

    // Value forms.
    static QString proportion(float value);
    // Missing, malformed or not finite reads 0.
    static float readProportion(const QJsonObject &message, const QString &key);
    // A received proportion of `length` pixels as whole pixels, rounded to nearest so that
    // a round trip through a board of another size does not lose a pixel each time.
    static int pixels(float proportion, int length);
    static QJsonObject colour(const QColor &colour);        // 104: `a` the JSON number 255
    static QJsonObject penColour(const QColor &colour);     // 111: `a` the text "255"
    // `r`, `g`, `b` clamped to 0-255, alpha always 255 whatever the peer wrote.
    static QColor readColour(const QJsonValue &value);
    // A pen width (105, 111, a line of 109) clamped to 1 to kMaxPenWidth: the pen buttons
    // give 1 to 4, and a huge width would stall every board that paints it.
    static int readPenWidth(const QJsonObject &message, const QString &key);
    // `curRotateAngle`: 0, 90, 180 or 270; anything else reads 0.
    static int readAngle(const QJsonObject &message);
    // A file name from a peer, usable only when it is already bare (no folder, no "..",
    // no control character); otherwise empty.
    static QString readFileName(const QJsonObject &message, const QString &key);

    // Page files: "%1-%2.png"; the base is what comes before the last "-".
    static QString pageFileName(const QString &baseName, int page);
    static QString pageBaseName(const QString &pageFileName);

    // Builders; each message names its sender.
    static QJsonObject request(int code, int sendUserId);                     // 71, 108, 200
    static QJsonObject showPicture(int sendUserId, const Shown &shown);       // 72
    static QJsonObject rotate(int sendUserId, int angle);                     // 73
    static QJsonObject dragOffset(int sendUserId, QPoint position, QSize pictureSize);  // 75
    static QJsonObject displayMode(int sendUserId, bool originalSize);        // 76
    static QJsonObject strokePoint(int sendUserId, StrokeStep step, QPointF point);  // 100
    static QJsonObject strokeEnd(int sendUserId);                             // 100 "3"
    static QJsonObject wordsPicture(int sendUserId, const Words &words);      // 100 "4"
    static QJsonObject operation(int sendUserId, Operation operation);        // 103
    static QJsonObject penColourMessage(int sendUserId, const QColor &colour);  // 104
    static QJsonObject penWidth(int sendUserId, int width);                   // 105
    static QJsonObject storedShape(int sendUserId, const QJsonObject &shape); // 109
    static QJsonObject penState(int sendUserId, const QColor &colour, int width);  // 111
    static QJsonObject laserOn(int sendUserId, QPointF point);                // 305 "1"
    static QJsonObject laserOff(int sendUserId);                              // 305 "0"
    static QJsonObject boardSize(int sendUserId, QSize size);                 // 1111

    // Readers.
    static Shown readShown(const QJsonObject &message);
    static Words readWords(const QJsonObject &message);
    static QPointF readPoint(const QJsonObject &message);
    // The top-left corner of the original-size picture that a 75 asks for.
    static QPoint readDragPosition(const QJsonObject &message, QSize pictureSize);
    // False when `BoardWidth` or `BoardHeight` is outside the accepted sides.
    static bool readBoardSize(const QJsonObject &message, QSize &size);
    // Whether a 305 shows the laser; off for "0" and for anything unreadable.
    static bool isLaserOn(const QJsonObject &message);

    // Whether a words picture of that size (proportions) may be placed at all.
    static bool isPlaceableWordsSize(QSizeF size);
    // Where the laser of a 305 lands inside `area`, kept inside it whatever the peer sent.
    static QPoint laserPosition(QPointF point, const QRect &area);
    // The board area for a sender's board: centred in `board`, never larger than the
    // sender's, keeping its aspect ratio when it must shrink.
    static QRect boardArea(QSize board, QSize senderBoard);

    // Whom a board listens to: itself, the operator and the member whose class runs; the
    // state and shapes requests (71, 108) of anyone are answered.
    static bool isFromAllowedSender(const QJsonObject &message, int ownUserId, int operatorUserId,
                                    int classingUserId);
};
