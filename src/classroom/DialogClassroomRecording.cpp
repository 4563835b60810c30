// Recording and live broadcast: the two title-bar boxes, the platform's recording
// centre through the centre object, the board pictures handed over every second, and
// the description of a finished recording.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/CentreMediaHolder.h"
#include "classroom/DialogRecordUpload.h"
#include "classroom/RecordingRules.h"
#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/makeQrImage.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int kQrModulePixels = 8;
constexpr int kConnectedTipMs = 1000;


QString recordPicturePath()
{
    return g_strAppDataPath + QStringLiteral("graffiti_temp/record_picture.jpg");
}

// The host of the QQ share service, a setting so a changed service needs no new build.
QString shareHost()
{
    const QString host = g_pSettings ? g_pSettings->value(QStringLiteral("set/qqShareHost")).toString() : QString();
    return host.isEmpty() ? QStringLiteral("connect.qq.com") : host;
}

} // namespace

void DialogClassroom::connectRecording()
{
    ui->WidgetOnlineAddress->setAttribute(Qt::WA_StyledBackground);
    ui->WidgetOnlineAddress->setStyleSheet(QStringLiteral(
        "QWidget#WidgetOnlineAddress{background:rgb(49,50,53);}"
        "QPushButton#PButtonShareQQ{border-image:url(:/res/classroom/QQ共享.png);}"
        "QLabel#label{color:rgb(47,151,242);font-size:11pt;}"
        "QLabel#label_2{color:rgb(222,222,222);font-size:11pt;}"));
    m_pCentreMedia = std::make_unique<CentreMediaHolder>();
    connect(m_pCentreMedia.get(), &CentreMediaHolder::signal_record_msg, this, &DialogClassroom::slot_record_msg);
    connect(ui->CBoxRecord, &QCheckBox::clicked, this, &DialogClassroom::slot_CBoxRecord_clicked);
    connect(ui->CBoxByPass, &QCheckBox::clicked, this, &DialogClassroom::slot_CBoxByPass_clicked);
    connect(&TRecord, &QTimer::timeout, this, &DialogClassroom::slot_TRecord_timeout);
    connect(ui->PButtonShareQQ, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonShareQQ_clicked);
    m_pDialogRecordUpload = new DialogRecordUpload(this);
    m_pDialogRecordUpload->hide();
    connect(m_pDialogRecordUpload, &DialogRecordUpload::signal_SendDescribePrice, this,
            &DialogClassroom::slot_DialogRecordUpload_SendDescribePrice);
}

void DialogClassroom::showRecordingTip(const QString &text, int closeMs)
{
    ReplyNotice::showShared(text, closeMs);
}

// Undoes the click that started a request: back to the state before it, enabled.
void DialogClassroom::restoreBox(QCheckBox *box)
{
    box->setChecked(!box->isChecked());
    box->setEnabled(true);
}

// A reply that comes after its box was cleared (a live click, "是" to "是否保存录像？", a
// class stop) or after the class ended acts no more: it would record or broadcast with
// both boxes unchecked. The box is free again.
bool DialogClassroom::isTooLateFor(QCheckBox *box)
{
    if (box->isChecked() && isOwnClassRunning())
        return false;
    qDebug() << "DialogClassroom::isTooLateFor:" << box->objectName();
    box->setEnabled(true);
    return true;
}

bool DialogClassroom::isUndoneByFailure(const QJsonObject &reply, const QString &networkText, QCheckBox *box)
{
    const QString failure = PlatformRequest::failureText(reply, networkText);
    if (failure.isEmpty())
        return false;
    showRecordingTip(failure);
    restoreBox(box);
    return true;
}

void DialogClassroom::takeCentreAddress(const QJsonObject &reply)
{
    const QJsonObject body = reply.value("body").toObject();
    m_RbuIp = body.value("rbuIpAddress").toString();
    m_RbuPort = body.value("rbuPort").toString().toInt();
}

bool DialogClassroom::createCentreMedia()
{
    m_RecordStart = QDateTime();
    return m_pCentreMedia->create(unsigned(g_nRoomId), unsigned(g_nUserId), m_McuIp, quint16(m_McuPort), m_RbuIp,
                                  quint16(m_RbuPort));
}

bool DialogClassroom::hasCentreObject() const
{
    return m_pCentreMedia->exists();
}

void DialogClassroom::deleteCentreMedia()
{
    m_IsCentreConnected = false;
    m_pCentreMedia->discard();
}

void DialogClassroom::slot_CBoxRecord_clicked(bool checked)
{
    qDebug() << "DialogClassroom::slot_CBoxRecord_clicked:checked=" << checked;
    if (!checked) {
        recordingOff(RecordingRules::defaultName(g_nRoomId, Clock::now()));
        return;
    }
    ui->CBoxRecord->setEnabled(false);
    PlatformRequest("rms", "course", "getRbuIpAndPort", {{"ciId", QString::number(g_nRoomId)}})
        .send(this, &DialogClassroom::slot_getRbuIpAndPort_lx_reply);
}

void DialogClassroom::slot_getRbuIpAndPort_lx_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_getRbuIpAndPort_lx_reply:obj=" << obj;
    if (isTooLateFor(ui->CBoxRecord))
        return;
    if (isUndoneByFailure(obj, QStringLiteral("网络异常，获取录播中心地址失败！"), ui->CBoxRecord))
        return;
    takeCentreAddress(obj);
    if (m_pCentreMedia->exists()) {
        // The broadcast made one meanwhile: the two boxes never run two centre objects.
        deleteCentreMedia();
        ui->CBoxRecord->setChecked(!ui->CBoxRecord->isChecked());
    } else if (!createCentreMedia()) {
        ui->CBoxRecord->setChecked(false);
        showRecordingTip(QStringLiteral("录播中心连接异常！"));
    }
    ui->CBoxRecord->setEnabled(true);
}

void DialogClassroom::slot_CBoxByPass_clicked(bool checked)
{
    qDebug() << "DialogClassroom::slot_CBoxByPass_clicked:checked=" << checked;
    if (checked && ui->CBoxRecord->isChecked()) {
        // A broadcast starts only from a state without recording: the recording ends first.
        ui->CBoxByPass->setChecked(false);
        ui->CBoxRecord->setChecked(false);
        slot_CBoxRecord_clicked(false);
        return;
    }
    ui->CBoxByPass->setEnabled(false);
    if (checked) {
        PlatformRequest("aas", "organization", "queryDetail", {{"niId", QString::number(m_JoinInfo.niId)}})
            .send(this, &DialogClassroom::slot_queryDetail_reply);
        return;
    }
    PlatformRequest("rms", "course", "saveOrUpdate",
                    {{"ciId", QString::number(g_nRoomId)}, {"cpiId", QString::number(m_JoinInfo.cpiId)}, {"flag", "2"}, {"isOnline", "0"}})
        .send(this, &DialogClassroom::slot_CBoxByPassClickedFalse_reply);
}

void DialogClassroom::slot_queryDetail_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_queryDetail_reply:obj=" << obj;
    if (isTooLateFor(ui->CBoxByPass))
        return;
    if (isUndoneByFailure(obj, QStringLiteral("网络异常，查询直播权限失败！"), ui->CBoxByPass))
        return;
    const QJsonValue hasOnline = obj.value("body").toObject().value("hasOnline");
    if (hasOnline.isDouble() && hasOnline.toDouble() == 1) {
        PlatformRequest("rms", "course", "getRbuIpAndPort", {{"ciId", QString::number(g_nRoomId)}})
            .send(this, &DialogClassroom::slot_getRbuIpAndPort_zb_reply);
        return;
    }
    if (ask(QStringLiteral("你尚未购买直播功能，请前往网站进行购买！"), QStringLiteral("确定"), QStringLiteral("取消")))
        QDesktopServices::openUrl(RecordingRules::purchasePage(PlatformApi::webHost(), m_JoinInfo.niId, g_nUserId));
    restoreBox(ui->CBoxByPass);
}

void DialogClassroom::slot_getRbuIpAndPort_zb_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_getRbuIpAndPort_zb_reply:obj=" << obj;
    if (isTooLateFor(ui->CBoxByPass))
        return;
    if (isUndoneByFailure(obj, QStringLiteral("网络异常，获取录播中心地址失败！"), ui->CBoxByPass))
        return;
    takeCentreAddress(obj);
    PlatformRequest("rms", "course", "saveOrUpdate",
                    {{"ciId", QString::number(g_nRoomId)},
                     {"cpiId", QString::number(m_JoinInfo.cpiId)},
                     {"flag", "2"},
                     {"isOnline", ui->CBoxByPass->isChecked() ? "1" : "0"}})
        .send(this, &DialogClassroom::slot_CBoxByPass_reply);
}

// The reply carries the push address with its stream key: it is not logged.
void DialogClassroom::slot_CBoxByPass_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_CBoxByPass_reply";
    if (isTooLateFor(ui->CBoxByPass))
        return;
    if (isUndoneByFailure(obj, QStringLiteral("网络异常，传递直播状态失败！"), ui->CBoxByPass))
        return;
    if (ui->CBoxByPass->isChecked()) {
        const QJsonObject body = obj.value("body").toObject();
        ui->CBoxRecord->setEnabled(false);
        m_WatchAddress = body.value("onlineAddress").toString();
        const QImage qr = makeQrImage(m_WatchAddress, kQrModulePixels);
        if (qr.isNull()) {
            // No address to share: the attempt ends quietly and recording is free again.
            deleteCentreMedia();
            ui->CBoxByPass->setChecked(false);
            ui->CBoxRecord->setEnabled(true);
        } else {
            showLiveAddress(qr);
            m_PushAddress = body.value("rtmp_server").toString();
        }
    }
    ui->CBoxByPass->setEnabled(true);
}

void DialogClassroom::showLiveAddress(const QImage &qr)
{
    ui->LabelShareWX->setPixmap(
        QPixmap::fromImage(qr.scaled(ui->LabelShareWX->size(), Qt::IgnoreAspectRatio)));
    if (m_pCentreMedia->exists()) {
        // The recording made one meanwhile: both boxes go back to idle with it.
        deleteCentreMedia();
        ui->CBoxByPass->setChecked(false);
        ui->CBoxRecord->setChecked(false);
        ui->CBoxRecord->setEnabled(true);
    } else if (!createCentreMedia()) {
        ui->CBoxByPass->setChecked(false);
        ui->CBoxRecord->setEnabled(true);
        showRecordingTip(QStringLiteral("录播中心连接异常！"));
    }
}

void DialogClassroom::slot_CBoxByPassClickedFalse_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogClassroom::slot_CBoxByPassClickedFalse_reply:obj=" << obj;
    if (isUndoneByFailure(obj, QStringLiteral("网络异常，传递直播状态失败！"), ui->CBoxByPass))
        return;  // the broadcast goes on
    ui->CBoxByPass->setEnabled(true);
    if (center_media *centre = m_pCentreMedia->object())
        centre->stop_live();
    ui->CBoxRecord->setEnabled(true);
    QString name = RecordingRules::nameFromPushAddress(m_PushAddress);
    m_PushAddress.clear();
    m_WatchAddress.clear();
    ui->WidgetOnlineAddress->hide();
    if (!ui->CBoxRecord->isChecked()) {
        deleteCentreMedia();
        return;
    }
    ui->CBoxRecord->setChecked(false);
    recordingOff(name.isEmpty() ? RecordingRules::defaultName(g_nRoomId, Clock::now()) : name);
}

// The recording stops; one that ran for a minute is described under `name` and stored,
// any other goes with the centre object.
void DialogClassroom::recordingOff(const QString &name)
{
    if (center_media *centre = m_pCentreMedia->object())
        centre->stop_record();
    if (!RecordingRules::isWorthStoring(m_RecordStart, Clock::now())) {
        deleteCentreMedia();
        showRecordingTip(QStringLiteral("录像时长少于1分钟，不支持上传到云盘！"));
        return;
    }
    m_pDialogRecordUpload->setRecordName(name);
    m_pDialogRecordUpload->move((width() - m_pDialogRecordUpload->width()) / 2,
                                (height() - m_pDialogRecordUpload->height()) / 2);
    const ModalRun run(this);
    const int result = run.exec(*m_pDialogRecordUpload);
    if (!run.isOwnerGone() && result != QDialog::Accepted)
        deleteCentreMedia();
}

void DialogClassroom::slot_DialogRecordUpload_SendDescribePrice(QString SName, QString SDescribe, double DPrice)
{
    qDebug() << "DialogClassroom::slot_DialogRecordUpload_SendDescribePrice:SName=" << SName
             << ":SDescribe=" << SDescribe << ":DPrice=" << DPrice;
    const QString text = RecordingRules::uploadText(SName, SDescribe, DPrice, g_nUserId, m_RecordFolderId,
                                                    m_JoinInfo.cpiId);
    m_pCentreMedia->uploadRecord(text.toUtf8());
    // The object goes once the dialog's run has returned; its upload ends on its own.
    QTimer::singleShot(0, this, &DialogClassroom::slot_delete_center_media);
}

void DialogClassroom::slot_delete_center_media()
{
    deleteCentreMedia();
}

void DialogClassroom::slot_record_msg(int t, bool isCurrent)
{
    qDebug() << "DialogClassroom::slot_record_msg:t=" << t << ":isCurrent=" << isCurrent;
    if (!isCurrent) {
        // The end of an upload whose object went after it was asked.
        showRecordingTip(RecordingRules::statusText(t));
        return;
    }
    center_media *centre = m_pCentreMedia->object();
    if (t == RECORD_MSG_CONNECTED) {
        m_IsCentreConnected = true;
        if (ui->CBoxByPass->isChecked()) {
            centre->start_live(m_PushAddress.toUtf8().constData());
            if (!ui->CBoxRecord->isChecked() && m_RecordFolderId == -1) {
                showRecordingTip(QStringLiteral("云盘下未找到录像目录，不支持该操作！"));
            } else if (!ui->CBoxRecord->isChecked()) {
                ui->CBoxRecord->setChecked(true);
                centre->start_record();
                m_RecordStart = Clock::now();
            }
        } else {
            centre->start_record();
            m_RecordStart = Clock::now();
        }
        showRecordingTip(QStringLiteral("录播中心连接成功！"), kConnectedTipMs);
        return;
    }
    if (ui->CBoxByPass->isChecked())
        centre->stop_live();
    if (t != RECORD_MSG_STORED && ui->CBoxRecord->isChecked())
        centre->stop_record();
    deleteCentreMedia();
    ui->CBoxByPass->setChecked(false);
    ui->CBoxRecord->setChecked(false);
    ui->CBoxRecord->setEnabled(true);
    showRecordingTip(RecordingRules::statusText(t));
}

// Every second while connected and the blackboard shows: the board goes over as a JPEG.
// A picture that could not be saved is not handed over, or the centre would take the
// last one again.
void DialogClassroom::slot_TRecord_timeout()
{
    center_media *centre = m_pCentreMedia ? m_pCentreMedia->object() : nullptr;
    if (!centre || !m_IsCentreConnected || (!ui->CBoxRecord->isChecked() && !ui->CBoxByPass->isChecked())
        || ui->SWidgetBoard->currentWidget() != ui->SWBPageBoard)
        return;
    const QString path = recordPicturePath();
    if (!QDir().mkpath(QFileInfo(path).path()) || !ui->SWidgetBoard->grab().save(path, "JPG"))
        return;
    centre->put_picture(path.toUtf8().constData());
}

// "是" to "是否保存录像？": the broadcast ends when it runs, else the recording.
void DialogClassroom::endRecordingAsked()
{
    if (ui->CBoxByPass->isChecked()) {
        ui->CBoxByPass->setChecked(false);
        slot_CBoxByPass_clicked(false);
        return;
    }
    ui->CBoxRecord->setChecked(false);
    slot_CBoxRecord_clicked(false);
}

// Ends that ask nothing (a stopped class, a lost role, a forced logout) stop both outputs
// before the object goes, so the lesson file is finished and stays.
void DialogClassroom::endRecordingUntold()
{
    if (center_media *centre = m_pCentreMedia->object()) {
        centre->stop_live();
        centre->stop_record();
    }
    deleteCentreMedia();
    ui->CBoxByPass->setChecked(false);
    ui->CBoxRecord->setChecked(false);
    ui->CBoxRecord->setEnabled(true);
    ui->CBoxByPass->setEnabled(true);
}

void DialogClassroom::slot_PButtonShareQQ_clicked()
{
    RecordingRules::Share share;
    share.watchAddress = m_WatchAddress;
    share.courseName = m_JoinInfo.ciName;
    QString cover = m_JoinInfo.ciCoverImg;
    while (cover.startsWith(QLatin1Char('/')))
        cover.remove(0, 1);
    share.coverUrl = PlatformApi::uploadUrl() + QLatin1Char('/') + cover;
    share.summary = QStringLiteral("名师在线直播课堂，快来一起学习吧！");
    QDesktopServices::openUrl(RecordingRules::sharePage(shareHost(), share));
    ui->WidgetOnlineAddress->hide();
}
