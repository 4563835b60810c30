#pragma once

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QStackedWidget;

// The cloud-disk page of the home window: the list named by the tab the user chose and
// a preview player page. The frame as the home window drives it; the lists grow here.
class FormCloudDisk : public QWidget
{
    Q_OBJECT
public:
    enum ListType { MyDisk = 0, Carriage = 1, Authorized = 2 };

    explicit FormCloudDisk(QWidget *parent = nullptr);

    int currentType() const { return m_nCurrentType; }
    void setCourseIndex(int index);
    // Leaves the player for the list page; the index of the page that was current.
    int closePlayer();

signals:
    void signal_player_return();
    void Signal_ShowMask(bool bState);
    void signal_carriage_success();
    void signal_authorize_success(int courseIndex);
    void signal_SelfLogin();

public slots:
    void slot_CloudDiskButtonClicked(QAbstractButton *button);
    void slot_ShowCloudDisk();
    void slot_SelfLogin();

private:
    QStackedWidget *m_pages;      // child: 0 list, 1 player
    QComboBox *m_courseBox;       // child
    int m_nCurrentType = MyDisk;
};
