#pragma once

#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceStore.h"
#include "core/ListPaging.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class WidgetCloudResourceItem;
namespace Ui {
class FormCloudDisk;
}

// The cloud-disk page: the resource tree of what was listed, one folder at a time in
// pages of ten rows, five views (own disk, own resources for sale, own resources
// authorised to a course, another user's resources for sale or authorised to a course)
// and the operations on the marked rows. The home window embeds one; the resource picker
// embeds its own. GUI thread only.
//
// The tree's nodes and child lists belong to the page's store and live as long as the
// page: dialogs, rows and late replies hold plain pointers into it.
class FormCloudDisk : public QWidget
{
    Q_OBJECT
public:
    // The views; the first three are the home window's tabs.
    enum ListType {
        MyDisk = 0,
        Carriage = 1,
        Authorized = 2,
        TeacherCarriage = 3,    // another user's resources for sale
        TeacherAuthorized = 4,  // what another user authorised to `courseId`
    };

    explicit FormCloudDisk(QWidget *parent = nullptr);
    ~FormCloudDisk() override;

    int currentType() const { return m_nCurrentType; }
    void setCourseIndex(int index);
    // The picker's context; requests nothing.
    void setContext(int courseId, int ownerId, const QString &typeFilter, bool allowConvert, bool allowShare,
                    bool allowPlay, bool classStarted);
    void showList(int view, bool courseSelectable);
    void loadList(int view, int ownerId, bool allowConvert);
    // Leaves the player for the list page; the index of the page that was current.
    int closePlayer();

    ResourceNode *currentFolder() const { return m_pCurrentFolder; }
    int currentPage() const { return m_nCurrentPage; }

signals:
    // Kept for the home window; never emitted: "返回" only shows the list.
    void signal_player_return();
    void Signal_ShowMask(bool bState);
    void signal_share_clicked(ResourceNode *node);
    void signal_carriage_success();
    void signal_authorize_success(int courseIndex);
    void signal_SelfLogin();

public slots:
    void slot_CloudDiskButtonClicked(QAbstractButton *button);
    void slot_ShowCloudDisk();
    void slot_SelfLogin();
    // The chat event 404: the folder's contents changed elsewhere.
    void slot_clouddisk_changed(int parentId);
    void slot_is_file_transforming(ResourceNode *node, bool converting);
    void slot_folder_name_clicked(ResourceNode *node);

private slots:
    // Navigation and paging.
    void on_pushButtonPrevStep_clicked();
    void on_pushButtonNextStep_clicked();
    void on_pushButtonRefresh_clicked();
    void on_pushButtonRoot_clicked();
    void on_checkBoxAll_toggled(bool checked);
    void on_comboBoxMyCourse_currentIndexChanged(int index);
    void on_pushButtonFirstPage_clicked();
    void on_pushButtonPrevPage_clicked();
    void on_pushButtonNextPage_clicked();
    void on_pushButtonLastPage_clicked();
    void slot_pushButtonPageNumber_clicked(int id);
    void slot_query_cloud_list_reply_finished(QJsonObject obj, void *folder);
    void slot_reply_update_teacher_balance(QJsonObject obj, void *);

    // Opening, playing and saving (FormCloudDiskPlayback.cpp).
    void slot_file_name_clicked(ResourceNode *node);
    void slot_preview_finished();
    void slot_media_play_finished(int mediaTotalTime);
    void on_stackedWidget_currentChanged(int index);
    void on_pushButtonReturn_clicked();
    void slot_GetDownFile(QByteArray bytes, void *download);
    void slot_updateOperateTimes_reply_finished(QJsonObject obj, void *node);
    void slot_reply_commit_media_billing_data(QJsonObject obj, void *);
    void slot_reply_update_balance(QJsonObject obj, void *);

    // Operations on the marked rows.
    void on_pushButtonNew_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonCancel_clicked();
    void on_pushButtonDelete_clicked();
    void on_pushButtonCarriage_clicked();
    void on_pushButtonUndercarriage_clicked();
    void on_pushButtonAuthorize_clicked();
    void on_pushButtonUnauthorize_clicked();
    void on_pushButtonMove_clicked();
    void on_pushButtonModify_clicked();
    void on_pushButtonUpload_clicked();
    void slot_new_folder_reply_finished(QJsonObject obj, void *folder);
    void slot_batch_remove_resource_reply_finished(QJsonObject obj, void *folder);
    void slot_batch_carriage_resource_reply_finished(QJsonObject obj, void *);
    void slot_batch_undercarriage_resource_reply_finished(QJsonObject obj, void *folder);
    void slot_batch_authorize_resource_reply_finished(QJsonObject obj, void *);
    void slot_batch_unauthorize_resource_reply_finished(QJsonObject obj, void *folder);
    void slot_batch_move_resource_reply_finished(QJsonObject obj, void *folder);

private:
    enum class ListRequest { OwnDisk, Sale, FoldersAndAuthorised };

    // FormCloudDisk.cpp: building, views and courses.
    void setupRows();
    void applyStyle();
    void setCourseSelectable(bool courseSelectable);
    void showOperationBar(int page);
    void fillCourseList();
    void openCourse(int index);
    bool isCourseIndex(int index) const;
    ResourceNode *viewRoot() const;
    void requestTeacherBalance();

    // FormCloudDiskListing.cpp: lists, showing and paging.
    void requestList(ListRequest request, ResourceNode *folder);
    void requestViewList(ResourceNode *folder);
    void showFolder(int page, const QString &uploadedName = QString());
    void setPageButtons(int pageCount, int page);
    void showPage(int page);
    void goToPage(int page);
    void showAgainIfCurrent(ResourceNode *folder, int page);
    int pageCount() const;
    void dropChildren(ResourceNode *folder);

    // FormCloudDiskOperations.cpp.
    bool refused(int guards);
    QList<ResourceNode *> markedNodes(bool filesOnly) const;
    // The marked nodes once the user confirmed `question`; empty after showing
    // `noneText` when none is marked, or when the user declined.
    QList<ResourceNode *> confirmedMarks(bool filesOnly, const QString &noneText, const QString &question);
    static QString idList(const QList<ResourceNode *> &nodes);
    void sendBatch(const QString &method, const QJsonObject &params,
                   void (FormCloudDisk::*slot)(QJsonObject, void *));
    bool replyFailed(const QJsonObject &obj) const;
    void detachReplied(const QJsonObject &obj, ResourceNode *folder);
    void editFolder(ResourceNode *node);
    void editFile(ResourceNode *node);
    // The course the user chose for an authorisation; -1 when none was chosen.
    int chooseCourse();
    int runModal(class QDialog &dialog);

    // FormCloudDiskPlayback.cpp.
    bool purchaseAllows(ResourceNode *node);
    // False when the node was not bought, or when this page went during the purchase.
    bool buy(ResourceNode *node, bool withMask);
    bool balanceAllowsPlaying() const;
    void play(ResourceNode *node, int kind);
    bool save(ResourceNode *node);
    void countOperation(ResourceNode *node);
    void billPlayedSeconds(int seconds);
    void requestOwnBalance();
    // Stops what plays and bills the seconds it reached.
    void leavePlayback();

    std::unique_ptr<Ui::FormCloudDisk> ui;
    ResourceStore m_store;
    ListPaging m_paging;
    QButtonGroup *m_pageButtons = nullptr;        // child
    QVector<WidgetCloudResourceItem *> m_rows;    // the form's ten rows

    int m_nCurrentType = MyDisk;
    int m_nOwnerId = -1;                          // of the view shown
    int m_nTeacherId = -1;                        // the classroom's teacher; the own views never change it
    int m_nCourseId = -1;
    QString m_strTypeFilter;
    bool m_bAllowConvert = false;
    bool m_bAllowShare = false;
    bool m_bAllowPlay = true;
    bool m_bClassStarted = false;
    bool m_bCourseSelectable = true;
    int m_nConvertingCount = 0;
    qint64 m_teacherBalanceFen = 0;               // of m_nOwnerId when that is another user

    ResourceNode *m_pRootNode = nullptr;
    ResourceNode *m_pMyDiskNode = nullptr;
    ResourceNode *m_pListedNode = nullptr;
    ResourceNode *m_pTeacherListedNode = nullptr;
    ResourceNode *m_pTeacherAuthorisedNode = nullptr;
    QVector<CourseRootItem> m_courseRoots;
    bool m_bCourseComboFilled = false;
    ResourceNode *m_pCurrentFolder = nullptr;
    ResourceNode *m_pForwardFolder = nullptr;
    ResourceNode *m_pPlayedNode = nullptr;
    ResourceNode *m_pPlayingNode = nullptr;      // the audio or video on the player page, replays included
    QHash<quintptr, QString> m_downloadPaths;    // chosen save path of each running download
    quintptr m_nDownloads = 0;
    int m_nCurrentPage = 0;
    int m_nRowsOnPage = 0;
};
