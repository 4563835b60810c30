/*
 * Edits a course on the dialog's own copy, m_course, and sends the changes to the platform.
 * Opening fills the fields and fetches the stored cover, which goes through the poster cutter to
 * the previews. Saving is a chain of replies: the poster is uploaded first, its result goes into
 * saveOrUpdate, and only a successful answer updates m_course and accepts. CourseForm carries the
 * rules for dates, previews and the save state; the slots here mostly pass events on to it.
 */
#include "courses/DialogModifyClassInfo.h"
#include "ui_DialogModifyClassInfo.h"

#include "core/FilterDrag.h"
#include "core/JsonNumber.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/StoredPicture.h"

#include <QKeyEvent>

namespace {

// Matches texts such as "2026-12-01 00:00:00"; a date without a time does not parse.
const QString kStoredTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

DialogModifyClassInfo::DialogModifyClassInfo(const CourseRecord &course, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogModifyClassInfo>()), m_cover(new StoredPicture(this)),
      m_course(course)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Built from the form's widgets, so it comes after setupUi. The date slots are connected by
    // then and use m_form unchecked, so no date may change with signals on before this line.
    m_form = std::make_unique<CourseForm>(CourseForm::Fields{ui->LEditCName, ui->DEditBegin, ui->DEditEnd,
                                                             ui->DSBoxCPrice, ui->DSBoxAPrice, ui->Label450270,
                                                             ui->Label160120, ui->Label5050, ui->WidgetPC,
                                                             ui->PButtonOk});
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widgetTop->installEventFilter(new FilterDrag(this));
    applyStyle();
    connect(ui->WidgetPC, &WidgetPosterCut::signal_PosterSend, this, &DialogModifyClassInfo::slot_WidgetPC_PosterSend);
    // Both connections are made before showStoredValues starts the fetch, so a cover delivered at
    // once is not missed. The lambda supplies the slot's unused second argument.
    connect(m_cover, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
    showStoredValues();
}

DialogModifyClassInfo::~DialogModifyClassInfo() = default;

void DialogModifyClassInfo::applyStyle()
{
    // The selectors use object names from the form; a renamed widget loses its look without an
    // error.
    setStyleSheet(QStringLiteral(
        "*{font:14px \"黑体\";}"
        "QWidget#widget{background:white;border-radius:10px;}"
        "QPushButton#PButtonClose{font:16px \"宋体\";color:rgb(102,102,102);border:none;}"
        "QPushButton#PButtonUploadPoster, QPushButton#pushButton{color:white;background:rgb(0,200,255);border-radius:4px;}"
        "QPushButton#pushButton_3{border-image:url(:/res/revise/narrow.png);}"
        "QPushButton#pushButton_2{border-image:url(:/res/revise/zoom.png);}"
        "QLabel#Label450270, QLabel#Label160120{background:rgb(222,222,222);}"
        "QLabel#Label5050{background:rgb(222,222,222);border-radius:50px;}"
        "QPushButton#PButtonDetails{color:rgb(0,151,240);border:none;text-align:left;}"
        "QPushButton#PButtonOk{color:white;background:rgb(62,177,0);border-radius:4px;}"
        "QPushButton#PButtonOk:disabled{background:rgb(155,155,155);}"
        "QPushButton#PButtonCancel{color:rgb(102,102,102);background:rgb(222,222,222);border-radius:4px;}"
        "QLineEdit, QDateEdit, QDoubleSpinBox{border:1px solid #C8C8C8;border-radius:4px;padding-left:6px;}"));
}

// The stored values go in before the date rules can act: a course that began in the
// past keeps its begin date unless the user moves it.
void DialogModifyClassInfo::showStoredValues()
{
    // With signals blocked, the dateChanged slots do not reach CourseForm while the stored dates
    // go in.
    for (QDateEdit *edit : {ui->DEditBegin, ui->DEditEnd})
        edit->blockSignals(true);
    // QDateTimeEdit ignores an invalid date-time, so a text that does not parse leaves the form's
    // own date standing. The course therefore needs full times, not the date-only ones of
    // CourseRecord::fromDayRow.
    ui->DEditBegin->setDateTime(QDateTime::fromString(m_course.ciBeginTime, kStoredTimeFormat));
    ui->DEditEnd->setDateTime(QDateTime::fromString(m_course.ciEndTime, kStoredTimeFormat));
    for (QDateEdit *edit : {ui->DEditBegin, ui->DEditEnd})
        edit->blockSignals(false);
    ui->LEditCName->setText(m_course.ciName);
    // The spin box rounds to its decimals and clamps to its range, so a price outside that shows
    // changed.
    ui->DSBoxCPrice->setValue(m_course.ciPrice);
    ui->DSBoxAPrice->setValue(m_course.branchPrice);
    m_cover->fetch(m_course.ciCoverImg);
}

void DialogModifyClassInfo::slot_GetCoverImg(QPixmap, void *)
{
    // The cover cache holds the picture by now; the cutter reads the file.
    const QString cached = StoredPicture::cachePath(m_course.ciCoverImg);
    // The original is sent on only when the cutter could load the file; otherwise the previews
    // keep what they show.
    if (ui->WidgetPC->loadImage(ui->WidgetPC->width(), ui->WidgetPC->height(), cached, false))
        ui->WidgetPC->sendOriginal();
}

void DialogModifyClassInfo::on_DEditBegin_dateChanged(QDate date)
{
    // Runs for changes by the user and by code alike, unless the edit's signals are blocked.
    m_form->beginChanged(date);
}

void DialogModifyClassInfo::on_DEditEnd_dateChanged(QDate date)
{
    m_form->endChanged(date);
}

void DialogModifyClassInfo::on_PButtonUploadPoster_clicked()
{
    m_form->pickPoster(false);
}

void DialogModifyClassInfo::slot_WidgetPC_PosterSend(QPixmap pp)
{
    // Takes whatever picture the cutter emits, so the stored cover and a newly cut one reach the
    // previews the same way.
    m_form->showPreviews(pp);
}

void DialogModifyClassInfo::on_pushButton_2_clicked()
{
    ui->WidgetPC->zoomStep(true);
}

void DialogModifyClassInfo::on_pushButton_3_clicked()
{
    ui->WidgetPC->zoomStep(false);
}

void DialogModifyClassInfo::on_pushButton_clicked()
{
    ui->WidgetPC->sendCut();
}

void DialogModifyClassInfo::on_PButtonOk_clicked()
{
    // When startSave refuses, nothing is sent. Otherwise the poster goes first, because the course
    // request needs the cover value its reply brings.
    if (m_form->startSave())
        m_form->uploadPoster(this, &DialogModifyClassInfo::slot_PButtonOk_reply);
}

void DialogModifyClassInfo::slot_PButtonOk_reply(QJsonObject obj, void *)
{
    const std::optional<QString> cover = m_form->takeUpload(obj);
    // Without a cover value the chain ends here and the course itself is not changed.
    if (!cover)
        return;
    QJsonObject params = m_form->courseParams(*cover);
    // These are added to what the form supplies. The ids come from the loaded course, as no field
    // of the dialog edits them.
    params.insert("ciId", QString::number(m_course.ciId));
    params.insert("flag", "2");
    params.insert("niId", QString::number(m_course.niId));
    params.insert("tiId", QString::number(m_course.tiId));
    PlatformRequest("rms", "course", "saveOrUpdate", params)
        .send(this, &DialogModifyClassInfo::slot_PButtonOk_reply_reply);
}

void DialogModifyClassInfo::slot_PButtonOk_reply_reply(QJsonObject obj, void *)
{
    // On failure m_course keeps its old values and the dialog stays open.
    if (!m_form->takeSaved(obj, QStringLiteral("网络异常，修改课程失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    // Taken from the reply and not from the fields, so the copy holds what the platform returned,
    // such as its time format. It is updated before accept(), so the new values are in place when
    // the dialog's run ends.
    m_course.ciName = body.value("ciName").toString();
    m_course.ciBeginTime = body.value("ciBeginTime").toString();
    m_course.ciEndTime = body.value("ciEndTime").toString();
    m_course.ciCoverImg = body.value("ciCoverImg").toString();
    m_course.branchPrice = JsonNumber::toDouble(body.value("branchPrice"));
    m_course.ciPrice = JsonNumber::toDouble(body.value("ciPrice"));
    accept();
}

void DialogModifyClassInfo::on_PButtonClose_clicked()
{
    reject();
}

void DialogModifyClassInfo::on_PButtonCancel_clicked()
{
    reject();
}

void DialogModifyClassInfo::reject()
{
    // Close, Cancel, the Escape key and slot_SelfLogin all end in this override, so a save under
    // way is cancelled on each of these routes before the dialog closes.
    m_form->cancelSave();
    QDialog::reject();
}

void DialogModifyClassInfo::slot_SelfLogin()
{
    reject();
}
