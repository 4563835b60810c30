/*
 * Holds the logic shared by the forms that create and edit a course, working on widgets the owner
 * passes in and keeps. A save is a chain: startSave() checks the input and writes the snapshot,
 * the owner uploads it, takeUpload() yields the stored path for courseParams(), and takeSaved()
 * closes the chain. m_isSaving spans the whole chain; both reply methods do nothing while it is
 * false.
 */
#include "core/ModalRun.h"
#include "courses/CourseForm.h"

#include "core/Clock.h"
#include "core/DataCenter.h"
#include "core/HfileDialog.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "courses/WidgetPosterCut.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kUploadFailed = QStringLiteral("网络异常，上传课程海报失败！");
const QString kCreatedBy = QStringLiteral("这是PC客户端创建的课程");

// Both prices pass through Money here, so they reach the platform in the same text form.
QString price(const QDoubleSpinBox *box)
{
    return Money::fixedText(Money::fenOf(box->value()));
}

QString day(const QDateEdit *edit)
{
    return edit->date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CourseForm::CourseForm(const Fields &fields)
    : m_fields(fields)
{
}

void CourseForm::beginChanged(const QDate &date)
{
    // Setting begin emits dateChanged again, so the owner's slot returns here with today's date
    // and the end is checked in that second call.
    if (date < Clock::today())
        m_fields.begin->setDateTime(Clock::now());
    else if (m_fields.end->date() < date)
        m_fields.end->setDateTime(m_fields.begin->dateTime());
}

void CourseForm::endChanged(const QDate &date)
{
    if (date < m_fields.begin->date())
        m_fields.end->setDateTime(m_fields.begin->dateTime());
}

void CourseForm::pickPoster(bool fit)
{
    HfileDialog picker(QStringLiteral("getOpenFileName"), QStringLiteral("选择图片文件"), g_strHomePath,
                       QStringLiteral("图片(*.png *.jpg *.jpeg)"));
    // The form's widgets go with the page that owns this form.
    const ModalRun run(m_fields.cutter);
    run.exec(picker);
    // The picker is local, so its result can be read even when the owner has gone; m_fields
    // cannot, hence the check before its next use.
    const QString path = picker.m_Content;
    if (path.isEmpty() || run.isOwnerGone())
        return;
    // Remembers the folder for the next pick: "C:/a/b.png" leaves "C:/a".
    g_strHomePath = path.left(path.lastIndexOf(QLatin1Char('/')));
    if (!m_fields.cutter->loadImage(m_fields.large->width(), m_fields.large->height(), path, fit))
        ReplyNotice::show(QStringLiteral("图片不符合要求！"));
}

void CourseForm::showPreviews(const QPixmap &picture)
{
    // A null picture clears the previews, after which inputProblem() asks for a poster again. The
    // aspect ratio is ignored so that the picture fills each label completely.
    for (QLabel *preview : {m_fields.large, m_fields.middle, m_fields.small})
        preview->setPixmap(picture.isNull() ? QPixmap()
                                            : picture.scaled(preview->size(), Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation));
}

QString CourseForm::inputProblem() const
{
    if (m_fields.name->text().isEmpty())
        return QStringLiteral("请输入标题！");
    // checkKeywords() returns true for a name that is allowed.
    if (!DataCenter::instance()->checkKeywords(m_fields.name->text()))
        return QStringLiteral("课程名称非法，请检查！");
    if (m_fields.large->pixmap(Qt::ReturnByValue).isNull())
        return QStringLiteral("请上传海报！");
    // Reads the text, not the value: a box the user has emptied can still report a number.
    if (m_fields.price->text().isEmpty())
        return QStringLiteral("请输入课程价格！");
    if (m_fields.branchPrice->text().isEmpty())
        return QStringLiteral("请输入旁路直播价格！");
    return QString();
}

QString CourseForm::snapshotFolder()
{
    // The parts are joined without a separator, so g_strAppDataPath must end with a slash. The
    // trailing slash here serves startSave(), which appends the file name directly.
    return g_strAppDataPath + QStringLiteral("course_poster_temp/");
}

bool CourseForm::startSave()
{
    if (m_isSaving)
        return false;
    const QString problem = inputProblem();
    if (!problem.isEmpty()) {
        ReplyNotice::show(problem);
        return false;
    }
    QDir().mkpath(snapshotFolder());
    // The time down to the millisecond keeps the snapshots of successive saves apart.
    m_snapshot = snapshotFolder() + Clock::now().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")) + QStringLiteral(".png");
    // Grabs the label as it is drawn, so the poster has the size of the large preview and not that
    // of the picked file.
    if (!m_fields.large->grab().save(m_snapshot, "PNG")) {
        ReplyNotice::show(kUploadFailed);
        return false;
    }
    // Set only once the snapshot is written: a failed check or write leaves Save enabled for
    // another try.
    m_isSaving = true;
    m_fields.save->setEnabled(false);
    return true;
}

std::optional<QString> CourseForm::takeUpload(const QJsonObject &reply)
{
    // The snapshot stays in its folder until the login window goes and takes the folder.
    if (!m_isSaving)
        return std::nullopt;
    const QString cover = reply.value("filename").toString();
    QString failure = PlatformRequest::failureText(reply, kUploadFailed);
    // A reply that reports no failure but brings no path is treated as failed, because the course
    // request needs the path.
    if (failure.isEmpty() && cover.isEmpty())
        failure = kUploadFailed;
    if (!failure.isEmpty()) {
        // Ended before the notice: after it the owner may be gone with a closed home
        // window, and this form with it.
        endSave();
        ReplyNotice::show(failure);
        return std::nullopt;
    }
    // The chain goes on: Save stays disabled until takeSaved() or cancelSave().
    return cover;
}

bool CourseForm::takeSaved(const QJsonObject &reply, const QString &networkText)
{
    if (!m_isSaving)
        return false;
    // Ends the save before a notice can run, for the same reason as in takeUpload(); no member is
    // used after it.
    endSave();
    return !ReplyNotice::showFailure(reply, networkText);
}

void CourseForm::cancelSave()
{
    endSave();
}

// The one place that ends a chain, so the flag and the button change together. The button must
// still exist.
void CourseForm::endSave()
{
    m_isSaving = false;
    m_fields.save->setEnabled(true);
}

// The cover is the path from takeUpload(), not the local snapshot. The fixed entries are the same
// for every course, and numbers go out as text.
QJsonObject CourseForm::courseParams(const QString &cover) const
{
    return QJsonObject{{"branchPrice", price(m_fields.branchPrice)},
                       {"ciBeginTime", day(m_fields.begin)},
                       {"ciCoverImg", cover},
                       {"ciDetailDesc", kCreatedBy},
                       {"ciEndTime", day(m_fields.end)},
                       {"ciFrom", "2"},
                       {"ciMaxNumber", "9999"},
                       {"ciName", m_fields.name->text()},
                       {"ciPrice", price(m_fields.price)},
                       {"ciTags", QStringLiteral("舞蹈类")},
                       {"ciType", "1"}};
}

// Lets the uploadPoster() template in the header get the address without including PlatformApi
// there.
QString CourseForm::uploadUrl()
{
    return PlatformApi::uploadUrl();
}
