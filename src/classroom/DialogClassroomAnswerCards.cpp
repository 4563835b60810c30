// Answer cards in the classroom: the teacher's card on a picture of the board, the
// questions and their ends that arrive from the class's chat room, the student's card,
// and a keypad station that answers for the members in front of this computer instead.
// Also the cloud button, which opens the cloud disk for documents and pictures.
//
// The sender of a chat message is the one the message server names (the chat client
// drops a message that claims another): a question counts only from the class's room and
// a staff row, and only the member who put it ends it.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "blackboard/BoardFiles.h"
#include "classroom/SideButtonRules.h"
#include "classroom_tools/AceSdkZt.h"
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "clouddisk/DialogCloudDisk.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

// The keypads offer A to F, as the cards do.
constexpr int kKeypadOptions = 6;
const char kAnswerPictureName[] = "answer_picture.jpg";

// The right letters travel in the question for the keypads only; no log line shows them.
QJsonObject withoutRightAnswer(QJsonObject message)
{
    message.remove(QStringLiteral("questionAnswer"));
    return message;
}

} // namespace

void DialogClassroom::connectAnswerCards()
{
    // Until a question arrives the keypads answer this member's own questions.
    m_CurrentQuestion.sendUserId = g_nUserId;
    m_CurrentQuestion.questionId = -1;
    connect(ui->PButtonAnswerMachine, &QPushButton::clicked, this, &DialogClassroom::on_PButtonTTAnswerMachine_clicked);
    // Keypad answers come on the station library's thread and are handled queued here.
    if (g_pAceSdk)
        connect(g_pAceSdk, &AceSdkZt::signal_AnswerReceive, this, &DialogClassroom::slot_AnswerReceive);
    // The own card starts its question on the keypads: from then on they answer it, also
    // before its 203 has come back from the room.
    if (g_pTeacherAnswer)
        connect(g_pTeacherAnswer, &DialogTeacherAnswer::signal_send_device_answer, this, [this](QString strAnswer) {
            m_CurrentQuestion.sendUserId = g_nUserId;
            slot_receive_device_teacher_set_answer(strAnswer);
        });
    connect(ChatClient::instance(), &ChatClient::signal_answer_chat_msg_received, this,
            &DialogClassroom::slot_answer_chat_msg_received);
}

void DialogClassroom::disconnectAnswerCards()
{
    if (g_pAceSdk)
        disconnect(g_pAceSdk, &AceSdkZt::signal_AnswerReceive, this, &DialogClassroom::slot_AnswerReceive);
}

bool DialogClassroom::hasKeypadStation() const
{
    return g_pAceSdk && g_pAceSdk->isConnected();
}

int DialogClassroom::runAnswerCard(QDialog &card)
{
    const QPointer<DialogClassroom> window(this);
    const QPointer<QDialog> outer = m_pAnswerCard;
    m_pAnswerCard = &card;
    const int result = ModalRun(this).exec(card);
    if (!window)
        return -1;
    m_pAnswerCard = outer;
    return result;
}

void DialogClassroom::on_PButtonTTAnswerMachine_clicked()
{
    if (!g_pTeacherAnswer)
        return;
    g_pTeacherAnswer->startQuestion(g_nRoomId, m_JoinInfo.cpiId, GetAnswerPicture());
    runAnswerCard(*g_pTeacherAnswer);
}

QString DialogClassroom::GetAnswerPicture()
{
    const QString folder = BoardFiles::tempFolder();
    const QString path = folder + QLatin1String(kAnswerPictureName);
    // A picture left from an earlier question must not go out as this one.
    if (!QDir().mkpath(folder) || !ui->SWidgetBoard->grab().save(path)) {
        qDebug() << "DialogClassroom::GetAnswerPicture:cannot write" << path;
        QFile::remove(path);
    }
    return path;
}

void DialogClassroom::slot_answer_chat_msg_received(quint32 roomId, quint32 sendUserId, quint32 questionId,
                                                    quint32 msgType, QJsonObject obj)
{
    qDebug() << "DialogClassroom::slot_answer_chat_msg_received:roomId=" << roomId << ":sendUserId=" << sendUserId
             << ":questionId=" << questionId << ":msgType=" << msgType << ":obj=" << withoutRightAnswer(obj);
    if (msgType == quint32(AnswerCardMessages::QuestionType)) {
        DialogStudentAnswer::Question question;
        question.questionId = int(questionId);
        question.roomId = int(roomId);
        question.msgType = int(msgType);
        question.sendUserId = int(sendUserId);
        question.message = obj;
        takeQuestion(question);
    } else if (msgType == quint32(AnswerCardMessages::StopType)) {
        endKeypadQuestion(int(roomId), int(sendUserId));
    }
}

void DialogClassroom::takeQuestion(const DialogStudentAnswer::Question &question)
{
    if (question.roomId != GetChatRoomId() || !isStaffMember(question.sendUserId))
        return;
    m_CurrentQuestion = question;
    // The own question coming back from the room: the keypads here belong to its card.
    if (question.sendUserId == g_nUserId)
        return;
    m_KeypadAnswers.clear();
    if (!hasKeypadStation()) {
        answerOnCard(question);
        return;
    }
    if (!question.message.contains(QStringLiteral("questionAnswer")))
        return;
    const QString rightAnswer = question.message.value(QStringLiteral("questionAnswer")).toString();
    m_KeypadAnswers.setRightAnswer(rightAnswer);
    slot_receive_device_teacher_set_answer(rightAnswer);
}

void DialogClassroom::answerOnCard(const DialogStudentAnswer::Question &question)
{
    DialogStudentAnswer card(question);
    connect(this, &DialogClassroom::signal_SelfLogin, &card, &DialogStudentAnswer::slot_SelfLogin);
    if (runAnswerCard(card) != QDialog::Accepted)
        return;
    const QJsonObject answer = AnswerCardMessages::answer(g_nUserId, g_strNickName, question.questionId,
                                                          card.checkedAnswer(), question.roomId, true);
    ChatClient::instance()->sendMessage(quint32(GetChatRoomId()), answer, QStringLiteral("*"));
}

// Only a station here keeps keypad answers to save, and only for a question another
// member put: that member's own card saves the rest.
void DialogClassroom::endKeypadQuestion(int roomId, int sendUserId)
{
    const int asker = m_CurrentQuestion.sendUserId;
    if (!hasKeypadStation() || roomId != GetChatRoomId() || asker == g_nUserId || sendUserId != asker)
        return;
    g_pAceSdk->stopChoice();
    saveKeypadAnswers();
}

void DialogClassroom::slot_receive_device_teacher_set_answer(QString strAnswer)
{
    // The station refuses a count of choices of 0 or above the options.
    if (g_pAceSdk)
        g_pAceSdk->startChoice(kKeypadOptions, strAnswer.size());
}

void DialogClassroom::slot_AnswerReceive(int UserId, QString UserAnswer)
{
    qDebug() << "DialogClassroom::slot_AnswerReceive:UserId=" << UserId << ":UserAnswer=" << UserAnswer;
    const WidgetUser *row = m_pUserList->findUserWidget(UserId);
    if (!row)
        return;
    if (!hasKeypadStation() || m_CurrentQuestion.sendUserId == g_nUserId) {
        if (g_pTeacherAnswer)
            g_pTeacherAnswer->addStudentAnswer(UserId, row->m_NickName, UserAnswer);
        return;
    }
    const KeypadAnswerRecord record =
        m_KeypadAnswers.judge(UserId, m_CurrentQuestion.questionId, row->m_NickName, UserAnswer);
    m_KeypadAnswers.keep(record);
    const QJsonObject answer = AnswerCardMessages::answer(UserId, record.name, record.questionId, record.letters,
                                                          GetChatRoomId(), false);
    ChatClient::instance()->sendMessage(quint32(GetChatRoomId()), answer, QStringLiteral("*"));
}

void DialogClassroom::saveKeypadAnswers()
{
    const QList<AnswerRecord> records =
        m_KeypadAnswers.records(m_JoinInfo.ciId, m_JoinInfo.cpiId, [this](int userId) {
            const WidgetUser *row = m_pUserList->findUserWidget(userId);
            return row ? row->m_NickName : QString();
        });
    PlatformRequest("qbs", "question", "batchSaveAnswer",
                    AnswerCardMessages::keypadBatchSaveParams(records, m_CurrentQuestion.sendUserId))
        .send(this, &DialogClassroom::slot_reply_commit_students_answer);
}

void DialogClassroom::slot_reply_commit_students_answer(QJsonObject obj, void *)
{
    // The answers are not sent again: a second end of the question saves them anew.
    ReplyNotice::showFailure(obj, QStringLiteral("上传学生答题记录失败！"));
}

void DialogClassroom::on_PButtonCloud_clicked()
{
    ui->PButtonCloud->setChecked(true);
    const SideButtonRules::PickerContext context = SideButtonRules::documentPicker(
        m_JoinInfo.Temporary, g_nRoomId, m_pUserList->findState3User(), g_nClassingUserId != -1);
    DialogCloudDisk picker(false);
    picker.showForClassroom(context.temporaryRoom, context.roomId, context.teacherId, context.typeFilter,
                            context.allowConvert, context.allowShare, context.allowPlay, context.classRunning);
    connect(&picker, QOverload<int, QString>::of(&DialogCloudDisk::signal_cloud_share), this,
            QOverload<int, QString>::of(&DialogClassroom::slot_cloud_share));
    connect(&picker, QOverload<int, int, QString, int>::of(&DialogCloudDisk::signal_cloud_share), this,
            QOverload<int, int, QString, int>::of(&DialogClassroom::slot_cloud_share));
    connect(this, &DialogClassroom::signal_SelfLogin, &picker, &DialogCloudDisk::slot_SelfLogin);
    const ModalRun run(this);
    run.exec(picker);
    if (!run.isOwnerGone())
        ui->PButtonCloud->setChecked(false);
}
