#pragma once

#include <QCursor>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class GraffitiSurface;
class WidgetGraffitiAdapt;
class WidgetGraffitiOriginal;
namespace Ui { class WidgetBlackboard; }

// The classroom's shared board. It holds the fitted surface WGA and the original-size
// surface WGO inside the board area "WB", shows one of them, carries out the classroom's
// board tools and applies the board messages of the room one at a time: every received
// message waits in the queue, and a 10 ms pump applies them oldest first, as many per
// tick as its time budget allows, pausing while a surface downloads a picture a message
// needs.
//
// It meets the classroom window by signals only: messages come in through slot_McuGraffiti
// and the board's own leave through signal_send_graffiti. A board takes messages only from
// itself, the operator and the member whose class runs; anyone's state and shapes requests
// (71, 108) are answered. GUI thread only.
class WidgetBlackboard : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetBlackboard(QWidget *parent = nullptr);
    ~WidgetBlackboard() override;

    // Received board messages not yet applied, oldest first.
    const QList<QJsonObject> &pendingMessages() const { return m_McuJsonList; }
    WidgetGraffitiAdapt *adaptSurface() const;
    WidgetGraffitiOriginal *originalSurface() const;
    QWidget *boardArea() const;
    bool isPumpRunning() const { return m_TimerMcuJson.isActive(); }

    // The size a board announces to the room (1111), at a class start and in every answer
    // to a state request: the desktop's width and its height less the classroom's bars.
    static QSize announcedSize();

    // What the classroom window asks; "shown" means not hidden.
    QString currentFileName() const;
    // 1 nothing; 2 fitted at its own size; 3 fitted smaller; 4 at original size.
    int pictureDisplayState() const;
    int fileUploaderId() const;
    int currentRotateAngle() const;
    QPointF currentLaserPoint() const;
    bool isEmpty() const;
    bool isOperable() const;

    // The pump's tick. A tick applies the waiting messages in arrival order until none is
    // left, one of them pauses the pump for a download, or the tick has worked this long:
    // a line is one message per point, and a board that took one message per tick would
    // fall minutes behind a busy class. The rest of the interval is the window's.
    static constexpr int kPumpIntervalMs = 10;
    static constexpr int kPumpBudgetMs = 8;
    // For tests: a tick's budget other than kPumpBudgetMs; 0 applies one message per tick.
    void setPumpBudgetMs(int budgetMs) { m_PumpBudgetMs = budgetMs; }

    int m_CurPage = 0;
    int m_TotalPageCount = 0;

signals:
    void signal_PButtonSharePicture_clicked(QString PictureName);
    void signal_GraffitiOperateIfEnable(bool IfEnable);
    void signal_send_graffiti(QJsonObject obj, QString RecvUId);
    void signal_PictureIfCanNotOriginal(bool bl);
    void signal_CloudPicture(QString fn);
    void signal_Screenshot(QString PPath);
    void signal_Drag_MouseButtonRelease();
    void signal_TeachingPlanComplete(bool bl, bool IsNew);

public slots:
    void slot_PButtonSharePicture_clicked(QString PictureName);
    void slot_WGA_sp_GraffitiOperateIfEnable(bool IfEnable);
    void slot_WGA_wo_GraffitiOperateIfEnable(bool IfEnable);
    void slot_send_graffiti(QJsonObject obj, QString RecvUId);
    void slot_PictureIfCanNotOriginal(bool bl);
    void slot_PButtonRotate_clicked();
    void slot_BGPenWidth_buttonReleased(int id);
    void slot_BGPenColor_buttonReleased(int id);
    void slot_BGWordsFont_buttonReleased(int id);
    void slot_BGWordsColor_buttonReleased(int id);
    void slot_PButtonPen_clicked(bool bl);
    void slot_PButtonWords_clicked(bool bl);
    void slot_PButtonScale_clicked(bool bl);
    void slot_CloudPicture(QString fn);
    void slot_Screenshot(QString PPath);
    void slot_WGO_wo_GraffitiOperateIfEnable(bool IfEnable);
    void slot_PButtonDrag_clicked(bool bl);
    void slot_McuGraffiti(QJsonObject obj);
    void slot_TimerMcuJson_timeout();
    void slot_PButtonBlackWhite_clicked();
    void slot_PButtonRevoke_clicked();
    void slot_PButtonToolClear_clicked();
    // A class started or stopped: both surfaces start afresh; nothing is sent.
    void slot_GraffitiInitAgain();
    void slot_Drag_MouseButtonRelease();
    void slot_WGA_72_GraffitiOperateIfEnable(bool IfEnable);
    void slot_TimerMcuJson_StartStop(bool IfStart);
    void slot_TeachingPlanComplete(bool bl, bool IsNew);
    void slot_WGO_72_GraffitiOperateIfEnable(bool IfEnable);
    void slot_WGA_show();
    void slot_WGO_show();
    void slot_PButtonLaser_clicked(bool bl);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectSurfaces();
    // WGA when shown, else WGO when shown, else none.
    GraffitiSurface *shownSurface() const;
    void send(const QJsonObject &message, const QString &receiver = QStringLiteral("*"));
    // "WB" over the whole board, WGA over "WB", both sizes of WGO the board's; WGA shown.
    void fillBoard();
    void resetBoth();
    void laserOff();
    void setToolOnBoth(int tool);
    void wordsOkOnBoth();
    void scaleSwitch(bool toOriginal);
    bool dragEvent(QEvent *event);

    // The pump's handlers, one per code.
    void applyMessage(const QJsonObject &obj);
    void answerStateRequest(const QJsonObject &obj);
    void showPictureOrPage(const QJsonObject &obj);
    void switchDisplayMode(const QJsonObject &obj);
    void answerShapesRequest(const QJsonObject &obj);
    void showLaser(const QJsonObject &obj);
    void fitToSenderBoard(const QJsonObject &obj);
    bool isShowingPage() const;

    std::unique_ptr<Ui::WidgetBlackboard> ui;
    bool m_Dragging = false;
    QPoint m_DragOffset;
    QTimer m_TimerMcuJson;
    int m_PumpBudgetMs = kPumpBudgetMs;
    // Counts the pump's pauses, so that a tick ends at a message that paused it.
    int m_PumpPauses = 0;
    QList<QJsonObject> m_McuJsonList;
    QCursor m_LaserCursor;
    // The document base of the last page shown through a 72: a 71 answer tells a page by it.
    QString m_PageBaseName;
};
