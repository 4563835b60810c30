#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class FormCloudDisk;
struct ResourceNode;
namespace Ui {
class DialogCloudDisk;
}

// The resource picker: a whole cloud-disk page under a row of tabs, run modally by the
// classroom (to share a converted document, a picture, audio or video into the room) and
// by the user card (to see what a friend lists for sale). It accepts only when a shared
// resource was reported through one of the two signal_cloud_share signals, or the
// chosen row had nothing to report.
class DialogCloudDisk : public QDialog
{
    Q_OBJECT
public:
    DialogCloudDisk(bool courseSelectable, QWidget *parent = nullptr);
    ~DialogCloudDisk() override;

    // Opens on the course teacher's authorised resources, or, for the teacher and in a
    // temporary room, on the user's own disk. `typeFilter` lists the resource types shown
    // ("1,2,3"), empty for every type.
    void showForClassroom(bool temporaryRoom, int roomId, int teacherId, const QString &typeFilter,
                          bool allowConvert, bool allowShare, bool allowPlay, bool classStarted);
    // Opens on the resources that the user lists for sale, with no other tab.
    void showGrantFor(int userId);

    FormCloudDisk *page() const;

signals:
    // A picture, audio or video was chosen: its type and address.
    void signal_cloud_share(int type, QString fdfs_path);
    // A document converted for the room was chosen: its pages.
    void signal_cloud_share(int roomId, int uiId, QString startFileName, int fileNameCount);
    void signal_SelfLogin();

public slots:
    void on_PButtonClose_clicked();
    void on_pushButtonTeacherAuthorize_clicked();
    void on_pushButtonOtherGrant_clicked();
    void slot_share_clicked(ResourceNode *node);
    void slot_authorize_success(int courseIndex);
    void slot_Forward_UpDialog(bool bState);
    void slot_SelfLogin();

private:
    void applyStyle();
    void shareMedia(const ResourceNode &node);

    std::unique_ptr<Ui::DialogCloudDisk> ui;
    int m_nRoomId = -1;
    int m_nOwnerId = -1;
    QWidget *m_pMask = nullptr;   // child, made on first use
    bool m_bCourseSelectable;
};
