// The network quality of the bottom bar, probed by pinging the media server on every
// tick of the class clock, and the opening time of a temporary class as the platform
// reports it, from which the clock closes a temporary classroom.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/NetworkProbe.h"
#include "core/ReplyNotice.h"

#include <QDebug>

namespace {

const char kTempOpenTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

} // namespace

// The ping runs on the probe's own thread; a tick that finds the last one still running
// leaves it alone, so the bar shows the newest answer and the clock never waits.
void DialogClassroom::GetNetStatus()
{
    if (!m_pNetworkProbe) {
        m_pNetworkProbe = std::make_unique<NetworkProbe>();
        connect(m_pNetworkProbe.get(), &NetworkProbe::signal_quality, this,
                [this](const QString &quality) { ui->LabelNetStatus->setText(quality); });
    }
    m_pNetworkProbe->probe(m_McuIp);
}

// A time the platform writes otherwise leaves the opening time invalid, and the time
// passed since it counts as none: such a classroom is never closed by the clock.
void DialogClassroom::slot_findCourseinfoById_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_findCourseinfoById_reply:obj=" << obj;
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("查询课程信息失败！")))
        return;
    const QString openTime = obj.value("body").toObject().value("tempOpenTime").toString();
    m_OpenTime = QDateTime::fromString(openTime, QString::fromLatin1(kTempOpenTimeFormat));
}
