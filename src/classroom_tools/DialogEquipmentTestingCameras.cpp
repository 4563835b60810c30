// The two camera tests of the device test: the boxes that keep the cameras apart, the
// switches and the pictures.
#include "DialogEquipmentTesting.h"
#include "ui_DialogEquipmentTesting.h"

#include "devprobe/video_test.h"

#include <QPixmap>

// `test` refers to the member pointer itself, so creating or deleting through this struct changes
// m_video1 or m_video2.
struct DialogEquipmentTesting::CameraSide
{
    video_test *&test;
    QComboBox *box;
    QPushButton *button;
    QLabel *label;
    video_test_callback callback;
    const char *logPrefix;
};

DialogEquipmentTesting::CameraSide DialogEquipmentTesting::side(int box)
{
    if (box == 1)
        return {m_video1, ui->CBoxVideo1, ui->PButtonVideo1, ui->LabelVideo1,
                &DialogEquipmentTesting::videoBack1Callback, "DialogEquipmentTesting::on_PButtonVideo1_clicked"};
    return {m_video2, ui->CBoxVideo2, ui->PButtonVideo2, ui->LabelVideo2,
            &DialogEquipmentTesting::videoBack2Callback, "DialogEquipmentTesting::on_PButtonVideo2_clicked"};
}

void DialogEquipmentTesting::on_PButtonVideo1_clicked(bool checked)
{
    switchCamera(1, checked);
}

void DialogEquipmentTesting::on_PButtonVideo2_clicked(bool checked)
{
    switchCamera(2, checked);
}

// refreshCameraBoxes() takes a non-null test pointer as a camera in use. The object must therefore
// exist before the refresh when a test starts, and be null before it when the test stops. The
// steps logged on failure are 1 no lister, 2 no test object, 3 no camera left for this box and 4
// start refused.
void DialogEquipmentTesting::switchCamera(int box, bool checked)
{
    CameraSide camera = side(box);
    qInfo("%s:checked=%d", camera.logPrefix, checked);
    if (!m_cameraLister)
        return cameraFailed(camera, 1);
    if (!camera.test)
        camera.test = video_test::create(camera.callback, this);
    if (!camera.test)
        return cameraFailed(camera, 2);
    if (!checked) {
        delete camera.test;
        camera.test = nullptr;
        refreshCameraBoxes();
        camera.box->setEnabled(true);
        return;
    }
    // Held during the test so that the shown name stays that of the running camera, which the
    // refresh reads to keep it out of the other box.
    camera.box->setEnabled(false);
    refreshCameraBoxes();
    if (camera.box->count() == 0)
        return cameraFailed(camera, 3);
    if (camera.test->start(chosenCameraIndex(box)) != 0)
        return cameraFailed(camera, 4);
    camera.test->run();
}

void DialogEquipmentTesting::cameraFailed(const CameraSide &camera, int step)
{
    qWarning("%s:%d", camera.logPrefix, step);
    // Noted before the deletion. A failure before the object existed took no camera from the other
    // box, so that box needs no refill.
    const bool wasHeld = camera.test != nullptr;
    delete camera.test;
    camera.test = nullptr;
    camera.button->setChecked(false);
    camera.box->setEnabled(true);
    // The other box offers this camera again.
    if (wasHeld)
        refreshCameraBoxes();
}

// Refills both boxes and keeps each selection by name. With cameras A, B and C and A under test in
// the first box, the second gets only B and C; if it showed A until then, it falls back to B.
void DialogEquipmentTesting::refreshCameraBoxes()
{
    const QStringList cameras = listCameras();
    QComboBox *box1 = ui->CBoxVideo1;
    QComboBox *box2 = ui->CBoxVideo2;
    // Both texts are read before the boxes are cleared, as they identify the cameras held and the
    // rows to restore.
    const QString text1 = box1->currentText();
    const QString text2 = box2->currentText();
    const int held1 = cameras.indexOf(text1);
    const int held2 = cameras.indexOf(text2);
    box1->clear();
    box2->clear();

    // A running test keeps its camera out of the other box.
    const int excludedFrom1 = m_video2 ? held2 : -1;
    const int excludedFrom2 = m_video1 ? held1 : -1;
    // With a single camera and no test on, the second box stays empty, just as after slot_init().
    const bool isBox2Listed = m_video1 || m_video2 || cameras.size() >= 2;
    for (int i = 0; i < cameras.size(); ++i) {
        if (i != excludedFrom1)
            box1->addItem(cameras.at(i));
        if (isBox2Listed && i != excludedFrom2)
            box2->addItem(cameras.at(i));
    }

    // Searches by name because leaving out a camera shifts the rows. A name that is gone gives row
    // 0, which an empty box ignores.
    const auto rowOf = [](QComboBox *box, const QString &text) {
        return qMax(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    };
    if (cameras.size() >= 2) {
        box1->setCurrentIndex(rowOf(box1, text1));
        box2->setCurrentIndex(rowOf(box2, text2));
    } else if (cameras.size() == 1) {
        box1->setCurrentIndex(0);
        box2->setCurrentIndex(0);
    }
    // A side without a camera to offer cannot be switched on.
    ui->PButtonVideo1->setEnabled(box1->count() > 0);
    ui->PButtonVideo2->setEnabled(box2->count() > 0);
}

// The row in the box is no device index once a camera is left out, so the name is looked up in the
// full listing. The result is -1 if the name is no longer there.
int DialogEquipmentTesting::chosenCameraIndex(int box) const
{
    const QComboBox *chosen = box == 1 ? ui->CBoxVideo1 : ui->CBoxVideo2;
    return listCameras().indexOf(chosen->currentText());
}

void DialogEquipmentTesting::videoBack1Callback(void *user, unsigned char *rgb, int width, int height)
{
    // The library's buffer lives only during the call, with rows width * 3 bytes apart.
    emit static_cast<DialogEquipmentTesting *>(user)->signal_video_back1_det(
        QImage(rgb, width, height, width * 3, QImage::Format_RGB888).copy());
}

void DialogEquipmentTesting::videoBack2Callback(void *user, unsigned char *rgb, int width, int height)
{
    // The row length is given explicitly because QImage otherwise expects rows padded to 4 bytes:
    // at width 642 a row has 1926 bytes, not 1928. copy() is needed because the queued slot runs
    // after the buffer has gone.
    emit static_cast<DialogEquipmentTesting *>(user)->signal_video_back2_det(
        QImage(rgb, width, height, width * 3, QImage::Format_RGB888).copy());
}

void DialogEquipmentTesting::audioInBackCallback(void *user, unsigned short level)
{
    emit static_cast<DialogEquipmentTesting *>(user)->signal_audio_in_back_det(level);
}

void DialogEquipmentTesting::slot_video_back1_det(QImage frame)
{
    // A picture queued before the test stopped can still arrive afterwards; the null pointer drops
    // it.
    if (m_video1)
        showFrame(frame, 1);
}

void DialogEquipmentTesting::slot_video_back2_det(QImage frame)
{
    if (m_video2)
        showFrame(frame, 2);
}

void DialogEquipmentTesting::showFrame(const QImage &frame, int box)
{
    QLabel *label = box == 1 ? ui->LabelVideo1 : ui->LabelVideo2;
    const QPixmap picture = QPixmap::fromImage(frame);
    // An empty frame leaves the last picture in place.
    if (picture.isNull())
        return;
    // Stretched to fill the label without keeping the proportions; the fast scaling suits a
    // picture replaced at every frame.
    label->setPixmap(picture.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
