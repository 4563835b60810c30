// The own desktop as the screen stream, under the pen overlay, and the capture timer
// that also sends the board area while shared media plays.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/DesktopGrab.h"
#include "classroom_tools/DialogDesktopSharing.h"
#include "core/ModalRun.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>

namespace {

constexpr int kCaptureMs = 50;
constexpr int kLeftOutRows = 30;  // the top of the screen stays out of the picture

} // namespace

void DialogClassroom::slot_PButtonShareDesktop_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonShareDesktop_clicked";
    if (!startScreenStream("DialogClassroom::slot_PButtonShareDesktop_clicked", false))
        return;
    m_pDesktopGrab = std::make_unique<DesktopGrab>();
    showMinimized();
    TShareDesktop.start(kCaptureMs);
    m_pDesktopSharing->resetToolbar();
    const QRect available = QApplication::desktop()->availableGeometry();
    m_pDesktopSharing->move((available.width() - m_pDesktopSharing->width()) / 2, 0);
    const ModalRun run(this);
    run.exec(*m_pDesktopSharing);
    if (run.isOwnerGone())
        return;
    // No picture may follow the end of the stream.
    TShareDesktop.stop();
    m_pDesktopGrab.reset();
    showAgainUnlessLeft();
    if (Rtlink *link = m_pRtlink)
        link->stop_screen_share();
}

void DialogClassroom::slot_TShareDesktop_timeout()
{
    QImage picture;
    const QWidget *boardPage = ui->SWidgetBoard->currentWidget();
    if (m_pDesktopSharing->isHidden()) {
        // A tick that comes between the overlay's close and the end of its modal run must
        // not send the board: only a shared media file's page goes out from here.
        if (boardPage != ui->SWBPageVideoPlayer && boardPage != ui->SWBPageAudioPlayer)
            return;
        picture = ui->SWidgetBoard->grab().toImage();
    }
    else if (m_pDesktopGrab)
        picture = m_pDesktopGrab->grab(QRect(0, kLeftOutRows, width(), height() - kLeftOutRows));
    if (picture.isNull())
        return;
    picture = picture.convertToFormat(QImage::Format_RGB888);
    Rtlink *link = m_pRtlink;
    if (!picture.isNull() && link)
        link->put_screen_frame(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine());
}
