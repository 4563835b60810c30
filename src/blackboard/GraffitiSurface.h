#pragma once

#include "blackboard/BoardMessage.h"
#include "blackboard/GraffitiShape.h"

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

class DownloadZt;
class QTextEdit;
class UploadZt;

// What both drawing surfaces of the board share: the lines and words pictures over a
// picture on a black ground, the operator's pen, words and laser input, the board messages
// that change them, and the pictures fetched from and sent to the file server. The fitted
// surface (WidgetGraffitiAdapt) and the original-size surface (WidgetGraffitiOriginal)
// differ in how they place a picture, where the laser points and which signals report
// their transfers. The board reads and writes the state members directly.
//
// Only the operator draws; every change the operator makes is sent through
// signal_send_graffiti and applied by the others when their board's pump hands it over.
// GUI thread only.
class GraffitiSurface : public QWidget
{
    Q_OBJECT
public:
    ~GraffitiSurface() override;

    // The board's messages. 72 and 76 come to the surface the display mode names, the
    // others to the shown surface; the board has stored any rotation beforehand.
    void McuJson_72_2(const QJsonObject &obj);
    void McuJson_72_3(const QJsonObject &obj);
    void McuJson_73(const QJsonObject &obj);
    void McuJson_76(const QPixmap &picture, const QString &fileName, int uploaderUserId, int rotateAngle);
    void McuJson_100(const QJsonObject &obj);
    void McuJson_103(const QJsonObject &obj);
    void McuJson_108(const QJsonObject &obj);
    void McuJson_109(const QJsonObject &obj);
    // The operator's own switch of the picture onto this surface; announced with 76.
    void ScaleSwitch(const QPixmap &picture, const QString &fileName, int uploaderUserId, int rotateAngle);
    // The rotate tool: the picture redrawn at m_RotateAngle, lines removed.
    void turnPicture();
    // Empties the board: picture, lines, words and rotation; tools and pens stay.
    virtual void GraffitiInit();
    // The operator's clear and undo buttons.
    void ToolClear();
    void Revoke();
    void WordsStyle();
    void WordsOk();
    // The description a late joiner gets of one stored shape (code 109).
    QJsonObject ShapeToJson(const GraffitiShape &shape) const;

    bool isWordsEditorShown() const;
    // Transfers running now (uploads and downloads); for tests and the board's callers.
    int runningTransfers() const { return m_Downloads + m_WordsUploads.size(); }

    // State the board reads and writes.
    QList<GraffitiShape> m_Shapes;
    GraffitiShape m_CurShape;
    int m_Tool = -1; // -1 none, 1 pen, 2 words
    int m_PenWidth = 1;
    QColor m_PenColor = QColor(255, 0, 0, 255);
    int m_WordsFontSize = 9;
    QColor m_WordsColor = QColor(255, 0, 0, 255);
    QPixmap m_Picture;
    QString m_FileName;
    int m_FileUploaderUserId = -1;
    int m_RotateAngle = 0;
    bool m_LaserOn = false;
    QPointF m_LaserPoint = kNoLaser;
    QPixmap m_ShowPicture;

    static constexpr QPointF kNoLaser = QPointF(-0.1, -0.1);
    // Whether a laser point is the "no laser" value (within 1e-12).
    static bool isNoLaser(QPointF point);

signals:
    void signal_send_graffiti(QJsonObject obj, QString RecvUId);
    void signal_PictureIfCanNotOriginal(bool bl);
    void signal_TimerMcuJson_StartStop(bool IfStart);
    void signal_TeachingPlanComplete(bool bl, bool IsNew);

protected slots:
    void slot_72_2_DownloadComplete(DownloadZt *dz, bool bl);
    void slot_72_3_DownloadComplete(DownloadZt *dz, bool bl);
    void slot_100_4_DownloadComplete(DownloadZt *dz, bool bl);
    void slot_uz_wo_UploadComplete(UploadZt *uz, bool bl);

protected:
    // Why a picture is being shown; each cause ends differently.
    enum class PictureCause { Rotation, TakeOver, ScaleSwitch, Picture, Page, SharedPicture };

    explicit GraffitiSurface(QWidget *parent);
    // The words editor of the subclass's form.
    void setWordsEditor(QTextEdit *editor);

    // Places m_Picture (or, for a rotation, the picture already placed) as this surface
    // shows pictures, removes the lines and ends as `cause` asks.
    virtual void showPicture(PictureCause cause) = 0;
    // The laser position of a mouse position on this surface, as a proportion; false when
    // it lies outside what the laser may point at.
    virtual bool laserPointAt(QPoint position, QPointF &point) const = 0;
    // The original-size surface draws nothing while it is being dragged.
    virtual bool isDrawingBlocked() const { return false; }
    // A words picture transfer, or a picture download, started (false) or ended (true).
    virtual void reportWordsTransfer(bool hasEnded) = 0;
    virtual void reportPictureTransfer(bool hasEnded) = 0;

    // The shared end of showPicture: lines removed, editor hidden, repainted.
    void clearAfterPicture();
    void send(const QJsonObject &message, const QString &receiver = QStringLiteral("*"));
    // The finished picture and shapes must be painted anew.
    void repaintAll();
    // Stores a finished shape; it is painted over the finished part as it stands, so the
    // end of a line does not repaint every line before it.
    void appendShape(const GraffitiShape &shape);
    static QPixmap rotated(const QPixmap &picture, int angle);
    // The line every transfer completion writes: class, slot, local file and outcome.
    void logCompletion(const char *slot, const QString &fileName, bool bl) const;
    // A failure of a picture, page or words picture, told once control is back in the
    // event loop.
    void noticeFailure(const QString &text);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isOperator() const;
    void resetCurShape() { m_CurShape = GraffitiShape(); }
    // The other surface's picture, shown here.
    void takeOver(const QPixmap &picture, const QString &fileName, int uploaderUserId, int rotateAngle,
                  PictureCause cause);
    void pressPen(QMouseEvent *event);
    void releasePen();
    void releaseWords(QPoint position);
    void moveLaser(QPoint position);
    void sendStroke(const GraffitiShape &shape);

    // Pictures and words pictures that messages name (file server transfers).
    void showNamedPicture(const QJsonObject &obj, PictureCause cause);
    void takePicture(const QString &path, PictureCause cause);
    void finishPictureDownload(DownloadZt *dz, bool bl, PictureCause cause);
    void showWordsPicture(const QJsonObject &obj);
    // Adds a words picture as every board places it: scaled to this canvas.
    void placeWords(const BoardMessage::Words &words, const QPixmap &picture, const QString &path);
    void uploadWords(const GraffitiShape &shape);
    void addLineShape(const QJsonObject &description);

    void paintShape(QPainter &painter, const GraffitiShape &shape) const;
    void paintFinished();

    QTextEdit *m_WordsEditor = nullptr; // the form's
    // The finished part of the picture: ground, picture and stored shapes. The line being
    // drawn is painted over it, so one more point does not repaint every stored line.
    QPixmap m_Canvas;
    bool m_IsCanvasStale = true;
    int m_Downloads = 0;
    // A words picture waits with its upload until the file server has it.
    QHash<UploadZt *, GraffitiShape> m_WordsUploads;
};
