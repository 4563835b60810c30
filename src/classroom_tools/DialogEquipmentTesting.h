#pragma once

#include <QDialog>

#include <memory>

namespace Ui { class DialogEquipmentTesting; }
class QComboBox;
class audio_playout_test;

// The device test the home window's settings button opens: the user picks the cameras,
// the microphone and the speaker that a classroom will use. The choices leave this window
// only through the "device_test/..." settings, written when the close button closes it.
// The speakers are listed; the camera and microphone boxes stay empty, since no preview
// runs here.
class DialogEquipmentTesting : public QDialog
{
    Q_OBJECT
public:
    explicit DialogEquipmentTesting(QWidget *parent = nullptr);
    ~DialogEquipmentTesting() override;

    // The names of a device listing as the boxes show them: a name that an earlier
    // device already has gets "_" and its own index appended.
    static QStringList listedNames(const QStringList &deviceNames);

public slots:
    void slot_init();
    void on_PButtonClose_clicked();
    // A login elsewhere: closes without saving anything.
    void slot_SelfLogin();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyStyle();
    void listOutputDevices();
    static void selectSavedRow(QComboBox *box, const char *key);
    static int currentRowOrZero(const QComboBox *box);

    std::unique_ptr<Ui::DialogEquipmentTesting> ui;
};
