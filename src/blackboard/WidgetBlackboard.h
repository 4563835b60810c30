#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

// The classroom's shared board. It meets the classroom window by signals only: every
// received board message comes in through slot_McuGraffiti and waits in the board's
// queue, and the board's own messages leave through signal_send_graffiti. This is the
// board's least form: it keeps the queue and starts afresh on request; the drawing
// surfaces come with it later. GUI thread only.
class WidgetBlackboard : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetBlackboard(QWidget *parent = nullptr);

    // Received board messages not yet drawn, oldest first.
    const QList<QJsonObject> &pendingMessages() const { return m_Pending; }

signals:
    void signal_send_graffiti(QJsonObject obj, QString RecvUId);

public slots:
    void slot_McuGraffiti(QJsonObject obj);
    // The class ended: the board forgets everything.
    void slot_GraffitiInitAgain();

private:
    QList<QJsonObject> m_Pending;
};
