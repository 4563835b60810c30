/*
 * Carries one entry from the click to the classroom: start() locks the button and holds the row
 * keeper, chooseLesson() picks from the reply, and handOver() passes the lesson to the entrance.
 * The entry ends in two ways. If it stops before the hand-over, endHere() undoes both locks; after
 * it, finish() frees the button and signal_entry_over releases the keeper, each on its own.
 */
#include "courses/ClassEntry.h"

#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"
#include "core/RowKeeper.h"
#include "courses/DialogSelectLesson.h"

#include <QAbstractButton>
#include <QJsonArray>

ClassEntry::ClassEntry(MaskSignal mask, RowKeeper *keeper)
    : m_mask(std::move(mask)), m_keeper(keeper)
{
}

ClassEntry::~ClassEntry() = default;

PlatformRequest ClassEntry::start(QAbstractButton *enterButton, int ciId, int tiId)
{
    m_enterButton = enterButton;
    m_ciId = ciId;
    m_tiId = tiId;
    m_isRunning = true;
    if (m_enterButton)
        m_enterButton->setEnabled(false);
    // One hold per entry: the flag keeps a repeated start() from holding twice, since
    // releaseKeeper() releases just once.
    if (m_keeper && !m_isKeeperHeld) {
        m_keeper->hold();
        m_isKeeperHeld = true;
    }
    return PlatformRequest("rms", "coursePeroid", "queryCpiListByCiId", {{"ciId", QString::number(ciId)}});
}

QList<CoursePeriodInfo> ClassEntry::usableLessons(const QJsonObject &reply)
{
    QList<CoursePeriodInfo> lessons;
    for (const QJsonValue &value : reply.value("body").toArray()) {
        const CoursePeriodInfo lesson = CoursePeriodInfo::fromJson(value.toObject());
        if (lesson.isFreeze != 1)
            lessons.append(lesson);
    }
    return lessons;
}

std::optional<CoursePeriodInfo> ClassEntry::chooseLesson(const QJsonObject &reply, const QObject *owner)
{
    // Made before any notice runs, so that it can tell afterwards whether the owner went
    // meanwhile. This entry goes with its owner, so members may be touched only after that check.
    const ModalRun run(owner);
    if (ReplyNotice::showFailure(reply)) {
        if (!run.isOwnerGone())
            endHere();
        return std::nullopt;
    }
    m_lessons = usableLessons(reply);
    if (m_lessons.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("该课程无课节信息，无法进入教室！"));
        if (!run.isOwnerGone())
            endHere();
        return std::nullopt;
    }
    // Only the teacher chooses; everyone else enters the first usable lesson.
    if (g_nUserId == m_tiId && m_lessons.size() > 1)
        return askTeacher(owner);
    // The list is not empty here. A teacher with a single usable lesson also comes this way,
    // without a dialog.
    return m_lessons.first();
}

std::optional<CoursePeriodInfo> ClassEntry::askTeacher(const QObject *owner)
{
    DialogSelectLesson dialog;
    dialog.setLessons(m_lessons);
    if (m_mask)
        m_mask(true);
    const ModalRun run(owner);
    const bool isChosen = run.exec(dialog) == QDialog::Accepted;
    // Comes before any use of m_lessons or m_mask, which are gone with the owner.
    if (run.isOwnerGone())
        return std::nullopt;
    const int row = dialog.currentRow();
    std::optional<CoursePeriodInfo> chosen;
    // An accepted dialog without a valid row counts as cancelled and ends the entry.
    if (isChosen && row >= 0 && row < m_lessons.size())
        chosen = m_lessons.at(row);
    else
        endHere();
    if (m_mask)
        m_mask(false);
    return chosen;
}

void ClassEntry::handOver(ClassroomEntrance *entrance, const QObject *owner, const CoursePeriodInfo &lesson)
{
    // A retired row keeps living until the classroom it opened has closed; a row deleted
    // with its whole window meanwhile hears nothing more.
    QObject::connect(entrance, &ClassroomEntrance::signal_entry_over, owner, [this] { releaseKeeper(); });
    // Called after the connection is made, so an end signalled during the call is heard too.
    entrance->joinClass(m_ciId, lesson, false);
}

void ClassEntry::finish()
{
    m_isRunning = false;
    if (m_enterButton)
        m_enterButton->setEnabled(true);
}

void ClassEntry::endHere()
{
    finish();
    releaseKeeper();
}

void ClassEntry::releaseKeeper()
{
    // The flag is cleared before release(), so a second call, or one without a hold, does nothing.
    if (m_keeper && m_isKeeperHeld) {
        m_isKeeperHeld = false;
        m_keeper->release();
    }
}
