/*
 * Runs a question from its preparation to its saved answers. Start uploads the picture, the
 * upload's reply has the question saved, and that save's reply sends the question to the room,
 * starts the timers and shows the result page. Answers from cards and keypads pass takesAnswerOf
 * and countAnswer, while m_answers holds those to be saved. The stop button, the close button and
 * the countdown end a question through on_pushButtonStop_clicked, and resetCard clears the card
 * once the save succeeds. startQuestion has to come first, since it sets the course, lesson and
 * picture that the later steps read.
 */
#include "DialogTeacherAnswer.h"
#include "ui_DialogTeacherAnswer.h"

#include "classroom_tools/AceSdkZt.h"
#include "classroom_tools/AnswerCardMessages.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/OutsideText.h"
#include "core/PlatformApi.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QDebug>
#include <QPixmap>

#include <climits>

namespace {

// The window is taller on the result page: resetCard goes back to the first height, showResults
// sets the second.
constexpr int kEditHeight = 480;
constexpr int kResultHeight = 530;
constexpr int kTickMs = 1000;
// The stop timer waits one minute per second of the limit: a late backstop behind the
// countdown, which ends the question itself.
constexpr qint64 kStopMsPerLimitSecond = 60000;

const QString kUploadFailed = QStringLiteral("上传文件失败！");

} // namespace

DialogTeacherAnswer::DialogTeacherAnswer(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogTeacherAnswer>())
{
    // setupUi connects on_pushButtonStart_clicked and on_pushButtonStop_clicked by name, which is
    // why no connect for them stands below.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    m_options = std::make_unique<AnswerCardForm>(this, ui->widgetTop, QList<QPushButton *>{
        ui->pushButtonA, ui->pushButtonB, ui->pushButtonC, ui->pushButtonD, ui->pushButtonE, ui->pushButtonF});
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(kTickMs);
    // Close does not simply reject: a question that has been put to the room must first be stopped
    // and its answers saved.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &DialogTeacherAnswer::slot_commit_answer_result);
    connect(&m_stopTimer, &QTimer::timeout, this, &DialogTeacherAnswer::slot_stop_answer_questtion);
    connect(m_countdownTimer, &QTimer::timeout, this, &DialogTeacherAnswer::showTimelimit);
    ChatClient *chat = ChatClient::instance();
    connect(chat, &ChatClient::signal_answer_chat_msg_received, this,
            &DialogTeacherAnswer::slot_answer_chat_msg_received);
    connect(chat, &ChatClient::signal_answer_other_classroom_msg_received, this,
            &DialogTeacherAnswer::slot_answer_other_classroom_msg_received);
    ui->pushButtonStop->hide();
    applyStyle();
}

DialogTeacherAnswer::~DialogTeacherAnswer() = default;

void DialogTeacherAnswer::startQuestion(int courseId, int lessonId, QString picturePath)
{
    m_courseId = courseId;
    m_lessonId = lessonId;
    m_picturePath = picturePath;
    // -1 marks a card whose question the platform has not saved yet; slot_commit_answer_result
    // relies on it to decide whether there is anything to end.
    m_questionId = -1;
    m_answers.setRightAnswer(QString());
    m_rightCount = 0;
    m_wrongCount = 0;
    m_timeLimit = 0;
    m_answers.clear();
    if (!picturePath.isEmpty())
        showPicture(picturePath);
    ui->stackedWidget->setCurrentWidget(ui->pageEditQuestion);
    resetCard();
}

// Both pages show the same picture, scaled once to the size of the edit page's label and stretched
// to fit it.
void DialogTeacherAnswer::showPicture(const QString &picturePath)
{
    const QPixmap picture = QPixmap(picturePath).scaled(ui->labelQuestionImg->size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
    ui->labelQuestionImg->setPixmap(picture);
    ui->labelQuestionImg_2->setPixmap(picture);
}

// Brings the card back to its empty edit page and hides it. It leaves m_questionId, m_answers and
// the class's statistics alone; startQuestion renews the first two and resetAnswers clears the
// last.
void DialogTeacherAnswer::resetCard()
{
    m_stopTimer.stop();
    m_countdownTimer->stop();
    m_isCounting = false;
    m_isCountdownHeld = false;
    m_timeLimit = 0;
    m_rightCount = 0;
    m_wrongCount = 0;
    m_answeredUsers.clear();
    ui->lineEditDuration->clear();
    m_options->uncheckAll();
    ui->pushButtonStop->hide();
    resize(width(), kEditHeight);
    ui->stackedWidget->setCurrentWidget(ui->pageEditQuestion);
    // clear() empties the cells but keeps the rows, so the row count is set to 0 as well.
    ui->tableWidgetResult->clear();
    ui->tableWidgetResult->setRowCount(0);
    // Hiding a dialog also ends a running exec(), so this closes the card for its caller.
    hide();
}

void DialogTeacherAnswer::on_pushButtonStart_clicked()
{
    if (m_options->checkedLetters().isEmpty()) {
        ReplyNotice::show(QStringLiteral("请设置正确答案！"));
        return;
    }
    // toInt gives 0 for empty or non-numeric text, so this one test refuses those as well as zero
    // and negative minutes.
    if (ui->lineEditDuration->text().toInt() < 1) {
        ReplyNotice::show(QStringLiteral("请设置答题时间！"));
        return;
    }
    auto *manager = new NAManager;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), this,
            &DialogTeacherAnswer::slot_upload_file_reply);
    manager->UploadPng(PlatformApi::uploadUrl(), m_picturePath, nullptr);
}

// Second step of a start. The file name the upload server returned goes into the question's
// record, and the right answer is fixed in m_answers, against which the answers are later judged.
void DialogTeacherAnswer::slot_upload_file_reply(QJsonObject reply, void *)
{
    const QString failure = PlatformRequest::failureText(reply, kUploadFailed);
    // A failed step leaves the edit page as the teacher filled it in, so Start can be pressed
    // again.
    if (!failure.isEmpty()) {
        ReplyNotice::show(failure);
        return;
    }
    m_answers.setRightAnswer(m_options->checkedLetters());
    const QJsonObject params = AnswerCardMessages::saveQuestionParams(
        m_courseId, m_lessonId, reply.value("filename").toString(), m_answers.rightAnswer());
    PlatformRequest("qbs", "question", "saveOrUpdate", params)
        .send(this, &DialogTeacherAnswer::slot_request_questionId_reply_finished);
}

// Last step of a start: only now does the question have an id, so the room message, the timers and
// the result page all wait for this reply.
void DialogTeacherAnswer::slot_request_questionId_reply_finished(QJsonObject reply, void *)
{
    const QString failure = PlatformRequest::failureText(reply, kUploadFailed);
    if (!failure.isEmpty()) {
        ReplyNotice::show(failure);
        return;
    }
    const AnswerCardMessages::SavedQuestion saved = AnswerCardMessages::savedQuestion(reply);
    const QString letters = m_options->checkedLetters();
    // The field holds minutes: 5 becomes 300 seconds. The cast comes before the multiplication, so
    // a large number of minutes does not overflow an int.
    m_timeLimit = qint64(ui->lineEditDuration->text().toInt()) * 60;
    m_questionId = saved.questionId;
    // The message takes the limit as an int, so a longer one is cut to INT_MAX there; the
    // countdown keeps the full value.
    sendToCourse(AnswerCardMessages::question(m_courseId, g_nUserId, m_questionId, saved.questionImage,
                                              static_cast<int>(qMin<qint64>(m_timeLimit, INT_MAX)), letters));
    if (g_pAceSdk && g_pAceSdk->isConnected())
        emit signal_send_device_answer(letters);
    // A limit of 1 minute gives 60 x 60000 = 3600000 ms, so the backstop is due after an hour
    // while the countdown ends after 61 seconds.
    const int stopMs = stopTimerInterval(m_timeLimit);
    if (stopMs > 0)
        m_stopTimer.start(stopMs);
    m_remaining = m_timeLimit;
    m_isCounting = true;
    m_countdownTimer->start();
    showResults();
    // Counted only after the question was saved and sent, so a failed start does not change what
    // answerCounts returns.
    ++m_questionsStarted;
}

int DialogTeacherAnswer::stopTimerInterval(qint64 limitSeconds)
{
    // Limit × 60000 ms leaves a timer's range above 596 minutes, and a wrapped interval
    // would end the question unsaved long before the countdown. Cut to the range, and
    // leave the backstop out where even that would come before the countdown's end.
    const qint64 interval = qMin<qint64>(limitSeconds * kStopMsPerLimitSecond, INT_MAX);
    // The countdown needs limit + 1 ticks. At 35791 minutes that is 2147461000 ms, still below
    // INT_MAX, so the cut interval is used; at 35792 minutes it is 2147521000 ms, and the result
    // is -1.
    return interval >= (limitSeconds + 1) * kTickMs ? static_cast<int>(interval) : -1;
}

void DialogTeacherAnswer::showTimelimit()
{
    // A tick that was already due when the countdown was held or ended must not count.
    if (!m_isCounting)
        return;
    // The end comes on the tick after the limit: limit + 1 seconds after the start.
    if (m_remaining == 0) {
        // Cleared before the stop, so on_pushButtonStop_clicked finds no running countdown to hold
        // and a failed save does not start it again.
        m_isCounting = false;
        m_countdownTimer->stop();
        on_pushButtonStop_clicked();
    }
    --m_remaining;
}

// The backstop's own end of a question: it closes the students' cards through the room and clears
// this one, which also stops both timers.
void DialogTeacherAnswer::slot_stop_answer_questtion()
{
    sendToCourse(AnswerCardMessages::stop(g_nUserId, m_questionId, m_courseId));
    resetCard();
    m_stopTimer.stop();
}

// The question ends once: the countdown holds while the answers are saved, so a save
// that takes longer than the seconds left cannot end it a second time.
void DialogTeacherAnswer::on_pushButtonStop_clicked()
{
    // Remembers whether the countdown was running: true when the teacher stops early, false when
    // the countdown itself brought the question here. The backstop timer runs on until a
    // successful save leads to resetCard.
    m_isCountdownHeld = m_isCounting;
    m_isCounting = false;
    m_countdownTimer->stop();
    if (g_pAceSdk)
        g_pAceSdk->stopChoice();
    // The room is told before the save is sent, so the students' cards close without waiting for
    // the platform.
    sendToCourse(AnswerCardMessages::stop(g_nUserId, m_questionId, m_courseId));
    PlatformRequest("qbs", "question", "batchSaveAnswer",
                    AnswerCardMessages::batchSaveParams(m_answers.records(m_courseId, m_lessonId)))
        .send(this, &DialogTeacherAnswer::slot_reply_commit_students_answer);
    hide();
}

void DialogTeacherAnswer::slot_commit_answer_result()
{
    // Before the platform saved a question there is nothing to end: a stop with no
    // question would close the students' cards of a question still running, and make
    // keypad classrooms save their last answers again.
    if (m_questionId == -1)
        resetCard();
    else
        on_pushButtonStop_clicked();
    // Needed in both branches, although the card is already hidden by then: it gives the dialog
    // the result Rejected.
    reject();
}

// Only a successful save clears the card. After a failure m_answers still holds the records, so
// the next stop sends them again.
void DialogTeacherAnswer::slot_reply_commit_students_answer(QJsonObject reply, void *)
{
    const QString failure = PlatformRequest::failureText(reply, QStringLiteral("上传学生答题记录失败！"));
    if (!failure.isEmpty()) {
        // The card stays as it is, and a countdown the Stop held ends the question again.
        if (m_isCountdownHeld) {
            m_isCounting = true;
            m_countdownTimer->start();
        }
        ReplyNotice::show(failure);
        return;
    }
    resetCard();
}

void DialogTeacherAnswer::slot_answer_chat_msg_received(uint roomId, uint sendUserId, uint questionId, uint msgType,
                                                        QJsonObject obj)
{
    // The checks on type, room, question and sender come before takesAnswerOf, because that call
    // marks the member as having answered; a message for another question must not use up his
    // answer.
    if (msgType != AnswerCardMessages::AnswerType || static_cast<int>(roomId) != m_courseId
        || static_cast<int>(questionId) != m_questionId || static_cast<int>(sendUserId) == g_nUserId)
        return;
    if (!takesAnswerOf(static_cast<int>(sendUserId)))
        return;
    const AnswerEntry entry = m_answers.judge(static_cast<int>(sendUserId), m_questionId,
                                              obj.value("sendUsername").toString(), obj.value("content").toString());
    // A relaying classroom saves its keypad answers itself.
    if (obj.value("isTeacher").toString() == QLatin1String("1"))
        m_answers.keep(entry);
    countAnswer(entry);
}

// The question id comes from the card, so a keypad answer counts for the question now shown. It
// passes the same duplicate check as a card's answer.
void DialogTeacherAnswer::addStudentAnswer(int userId, QString name, QString answer)
{
    if (!takesAnswerOf(userId))
        return;
    const AnswerEntry entry = m_answers.judge(userId, m_questionId, name, answer);
    m_answers.keep(entry);
    countAnswer(entry);
}

// One answer of a member counts for a question: his card's or his keypad's, whichever
// came first; a second would count him twice beside his one row.
bool DialogTeacherAnswer::takesAnswerOf(int userId)
{
    if (m_answeredUsers.contains(userId)) {
        qDebug() << "DialogTeacherAnswer::takesAnswerOf:answered already:userId=" << userId;
        return false;
    }
    // Asking also marks the user, so call this once per answer and only when the answer will be
    // counted. showResults and resetCard empty the set.
    m_answeredUsers.insert(userId);
    return true;
}

// Updates two sets of numbers: the question's counters, which resetCard sets to 0, and the class's
// statistics, which last until resetAnswers.
void DialogTeacherAnswer::countAnswer(const AnswerEntry &entry)
{
    if (entry.isRight) {
        ++m_rightCount;
        ++m_classRightAnswers;
        ui->labelRightCount->setText(QStringLiteral("对%1").arg(m_rightCount));
        ++m_userRightAnswers[entry.userId];
    } else {
        ++m_wrongCount;
        ui->labelWrongCount->setText(QStringLiteral("错%1").arg(m_wrongCount));
    }
    ++m_userAnswers[entry.userId];
    // At least 1 here, since one of the two counters has just grown, so the division below is
    // defined. It drops the fraction: 2 right of 3 gives 200 / 3 = 66%.
    const int all = m_rightCount + m_wrongCount;
    ui->labelSunbmitNumber->setText(QStringLiteral("%1/%2").arg(m_rightCount).arg(all));
    ui->labelAccuracy->setText(QStringLiteral("%1%").arg(m_rightCount * 100 / all));
    addResultRow(entry.name, entry.letters, entry.isRight);
}

void DialogTeacherAnswer::slot_answer_other_classroom_msg_received(int tiId, int isTeacher, QJsonArray answerArray)
{
    // Takes only rows addressed to this user with isTeacher 0, and only while the result page is
    // shown. They are listed but do not enter the counters or m_answers.
    if (tiId != g_nUserId || isTeacher != 0 || ui->stackedWidget->currentWidget() != ui->pageCheckResult)
        return;
    for (const AnswerRecord &record : AnswerCardMessages::records(answerArray))
        addResultRow(record.uiName, record.answer, record.answer == m_answers.rightAnswer());
}

void DialogTeacherAnswer::resetAnswers()
{
    m_questionsStarted = 0;
    m_classRightAnswers = 0;
    m_userAnswers.clear();
    m_userRightAnswers.clear();
}

int DialogTeacherAnswer::userAnswerValue(int userId) const
{
    return m_userRightAnswers.value(userId, 0);
}

int DialogTeacherAnswer::userRightValue(int userId) const
{
    return m_userAnswers.value(userId, 0);
}

QPair<double, int> DialogTeacherAnswer::answerCounts() const
{
    return {static_cast<double>(m_classRightAnswers), m_questionsStarted};
}

void DialogTeacherAnswer::sendToCourse(const QJsonObject &message) const
{
    ChatClient::instance()->sendMessage(static_cast<unsigned int>(m_courseId), message, QStringLiteral("*"));
}

void DialogTeacherAnswer::showResults()
{
    // Users are forgotten at each new question; otherwise those who answered the previous one
    // would be refused.
    m_answeredUsers.clear();
    ui->labelSunbmitNumber->setText(QStringLiteral("0/0"));
    ui->labelAccuracy->setText(QStringLiteral("0%"));
    ui->labelRightAnswer->setText(m_answers.rightAnswer());
    ui->labelRightCount->setText(QStringLiteral("对0"));
    ui->labelWrongCount->setText(QStringLiteral("错0"));
    ui->tableWidgetResult->clear();
    ui->tableWidgetResult->setRowCount(0);
    ui->stackedWidget->setCurrentWidget(ui->pageCheckResult);
    ui->pushButtonStop->show();
    resize(width(), kResultHeight);
}

void DialogTeacherAnswer::addResultRow(const QString &name, const QString &letters, bool isRight)
{
    QTableWidget *table = ui->tableWidgetResult;
    // Rows are told apart by name alone: a name already in the table keeps its first row and the
    // new answer is not listed.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == name)
            return;
    const int row = table->rowCount();
    table->insertRow(row);
    // The letters go into the second column when right and into the third, in red, when wrong; the
    // other one stays empty.
    const QString cells[] = {name, isRight ? letters : QString(), isRight ? QString() : letters};
    const QColor colours[] = {QColor(69, 69, 69), QColor(69, 69, 69), QColor(255, 0, 0)};
    for (int column = 0; column < 3; ++column) {
        // setItem gives the table ownership of the item, so clearing the table deletes it.
        auto *item = new QTableWidgetItem(cells[column]);
        item->setForeground(colours[column]);
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, column, item);
    }
}

void DialogTeacherAnswer::applyStyle()
{
    ui->widgetTop->setStyleSheet("QWidget#widgetTop{background-color:white; border-top-left-radius:8px;"
                                 " border-top-right-radius:8px; border-bottom:1px solid #eeeeee;}"
                                 "QLabel{font:16px \"黑体\"; color:#333333;}"
                                 "QPushButton{border:none; font:22px; color:#999999;}");
    ui->stackedWidget->setStyleSheet(
        "QStackedWidget{background-color:white; border-bottom-left-radius:8px; border-bottom-right-radius:8px;}"
        "QLabel{font:14px \"黑体\"; color:#454545;}"
        "QLineEdit{border:1px solid #dddddd; border-radius:4px; font:14px;}"
        "QTableWidget{background-color:white; font:14px;}");
    ui->labelQuestionImg->setStyleSheet("border:1px solid #eeeeee;");
    ui->labelQuestionImg_2->setStyleSheet("border:1px solid #eeeeee;");
    ui->pushButtonStart->setStyleSheet(
        "QPushButton{background-color:#02C7FE; color:white; border:none; border-radius:18px; font:16px;}");
    ui->pushButtonStop->setStyleSheet(
        "QPushButton{background-color:#0E9CFF; color:white; border:none; border-radius:18px; font:16px;}");
    ui->tableWidgetResult->setShowGrid(false);
    ui->tableWidgetResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
