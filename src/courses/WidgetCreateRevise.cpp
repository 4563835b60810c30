/*
 * Connects the create page's widgets to CourseForm, which handles dates, previews and saving, and
 * to the cutter WidgetPC. Saving is a chain of two requests: the OK click uploads the poster, the
 * upload's reply supplies the cover for the course request, and that one's reply brings the new
 * course's ciId, needed to cache it and join its room. A step that fails ends the chain there.
 * Posters come from the cutter by signal_PosterSend, and a null one empties previews and cutter
 * alike.
 */
#include "courses/WidgetCreateRevise.h"
#include "ui_WidgetCreateRevise.h"

#include "core/Clock.h"
#include "core/DataCenter.h"
#include "core/HintLines.h"
#include "core/JsonNumber.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "courses/CourseMembership.h"

WidgetCreateRevise::WidgetCreateRevise(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCreateRevise>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Fields holds the widgets setupUi() has just made, and setToday() below changes the date
    // boxes, whose slots use m_form; so the form is built between the two.
    m_form = std::make_unique<CourseForm>(CourseForm::Fields{ui->LEditCName, ui->DEditBegin, ui->DEditEnd,
                                                             ui->DSBoxCPrice, ui->DSBoxAPrice, ui->Label450270,
                                                             ui->Label160120, ui->Label5050, ui->WidgetPC,
                                                             ui->PButtonOk});
    applyStyle();
    HintLines::breakAtMark(ui->label_11);
    // Slots named after a widget, such as on_pushButtonAdd_clicked(), are connected by setupUi();
    // these need a connect of their own.
    connect(ui->PButtonUploadPoster, &QPushButton::clicked, this, &WidgetCreateRevise::slot_PButtonUploadPoster_clicked);
    connect(ui->WidgetPC, &WidgetPosterCut::signal_PosterSend, this, &WidgetCreateRevise::slot_WidgetPC_PosterSend);
    connect(ui->PButtonCancel, &QPushButton::clicked, this, &WidgetCreateRevise::slot_PButtonCancel_clicked);
    setToday();
    connect(ui->PButtonOk, &QPushButton::clicked, this, &WidgetCreateRevise::slot_PButtonOk_clicked);
}

WidgetCreateRevise::~WidgetCreateRevise() = default;

void WidgetCreateRevise::applyStyle()
{
    setStyleSheet(QStringLiteral(
        "*{font:16px \"黑体\";}"
        "WidgetCreateRevise{background:white;}"
        "QWidget#widgetImagepreview{border:1px solid #999999;}"
        "QLabel#label_11{color:red;}"
        "QLabel#label_13{background:#ADADAD;}"
        "QLabel#Label450270{border-image:url(:/res/revise/revise_1.png);}"
        "QLabel#Label160120{border-image:url(:/res/revise/revise_4.png);}"
        "QLabel#Label5050{border-image:url(:/res/revise/revise_2.png);}"
        "QPushButton#pushButtonAdd{border-image:url(:/res/revise/zoom.png);}"
        "QPushButton#pushButtonDown{border-image:url(:/res/revise/narrow.png);}"
        "QPushButton#pushButtonCut{border-image:url(:/res/revise/Crop.png);}"
        "QPushButton#PButtonUploadPoster{color:white;background:rgb(0,200,255);border-radius:4px;}"
        "QPushButton#PButtonOk{color:white;background:rgb(62,177,0);border-radius:4px;}"
        "QPushButton#PButtonOk:disabled{background:rgb(155,155,155);}"
        "QPushButton#PButtonCancel{color:rgb(102,102,102);background:rgb(222,222,222);border-radius:4px;}"
        "QLineEdit, QDateEdit, QDoubleSpinBox{border:1px solid #C8C8C8;border-radius:4px;padding-left:6px;}"));
    // A QWidget subclass needs this attribute to paint the background its style sheet gives it.
    setAttribute(Qt::WA_StyledBackground);
}

void WidgetCreateRevise::setToday()
{
    // A box that changes its date calls m_form through its dateChanged slot, the begin first; a
    // box already on today's date stays silent.
    ui->DEditBegin->setDateTime(Clock::now());
    ui->DEditEnd->setDateTime(Clock::now());
}

void WidgetCreateRevise::resetForm()
{
    slot_WidgetPC_PosterSend(QPixmap());
    ui->LEditCName->clear();
    setToday();
    ui->DSBoxCPrice->setValue(0);
    ui->DSBoxAPrice->setValue(0);
}

void WidgetCreateRevise::on_DEditBegin_dateChanged(QDate date)
{
    m_form->beginChanged(date);
}

void WidgetCreateRevise::on_DEditEnd_dateChanged(QDate date)
{
    m_form->endChanged(date);
}

void WidgetCreateRevise::slot_PButtonUploadPoster_clicked()
{
    m_form->pickPoster(true);
}

void WidgetCreateRevise::slot_WidgetPC_PosterSend(QPixmap pp)
{
    m_form->showPreviews(pp);
    // An empty path makes loadImage() drop the picture whatever size is passed. It emits nothing,
    // so this slot isn't entered again.
    if (pp.isNull())
        ui->WidgetPC->loadImage(ui->WidgetPC->width(), ui->WidgetPC->height(), QString(), false);
}

void WidgetCreateRevise::on_pushButtonAdd_clicked()
{
    ui->WidgetPC->zoomStep(true);
}

void WidgetCreateRevise::on_pushButtonDown_clicked()
{
    ui->WidgetPC->zoomStep(false);
}

void WidgetCreateRevise::on_pushButtonCut_clicked()
{
    // The cut comes back through slot_WidgetPC_PosterSend(); with no picture loaded nothing comes.
    ui->WidgetPC->sendCut();
}

void WidgetCreateRevise::slot_PButtonCancel_clicked()
{
    emit signal_PButtonCancel_clicked();
}

void WidgetCreateRevise::slot_PButtonOk_clicked()
{
    // The poster goes up first because the course request carries the cover taken from the
    // upload's reply.
    if (m_form->startSave())
        m_form->uploadPoster(this, &WidgetCreateRevise::slot_PButtonOk_reply);
}

void WidgetCreateRevise::slot_PButtonOk_reply(QJsonObject obj, void *)
{
    const std::optional<QString> cover = m_form->takeUpload(obj);
    if (!cover)
        return;
    QJsonObject params = m_form->courseParams(*cover);
    params.insert("flag", "1");
    params.insert("oneOnlineLogo", QStringLiteral("这是PC客户端创建的课程"));
    params.insert("twoOnlineLogo", QStringLiteral("这是PC客户端创建的课程"));
    params.insert("tiId", QString::number(g_nUserId));
    PlatformRequest("rms", "course", "saveOrUpdate", params).send(this, &WidgetCreateRevise::slot_PButtonOk_reply_reply);
}

void WidgetCreateRevise::slot_PButtonOk_reply_reply(QJsonObject obj, void *)
{
    if (!m_form->takeSaved(obj, QStringLiteral("网络异常，创建课程失败！")))
        return;
    // The values cached are those the platform returned, not the form's; the teacher's name is the
    // user's own, since the request was sent with the user's id as tiId.
    const QJsonObject body = obj.value("body").toObject();
    const int ciId = JsonNumber::toInt(body.value("ciId"));
    DataCenter::instance()->addCourse(ciId, body.value("ciName").toString(), body.value("ciCoverImg").toString(),
                                      JsonNumber::toInt(body.value("tiId")), g_strNickName);
    // Sent after the cache has been given the course, so a receiver can already look it up there.
    emit signal_AddCourse(body);
    CourseMembership::joinRoom(ciId);
}
