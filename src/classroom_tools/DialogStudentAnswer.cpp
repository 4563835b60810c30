/*
 * Shows one question with its picture and option buttons and ends in one of two ways. Submit
 * accepts the dialog once an option is checked, after which checkedAnswer gives the letters. The
 * close button, the teacher's stop message and slot_SelfLogin all reject it. The picture arrives
 * by signal and may come after the card is shown.
 */
#include "DialogStudentAnswer.h"
#include "ui_DialogStudentAnswer.h"

#include "classroom_tools/AnswerCardMessages.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "core/StoredPicture.h"

DialogStudentAnswer::DialogStudentAnswer(const Question &question, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogStudentAnswer>()), m_question(question)
{
    // setupUi also connects on_pushButtonSubmit_clicked by its name, so renaming the button or the
    // slot would silently cut the Submit button off.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    m_options = std::make_unique<AnswerCardForm>(this, ui->widgetTop, QList<QPushButton *>{
        ui->pushButtonA, ui->pushButtonB, ui->pushButtonC, ui->pushButtonD, ui->pushButtonE, ui->pushButtonF});
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ChatClient::instance(), &ChatClient::signal_answer_chat_msg_received, this,
            &DialogStudentAnswer::slot_answer_chat_msg_received);
    applyStyle();

    // The picture comes from the data folder's "images" cache, else from the upload
    // server, and is cached for the next card; a path that would leave the cache folder
    // shows nothing and fetches nothing.
    const QString storedPath = question.message.value("questionImage").toString();
    m_localPicturePath = storedPath.isEmpty() ? QString() : StoredPicture::cachePath(storedPath);
    m_picture = new StoredPicture(this);
    // Connected before fetch, so that a picture delivered during that call is shown too.
    connect(m_picture, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetImg(picture, nullptr); });
    m_picture->fetch(storedPath);
}

DialogStudentAnswer::~DialogStudentAnswer() = default;

QString DialogStudentAnswer::checkedAnswer() const
{
    return m_options->checkedLetters();
}

void DialogStudentAnswer::on_pushButtonSubmit_clicked()
{
    // An empty choice leaves the card open, so an accepted card has at least one letter checked.
    if (checkedAnswer().isEmpty()) {
        ReplyNotice::show(QStringLiteral("请设置答案！"));
        return;
    }
    accept();
}

void DialogStudentAnswer::slot_GetImg(QPixmap pix, void *)
{
    // A null picture leaves the label as it is.
    if (pix.isNull())
        return;
    // The picture is stretched to the label without keeping its proportions: 800x600 in a 400x400
    // label becomes 400x400.
    ui->labelQuestionImg->setPixmap(
        pix.scaled(ui->labelQuestionImg->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void DialogStudentAnswer::slot_answer_chat_msg_received(uint roomId, uint sendUserId, uint, uint msgType,
                                                        QJsonObject)
{
    // Any stop of the room ends the card; only the teacher who put the question may stop it.
    if (msgType != AnswerCardMessages::StopType || static_cast<int>(roomId) != m_question.roomId
        || static_cast<int>(sendUserId) == g_nUserId || static_cast<int>(sendUserId) != m_question.sendUserId)
        return;
    // Rejecting makes a running exec() return Rejected, so options already checked do not count as
    // an answer.
    reject();
}

void DialogStudentAnswer::slot_SelfLogin()
{
    reject();
}

void DialogStudentAnswer::applyStyle()
{
    // The #widgetTop selector keeps the blue background and round corners on the bar itself, while
    // the QLabel and QPushButton rules reach its children.
    ui->widgetTop->setStyleSheet("QWidget#widgetTop{background-color:#0E9CFF; border-top-left-radius:8px;"
                                 " border-top-right-radius:8px;}"
                                 "QLabel{font:16px \"黑体\"; color:white;}"
                                 "QPushButton{border:none; font:22px; color:white;}");
    ui->widgetBody->setStyleSheet("QWidget#widgetBody{background-color:white; border-bottom-left-radius:8px;"
                                  " border-bottom-right-radius:8px;}"
                                  "QLabel{font:14px \"黑体\"; color:#454545;}");
    ui->labelQuestionImg->setStyleSheet("border:1px solid #eeeeee;");
    ui->pushButtonSubmit->setStyleSheet(
        "QPushButton{background-color:#02C7FE; color:white; border:none; border-radius:18px; font:16px;}");
}
