// The cloud-disk page: building, views, the course list and the owner's balance.
#include "clouddisk/FormCloudDisk.h"

#include "ui_FormCloudDisk.h"

#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformRequest.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {

// Must not exceed the number of row widgets in m_rows: showFolder indexes m_rows up to the number
// of rows on the page.
constexpr int kRowsPerPage = 10;
constexpr int kPageButtons = 10;

const char *const kFormCloudDiskStyle = R"(
QWidget#FormCloudDisk { background: white; }
QWidget#widgetHeader { background: rgb(245, 247, 250); }
QWidget#widgetPageNumber QPushButton { color: #666666; background: white; border: 1px solid rgb(221, 221, 221); border-radius: 2px; }
QWidget#widgetPageNumber QPushButton:checked { color: white; background: #2D9DFF; border: none; }
QWidget#widgetTitle QPushButton, QWidget#widgetNewFolder QPushButton {
    color: white; background: #2D9DFF; border: none; border-radius: 4px; }
QWidget#widgetTitle QPushButton:hover, QWidget#widgetNewFolder QPushButton:hover { background: #02C7FE; }
QWidget#widgetInfo QPushButton { color: #666666; background: white; border: 1px solid rgb(221, 221, 221); border-radius: 4px; }
QLineEdit#lineEditFolderName { border: 1px solid #2D9DFF; border-radius: 2px; }
)";

} // namespace

FormCloudDisk::FormCloudDisk(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormCloudDisk>()), m_paging(kRowsPerPage, kPageButtons),
      m_nOwnerId(g_nUserId)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    registerResourceNodeMetaType();
    applyStyle();

    // The hidden root above all views. It is marked loaded first because the loop below reads its
    // child list.
    m_pRootNode = m_store.newFolder(QString(), -1, -1);
    m_store.markLoaded(m_pRootNode);
    for (ResourceNode **viewRoot : {&m_pMyDiskNode, &m_pListedNode, &m_pTeacherListedNode, &m_pTeacherAuthorisedNode}) {
        // The root's child count picks the name, so the order of names must match the order of
        // pointers: on the second pass the root has one child, and m_pListedNode gets the name at
        // index 1.
        static const QStringList kNames{QStringLiteral("我的云盘"), QStringLiteral("上架资源"),
                                        QStringLiteral("老师上架资源"), QStringLiteral("老师授权资源")};
        *viewRoot = m_store.newFolder(kNames.at(m_pRootNode->children->size()), 0, -1);
        insertResourceNode(m_pRootNode, *viewRoot, false);
    }
    // Gives slot_ShowCloudDisk a folder to request before any view has been chosen.
    m_pCurrentFolder = m_pMyDiskNode;

    ui->widgetNewFolder->hide();
    ui->le_CouseName->hide();
    ui->widgetPageNumber->hide();
    ui->comboBoxMyCourse->setEnabled(true);
    setupRows();
    connect(ChatClient::instance(), &ChatClient::signal_clouddisk_changed, this, &FormCloudDisk::slot_clouddisk_changed);
}

FormCloudDisk::~FormCloudDisk() = default;

void FormCloudDisk::applyStyle()
{
    // A plain QWidget subclass does not paint its style sheet background without this attribute,
    // so the white page background depends on it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kFormCloudDiskStyle));
}

void FormCloudDisk::setupRows()
{
    // Kept in screen order: showPage puts the page's item i into row i.
    m_rows = {ui->widgetList_0, ui->widgetList_1, ui->widgetList_2, ui->widgetList_3, ui->widgetList_4,
              ui->widgetList_5, ui->widgetList_6, ui->widgetList_7, ui->widgetList_8, ui->widgetList_9};
    for (WidgetCloudResourceItem *row : m_rows) {
        row->hide();
        connect(row, &WidgetCloudResourceItem::signal_is_file_transforming, this, &FormCloudDisk::slot_is_file_transforming);
        connect(row, &WidgetCloudResourceItem::signal_folder_name_clicked, this, &FormCloudDisk::slot_folder_name_clicked);
        connect(row, &WidgetCloudResourceItem::signal_share_clicked, this, &FormCloudDisk::signal_share_clicked);
        connect(row, &WidgetCloudResourceItem::signal_file_name_clicked, this, &FormCloudDisk::slot_file_name_clicked);
    }
    m_pageButtons = new QButtonGroup(this);
    const QList<QAbstractButton *> numbers{ui->pushButton_1page, ui->pushButton_2page, ui->pushButton_3page,
                                           ui->pushButton_4page, ui->pushButton_5page, ui->pushButton_6page,
                                           ui->pushButton_7page, ui->pushButton_8page, ui->pushButton_9page,
                                           ui->pushButton_10page};
    // The ids 0 to 9 are button positions, not page numbers; the click handler reads the page from
    // the button's text.
    for (int id = 0; id < numbers.size(); ++id)
        m_pageButtons->addButton(numbers.at(id), id);
    m_pageButtons->setExclusive(true);
    connect(m_pageButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &FormCloudDisk::slot_pushButtonPageNumber_clicked);
    connect(ui->widgetPlayer, &WidgetMediaPlayer::signal_preview_finished, this, &FormCloudDisk::slot_preview_finished);
    connect(ui->widgetPlayer, &WidgetMediaPlayer::signal_play_finished, this, &FormCloudDisk::slot_media_play_finished);
}

void FormCloudDisk::setCourseIndex(int index)
{
    ui->comboBoxMyCourse->setCurrentIndex(index);
}

// Both the owner and the teacher are set from the same id. loadList later overwrites the owner
// with that of the view shown, while the teacher's id stays, so showList can return to the
// teacher's authorised resources after a visit to the user's own disk.
void FormCloudDisk::setContext(int courseId, int ownerId, const QString &typeFilter, bool allowConvert,
                               bool allowShare, bool allowPlay, bool classStarted)
{
    m_nCourseId = courseId;
    m_nOwnerId = ownerId;
    m_nTeacherId = ownerId;
    m_strTypeFilter = typeFilter;
    m_bAllowConvert = allowConvert;
    m_bAllowShare = allowShare;
    m_bAllowPlay = allowPlay;
    m_bClassStarted = classStarted;
}

// The index is read before switching, so the caller learns which page was open even though the
// list page is current afterwards. When the player is not current, nothing changes.
int FormCloudDisk::closePlayer()
{
    const int wasCurrent = ui->stackedWidget->currentIndex();
    if (ui->stackedWidget->currentWidget() == ui->pagePlayer) {
        ui->widgetPlayer->stopPlayer();
        ui->stackedWidget->setCurrentWidget(ui->pageMyCloudDisk);
    }
    return wasCurrent;
}

// The combo box and the name label stand in for each other: a selectable course shows the combo
// box, a fixed one shows only its name.
void FormCloudDisk::setCourseSelectable(bool courseSelectable)
{
    m_bCourseSelectable = courseSelectable;
    ui->comboBoxMyCourse->setEnabled(courseSelectable);
    ui->comboBoxMyCourse->setVisible(courseSelectable);
    ui->le_CouseName->setVisible(!courseSelectable);
}

void FormCloudDisk::showList(int view, bool courseSelectable)
{
    setCourseSelectable(courseSelectable);
    switch (view) {
    case MyDisk:
        // Conversion from the own disk is allowed only with a fixed course and before the class
        // has started; a selectable course or a running class turns it off.
        loadList(MyDisk, g_nUserId, !courseSelectable && !m_bClassStarted);
        break;
    case TeacherAuthorized:
        loadList(TeacherAuthorized, m_nTeacherId, false);
        break;
    default:
        loadList(view, g_nUserId, false);
        break;
    }
}

void FormCloudDisk::showOperationBar(int page)
{
    ui->stackedWidgetOperation->setCurrentIndex(page);
    ui->stackedWidgetOperation->show();
    ui->widgetTitle->show();
    ui->widgetInfo->show();
}

// Switches the page to a view. The type and owner are stored before any request, because
// requestViewList chooses the request by type and requestList sends the owner's id. A folder that
// is not listed yet is drawn empty here, and its reply draws it again; a listed one appears at
// once from the tree.
void FormCloudDisk::loadList(int view, int ownerId, bool allowConvert)
{
    m_nCurrentType = view;
    m_bAllowConvert = allowConvert;
    switch (view) {
    case MyDisk:
    case Carriage:
        m_nOwnerId = g_nUserId;
        showOperationBar(view == MyDisk ? 0 : 1);
        m_pCurrentFolder = view == MyDisk ? m_pMyDiskNode : m_pListedNode;
        if (!m_pCurrentFolder->isLoaded())
            requestViewList(m_pCurrentFolder);
        break;
    case Authorized:
        m_nOwnerId = g_nUserId;
        // The courses are read only once, on the first visit to this view; later visits reuse the
        // course roots and whatever was listed below them.
        if (!m_bCourseComboFilled)
            fillCourseList();
        showOperationBar(2);
        // With a fixed course, openCourse only fills in a missing folder. Without this reset, a
        // folder from the previous view would stay current.
        m_pCurrentFolder = nullptr;
        openCourse(ui->comboBoxMyCourse->currentIndex());
        break;
    case TeacherCarriage:
    case TeacherAuthorized:
        m_nOwnerId = ownerId;
        m_pCurrentFolder = view == TeacherCarriage ? m_pTeacherListedNode : m_pTeacherAuthorisedNode;
        if (!m_pCurrentFolder->isLoaded())
            requestViewList(m_pCurrentFolder);
        ui->stackedWidgetOperation->hide();
        ui->widgetInfo->hide();
        break;
    default:
        return;
    }
    // Forgets the forward step, so that it cannot lead into a folder of the view just left.
    m_pForwardFolder = nullptr;
    m_nCurrentPage = 0;
    m_nRowsOnPage = 0;
    showFolder(1);
    ui->stackedWidget->setCurrentWidget(ui->pageMyCloudDisk);
    // Only another user's balance is fetched here; the request uses the owner id set above.
    if (m_nOwnerId != g_nUserId)
        requestTeacherBalance();
}

// The tabs are told apart by their text, so a changed button caption must be changed here as well.
// A button with another text only brings the list page back.
void FormCloudDisk::slot_CloudDiskButtonClicked(QAbstractButton *button)
{
    ui->stackedWidget->setCurrentWidget(ui->pageMyCloudDisk);
    const QString text = button->text();
    if (text == QStringLiteral("我的云盘")) {
        showList(MyDisk, m_bCourseSelectable);
    } else if (text == QStringLiteral("授权资源")) {
        showList(Authorized, m_bCourseSelectable);
    } else if (text == QStringLiteral("上架资源")) {
        setCourseSelectable(m_bCourseSelectable);
        loadList(Carriage, g_nUserId, false);
    }
}

void FormCloudDisk::slot_ShowCloudDisk()
{
    // A folder already listed is not requested again.
    if (m_pCurrentFolder && !m_pCurrentFolder->isLoaded())
        requestList(ListRequest::OwnDisk, m_pCurrentFolder);
}

void FormCloudDisk::slot_SelfLogin()
{
    emit signal_SelfLogin();
}

bool FormCloudDisk::isCourseIndex(int index) const
{
    return index >= 0 && index < m_courseRoots.size();
}

// Builds one course root per taught course. Combo box items and m_courseRoots are filled in step,
// and openCourse and viewRoot use the combo box index directly as a position in m_courseRoots, so
// neither may be sorted or shortened alone.
void FormCloudDisk::fillCourseList()
{
    DataCenter *cache = DataCenter::instance();
    // The first item would select itself while the list fills; the caller opens the
    // course it wants once the list is whole.
    const QSignalBlocker quiet(ui->comboBoxMyCourse);
    for (int courseId : cache->teachingCourseIds()) {
        ResourceNode *root = m_store.newFolder(QStringLiteral("授权资源"), 0, -1);
        insertResourceNode(m_pRootNode, root, false);
        m_courseRoots.append(CourseRootItem{courseId, cache->courseName(courseId), root});
        ui->comboBoxMyCourse->addItem(m_courseRoots.constLast().ciName);
    }
    // Preselects the course of the context. If it is not among the taught courses, the combo box
    // stays on the first item, which it selected when that was added.
    for (int i = 0; i < m_courseRoots.size(); ++i) {
        if (m_courseRoots.at(i).ciId == m_nCourseId) {
            ui->comboBoxMyCourse->setCurrentIndex(i);
            break;
        }
    }
    ui->le_CouseName->setText(ui->comboBoxMyCourse->currentText());
    m_bCourseComboFilled = true;
}

// Makes a course's root the current folder and requests it if needed, but draws nothing; the
// caller or the reply does. With a selectable course, the folder and course id follow the combo
// box. With a fixed course, the id from the context stays and the root is used only when no folder
// is current. The course id must be set before the request, which sends it.
void FormCloudDisk::openCourse(int index)
{
    if (!isCourseIndex(index))
        return;
    if (m_bCourseSelectable) {
        m_pCurrentFolder = m_courseRoots.at(index).root;
        m_nCourseId = m_courseRoots.at(index).ciId;
    } else if (!m_pCurrentFolder) {
        m_pCurrentFolder = m_courseRoots.at(index).root;
    }
    if (!m_pCurrentFolder->isLoaded())
        requestViewList(m_pCurrentFolder);
}

void FormCloudDisk::on_comboBoxMyCourse_currentIndexChanged(int index)
{
    // The combo box also changes while other views are shown, for instance through setCourseIndex;
    // that must not replace their folder. The index is -1 when the list is empty.
    if (m_nCurrentType != Authorized || !isCourseIndex(index))
        return;
    openCourse(index);
    // A course not listed yet is drawn when its reply arrives.
    if (m_pCurrentFolder && m_pCurrentFolder->isLoaded())
        showFolder(1);
}

// The top folder of the current view, to which the root button returns. For authorised resources
// that is the root of the course selected in the combo box; without a valid selection, the current
// folder is kept.
ResourceNode *FormCloudDisk::viewRoot() const
{
    switch (m_nCurrentType) {
    case MyDisk:
        return m_pMyDiskNode;
    case Carriage:
        return m_pListedNode;
    case Authorized: {
        const int index = ui->comboBoxMyCourse->currentIndex();
        return isCourseIndex(index) ? m_courseRoots.at(index).root : m_pCurrentFolder;
    }
    case TeacherCarriage:
        return m_pTeacherListedNode;
    default:
        return m_pTeacherAuthorisedNode;
    }
}

void FormCloudDisk::slot_clouddisk_changed(int parentId)
{
    // A folder that was never listed is not in the tree and needs no refresh, as opening it will
    // request it anyway.
    ResourceNode *folder = findResourceNode(m_pRootNode, parentId);
    if (!folder)
        return;
    // Listed anew when next opened; the rows keep showing what they show.
    dropChildren(folder);
    // A change on the disk may have cost or brought money.
    requestOwnBalance();
}

void FormCloudDisk::slot_is_file_transforming(ResourceNode *, bool converting)
{
    // Only the rows' own start and end reports move the count; it never goes below 0.
    m_nConvertingCount = converting ? m_nConvertingCount + 1 : qMax(0, m_nConvertingCount - 1);
    for (QAbstractButton *button : m_pageButtons->buttons())
        button->setEnabled(m_nConvertingCount == 0);
}

// Asks for the owner of the view shown, so m_nOwnerId must already be that of the new view.
void FormCloudDisk::requestTeacherBalance()
{
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"uiId", QString::number(m_nOwnerId)}, {"page", "1"}})
        .send(this, &FormCloudDisk::slot_reply_update_teacher_balance);
}

void FormCloudDisk::slot_reply_update_teacher_balance(QJsonObject obj, void *)
{
    // On failure the last known balance stays as it was.
    const QString failure = PlatformRequest::failureText(obj, QStringLiteral("网络异常，获取用户列表失败！"));
    if (!failure.isEmpty()) {
        ReplyNotice::showShared(failure);
        return;
    }
    // The key is spelled this way in the reply and must be kept. The value may come as text or as
    // a number; a missing or unreadable one gives 0.
    const QJsonValue balance = obj.value("body").toObject().value("blance");
    const double yuan = balance.isString() ? balance.toString().toDouble() : balance.toDouble();
    // Amounts are kept as whole fen, a hundredth of a yuan, so comparisons do not depend on
    // floating-point fractions.
    m_teacherBalanceFen = Money::fenOf(yuan);
}
