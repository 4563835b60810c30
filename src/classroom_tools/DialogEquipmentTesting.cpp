/*
 * Fills the device boxes, restores the saved rows, runs the microphone and speaker tests and saves
 * the choices on closing. Checking a test button creates the device object, lists the devices
 * afresh and starts the chosen one; unchecking it, or a failure, deletes the object and frees the
 * box. Levels and play progress arrive on other threads and reach the widgets only through
 * signals. The object pointers are set back to null after deletion, since the click handlers take
 * null as a sign to create a new object.
 */
#include "DialogEquipmentTesting.h"
#include "ui_DialogEquipmentTesting.h"

#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"

#include "devprobe/audio_playout_test.h"
#include "devprobe/audio_test.h"
#include "devprobe/video_test.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>
#include <QTimer>

namespace {

// Each key holds a row number, not a device name. Changing the spelling of a key would drop the
// choices already saved under it.
const char *const kCameraKeys[] = {"device_test/camer_index_0", "device_test/camer_index_1"};
const char *const kMicrophoneKey = "device_test/mic_index";
const char *const kSpeakerKey = "device_test/audioOut_index";

// Takes the pointer by reference so that the member itself becomes null. A null pointer may be
// passed, as delete ignores it.
template <typename Object>
void deleteAndClear(Object *&object)
{
    delete object;
    object = nullptr;
}

} // namespace

DialogEquipmentTesting::DialogEquipmentTesting(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogEquipmentTesting>())
{
    qInfo("DialogEquipmentTesting::DialogEquipmentTesting");
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTop->installEventFilter(new FilterDrag(this));
    // Emitted on devprobe's and the player's threads: queued into this one.
    connect(this, &DialogEquipmentTesting::signal_video_back1_det, this, &DialogEquipmentTesting::slot_video_back1_det);
    connect(this, &DialogEquipmentTesting::signal_video_back2_det, this, &DialogEquipmentTesting::slot_video_back2_det);
    // The default connection type queues a call when the signal is emitted on a thread other than
    // the receiver's, which keeps the widgets on the GUI thread.
    connect(this, &DialogEquipmentTesting::signal_audio_in_back_det, this,
            &DialogEquipmentTesting::slot_audio_in_back_det);
    connect(this, &DialogEquipmentTesting::signal_play_progress, this, &DialogEquipmentTesting::slot_play_progress);
    applyStyle();
    // The devices are listed once the window's own event loop runs.
    QTimer::singleShot(0, this, &DialogEquipmentTesting::slot_init);
}

// Tests still running when the window goes away end here. The device objects hold this window as
// the target of their callbacks, so they must be gone before it is.
DialogEquipmentTesting::~DialogEquipmentTesting()
{
    qInfo("DialogEquipmentTesting::~DialogEquipmentTesting");
    // Each deletion stops its device's callbacks before it returns.
    deleteAndClear(m_video1);
    deleteAndClear(m_video2);
    deleteAndClear(m_audioIn);
    deleteAndClear(m_audioOut);
    deleteAndClear(m_player);
    deleteAndClear(m_cameraLister);
}

// The index appended is the device's place in the whole listing: Cam, Cam, Mic, Cam becomes Cam,
// Cam_1, Mic, Cam_3. The order is kept, so an entry's position is still its device index.
QStringList DialogEquipmentTesting::listedNames(const QStringList &deviceNames)
{
    QStringList listed;
    for (int i = 0; i < deviceNames.size(); ++i) {
        const QString &name = deviceNames.at(i);
        listed.append(listed.contains(name) ? name + QStringLiteral("_%1").arg(i) : name);
    }
    return listed;
}

template <typename Lister>
void DialogEquipmentTesting::listInto(Lister &lister, QComboBox *box)
{
    QStringList names;
    for (int i = 0; i < lister.count(); ++i) {
        // Zeroed for each device, so a name left unwritten reads as empty and not as the previous
        // one.
        char name[256] = {};
        lister.name(i, name, sizeof name);
        names.append(QString::fromLatin1(name));
    }
    // Appends to what the box holds, so a caller that lists again has to clear it first.
    box->addItems(listedNames(names));
}

// Asks the lister at every call and returns an empty list without one. Entry i is camera i, which
// lets callers turn a shown name back into a device index with indexOf().
QStringList DialogEquipmentTesting::listCameras() const
{
    QStringList names;
    for (int i = 0; m_cameraLister && i < m_cameraLister->count(); ++i) {
        char name[256] = {};
        m_cameraLister->name(i, name, sizeof name);
        names.append(QString::fromLatin1(name));
    }
    return listedNames(names);
}

void DialogEquipmentTesting::slot_init()
{
    qInfo("DialogEquipmentTesting::slot_init");
    // Gets no callback because it only lists and is never started. It stays until the window is
    // destroyed, since the camera boxes are refilled from it.
    m_cameraLister = video_test::create(nullptr, nullptr);
    if (m_cameraLister) {
        const QStringList cameras = listCameras();
        // With a single camera the second box stays empty, as the two tests are kept from sharing
        // one.
        if (cameras.size() >= 2)
            ui->CBoxVideo2->addItems(cameras);
        ui->CBoxVideo1->addItems(cameras);
        selectSavedRow(ui->CBoxVideo1, kCameraKeys[0]);
        selectSavedRow(ui->CBoxVideo2, kCameraKeys[1]);
    }
    // Created here just to list the microphones and deleted again; the click handler makes its own
    // object for a test. The speakers below go the same way.
    m_audioIn = audio_test::create(&DialogEquipmentTesting::audioInBackCallback, this);
    if (m_audioIn) {
        listInto(*m_audioIn, ui->CBoxAudioIn);
        selectSavedRow(ui->CBoxAudioIn, kMicrophoneKey);
        deleteAndClear(m_audioIn);
    }
    m_audioOut = audio_playout_test::create();
    if (m_audioOut) {
        listInto(*m_audioOut, ui->CBoxAudioOut);
        selectSavedRow(ui->CBoxAudioOut, kSpeakerKey);
        deleteAndClear(m_audioOut);
    }
}

template <typename Lister>
bool DialogEquipmentTesting::relist(Lister &lister, QComboBox *box)
{
    // The box is held while its device is tested; the devices may have changed since
    // they were listed, so the row chosen before stays only while it still exists.
    box->setEnabled(false);
    // Read before clear(), which resets it to -1. If row 2 was chosen and two devices are left, 2
    // < 2 fails and row 0 is taken.
    const int row = box->currentIndex();
    box->clear();
    listInto(lister, box);
    box->setCurrentIndex(row >= 0 && row < box->count() ? row : 0);
    return box->count() > 0;
}

void DialogEquipmentTesting::selectSavedRow(QComboBox *box, const char *key)
{
    // A missing key, a value that is no number and absent settings all give row 0. A row beyond
    // the list leaves the box as it is.
    const int saved = g_pSettings ? g_pSettings->value(key, 0).toInt() : 0;
    if (saved >= 0 && saved < box->count())
        box->setCurrentIndex(saved);
}

// An empty box reports -1, which is saved as row 0.
int DialogEquipmentTesting::currentRowOrZero(const QComboBox *box)
{
    return qMax(box->currentIndex(), 0);
}

// Creates the object on demand, then either deletes it (unchecked) or lists, starts and runs it in
// that order. The step in the warning names the stage that failed: 1 no object, 2 no device
// listed, 3 start refused.
void DialogEquipmentTesting::on_PButtonAudioIn_clicked(bool checked)
{
    qInfo("DialogEquipmentTesting::on_PButtonAudioIn_clicked:checked=%d", checked);
    if (!m_audioIn)
        m_audioIn = audio_test::create(&DialogEquipmentTesting::audioInBackCallback, this);
    if (!m_audioIn)
        return microphoneFailed(1);
    if (!checked) {
        deleteAndClear(m_audioIn);
        ui->CBoxAudioIn->setEnabled(true);
        return;
    }
    if (!relist(*m_audioIn, ui->CBoxAudioIn))
        return microphoneFailed(2);
    if (m_audioIn->start(ui->CBoxAudioIn->currentIndex()) != 0)
        return microphoneFailed(3);
    m_audioIn->run();
}

// Puts button and box back as they were before the click. setChecked() does not emit clicked, so
// the click handler is not entered again.
void DialogEquipmentTesting::microphoneFailed(int step)
{
    qWarning("DialogEquipmentTesting::on_PButtonAudioIn_clicked:%d", step);
    deleteAndClear(m_audioIn);
    ui->PButtonAudioIn->setChecked(false);
    ui->CBoxAudioIn->setEnabled(true);
}

void DialogEquipmentTesting::slot_audio_in_back_det(ushort vol)
{
    // Scales the 16-bit level to percent: 65535 gives 100, and 32768 gives 50 after the fraction
    // is cut.
    ui->PBarAudioIn->setValue(static_cast<int>(vol * 100.0f / 65535.0f));
}

void DialogEquipmentTesting::on_PButtonAudioOut_clicked(bool checked)
{
    qInfo("DialogEquipmentTesting::on_PButtonAudioOut_clicked:checked=%d", checked);
    if (!m_audioOut)
        m_audioOut = audio_playout_test::create();
    if (!m_audioOut)
        return speakerFailed(1);
    if (!checked) {
        stopSpeakerTest();
        ui->CBoxAudioOut->setEnabled(true);
        return;
    }
    if (!relist(*m_audioOut, ui->CBoxAudioOut))
        return speakerFailed(2);
    // A player left from an earlier run goes before the new one is made, so two never sound
    // together.
    deleteAndClear(m_player);
    // The lister stays while the sound plays; only the player makes sound.
    m_player = movie_deck::create("./testMusic.mp3", this, ui->CBoxAudioOut->currentIndex());
    if (!m_player)
        return speakerFailed(3);
    m_player->start();
}

// Either pointer may be null here, because a failure can come before the player exists.
void DialogEquipmentTesting::stopSpeakerTest()
{
    deleteAndClear(m_audioOut);
    deleteAndClear(m_player);
}

void DialogEquipmentTesting::speakerFailed(int step)
{
    qWarning("DialogEquipmentTesting::on_PButtonAudioOut_clicked:%d", step);
    stopSpeakerTest();
    ui->PButtonAudioOut->setChecked(false);
    ui->CBoxAudioOut->setEnabled(true);
}

// Runs on the player's thread and therefore touches no widget.
void DialogEquipmentTesting::play_progress(unsigned current, unsigned total)
{
    emit signal_play_progress(static_cast<int>(current), static_cast<int>(total));
}

// Acts only at the end of the sound. Unchecking the button in code emits no clicked, so the
// handler is called directly to free player and box. As this slot is queued, the player is deleted
// on the GUI thread and not from inside its own callback.
void DialogEquipmentTesting::slot_play_progress(int current, int total)
{
    if (current < total)
        return;
    ui->PButtonAudioOut->setChecked(false);
    on_PButtonAudioOut_clicked(false);
}

void DialogEquipmentTesting::on_PButtonClose_clicked()
{
    qInfo("DialogEquipmentTesting::on_PButtonClose_clicked");
    // Camera rows are looked up by name in the full listing, because a box may leave out the
    // camera the other one tests. With cameras A and B and A under test in the first box, the
    // second shows B at row 0, yet 1 is saved. A name not found is saved as 0.
    int cameraRows[2] = {0, 0};
    if (m_cameraLister) {
        const QStringList cameras = listCameras();
        cameraRows[0] = qMax(cameras.indexOf(ui->CBoxVideo1->currentText()), 0);
        cameraRows[1] = qMax(cameras.indexOf(ui->CBoxVideo2->currentText()), 0);
    }
    if (g_pSettings) {
        g_pSettings->setValue(kCameraKeys[0], cameraRows[0]);
        g_pSettings->setValue(kCameraKeys[1], cameraRows[1]);
        g_pSettings->setValue(kMicrophoneKey, currentRowOrZero(ui->CBoxAudioIn));
        g_pSettings->setValue(kSpeakerKey, currentRowOrZero(ui->CBoxAudioOut));
    }
    // Running tests stop when the window is destroyed.
    accept();
}

void DialogEquipmentTesting::slot_SelfLogin()
{
    reject();
}

void DialogEquipmentTesting::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape and so end the test.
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
    // The #WidgetTop selector keeps the background and the round corners off the child widgets.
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
    // A widget's own sheet takes precedence over its parent's, so this replaces only the font
    // family and keeps the panel's border and padding.
    ui->CBoxAudioOut->setStyleSheet("font-family:\"微软雅黑\";");
    const QString toggle = "QPushButton{border:none; border-image:url(:/res/device_conf/device_open.png);}"
                           "QPushButton:checked{border-image:url(:/res/device_conf/device_close.png);}";
    for (QPushButton *button : {ui->PButtonVideo1, ui->PButtonVideo2, ui->PButtonAudioIn})
        button->setStyleSheet(toggle);
    ui->PButtonAudioOut->setStyleSheet("QPushButton{border:none; border-image:url(:/res/device_conf/play.png);}"
                                       "QPushButton:checked{border-image:url(:/res/device_conf/pause.png);}");
    for (QLabel *picture : {ui->LabelVideo1, ui->LabelVideo2})
        picture->setStyleSheet("border-image:url(:/res/device_conf/pic.png);");
}
