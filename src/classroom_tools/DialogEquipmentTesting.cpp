#include "DialogEquipmentTesting.h"
#include "ui_DialogEquipmentTesting.h"

#include "core/FilterDrag.h"
#include "core/LoginState.h"

#include "devprobe/audio_playout_test.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

constexpr int kDeviceNameBytes = 256;

const char *const kCameraKeys[] = {"device_test/camer_index_0", "device_test/camer_index_1"};
const char *const kMicrophoneKey = "device_test/mic_index";
const char *const kSpeakerKey = "device_test/audioOut_index";

} // namespace

DialogEquipmentTesting::DialogEquipmentTesting(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogEquipmentTesting>())
{
    qInfo("DialogEquipmentTesting::DialogEquipmentTesting");
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTop->installEventFilter(new FilterDrag(this));
    applyStyle();
    // The devices are listed once the window's own event loop runs.
    QTimer::singleShot(0, this, &DialogEquipmentTesting::slot_init);
}

DialogEquipmentTesting::~DialogEquipmentTesting()
{
    qInfo("DialogEquipmentTesting::~DialogEquipmentTesting");
}

QStringList DialogEquipmentTesting::listedNames(const QStringList &deviceNames)
{
    QStringList listed;
    for (int i = 0; i < deviceNames.size(); ++i) {
        const QString &name = deviceNames.at(i);
        listed.append(listed.contains(name) ? name + QStringLiteral("_%1").arg(i) : name);
    }
    return listed;
}

void DialogEquipmentTesting::slot_init()
{
    qInfo("DialogEquipmentTesting::slot_init");
    listOutputDevices();
}

void DialogEquipmentTesting::listOutputDevices()
{
    const std::unique_ptr<audio_playout_test> lister(audio_playout_test::create());
    if (!lister)
        return;
    QStringList names;
    for (int i = 0; i < lister->count(); ++i) {
        char name[kDeviceNameBytes] = {};
        lister->name(i, name, kDeviceNameBytes);
        names.append(QString::fromLatin1(name));
    }
    ui->CBoxAudioOut->addItems(listedNames(names));
    selectSavedRow(ui->CBoxAudioOut, kSpeakerKey);
}

void DialogEquipmentTesting::selectSavedRow(QComboBox *box, const char *key)
{
    const int saved = g_pSettings ? g_pSettings->value(key, 0).toInt() : 0;
    if (saved >= 0 && saved < box->count())
        box->setCurrentIndex(saved);
}

int DialogEquipmentTesting::currentRowOrZero(const QComboBox *box)
{
    return qMax(box->currentIndex(), 0);
}

void DialogEquipmentTesting::on_PButtonClose_clicked()
{
    qInfo("DialogEquipmentTesting::on_PButtonClose_clicked");
    if (g_pSettings) {
        // No camera is listed yet, so both camera choices are the first device.
        for (const char *key : kCameraKeys)
            g_pSettings->setValue(key, 0);
        g_pSettings->setValue(kMicrophoneKey, currentRowOrZero(ui->CBoxAudioIn));
        g_pSettings->setValue(kSpeakerKey, currentRowOrZero(ui->CBoxAudioOut));
    }
    accept();
}

void DialogEquipmentTesting::slot_SelfLogin()
{
    reject();
}

void DialogEquipmentTesting::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void DialogEquipmentTesting::closeEvent(QCloseEvent *event)
{
    // Only the close button and a login elsewhere end the test.
    event->ignore();
}

void DialogEquipmentTesting::applyStyle()
{
    ui->WidgetTop->setStyleSheet("QWidget#WidgetTop{background-color:rgb(36, 36, 36);"
                                 " border-top-left-radius:10px; border-top-right-radius:10px;}");
    ui->LabelTitle->setStyleSheet("color:white; font:16px \"黑体\";");
    ui->PButtonClose->setStyleSheet("QPushButton{color:white; border:none; font:18px;}");
    ui->WidgetBottom->setStyleSheet(
        "QWidget#WidgetBottom{background-color:white;"
        " border-bottom-left-radius:10px; border-bottom-right-radius:10px;}"
        "QLabel{font:14px \"黑体\"; color:#333333;}"
        "QComboBox{font:16px \"黑体\"; border:1px solid #dddddd; border-radius:4px; padding-left:8px;}"
        "QComboBox::drop-down{border:none; width:30px;}"
        "QComboBox::down-arrow{image:url(:/res/device_conf/下拉.png);}"
        "QProgressBar{background-color:rgb(155, 155, 155); border:none;}"
        "QProgressBar::chunk{background-color:rgb(0, 200, 255);}");
    ui->CBoxAudioOut->setStyleSheet("font-family:\"微软雅黑\";");
    const QString toggle = "QPushButton{border:none; border-image:url(:/res/device_conf/device_open.png);}"
                           "QPushButton:checked{border-image:url(:/res/device_conf/device_close.png);}";
    for (QPushButton *button : {ui->PButtonVideo1, ui->PButtonVideo2, ui->PButtonAudioIn})
        button->setStyleSheet(toggle);
    ui->PButtonAudioOut->setStyleSheet("QPushButton{border:none; border-image:url(:/res/device_conf/play.png);}"
                                       "QPushButton:checked{border-image:url(:/res/device_conf/pause.png);}");
    for (QLabel *picture : {ui->LabelVideo1, ui->LabelVideo2})
        picture->setStyleSheet("border-image:url(:/res/device_conf/pic.png);");
    // Without previews the switches have nothing to start.
    for (QPushButton *button : {ui->PButtonVideo1, ui->PButtonVideo2, ui->PButtonAudioIn, ui->PButtonAudioOut})
        button->setEnabled(false);
}
