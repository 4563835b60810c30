#pragma once

#include "core/NAManager.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAbstractButton;
class QDate;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPixmap;
class WidgetPosterCut;

// The fields and the poster of a course that the creation page and the edit dialog have
// in common: the date rules, picking and cutting a poster into three previews, the
// checks before Save, the snapshot of the large preview and its upload, and the course
// parameters both requests send. Each owner calls it from its own slots:
//
//     on_DEditBegin_dateChanged:     m_form.beginChanged(date);
//     Save clicked:                  if (m_form.startSave()) m_form.uploadPoster(this, &W::slot_PButtonOk_reply);
//     slot_PButtonOk_reply:          if (auto cover = m_form.takeUpload(obj)) PlatformRequest(... m_form.courseParams(*cover) ...)
//     the course reply:              if (m_form.takeSaved(obj, text)) ...
//
// Save is disabled from a click that passes the checks until its chain has ended, so
// one press makes one course; an owner that closes meanwhile ends the chain itself
// (cancelSave). The snapshot is deleted once its upload has answered.
class CourseForm
{
public:
    struct Fields
    {
        QLineEdit *name = nullptr;
        QDateEdit *begin = nullptr;
        QDateEdit *end = nullptr;
        QDoubleSpinBox *price = nullptr;
        QDoubleSpinBox *branchPrice = nullptr;
        QLabel *large = nullptr;    // its snapshot is the uploaded poster
        QLabel *middle = nullptr;
        QLabel *small = nullptr;
        WidgetPosterCut *cutter = nullptr;
        QAbstractButton *save = nullptr;
    };

    explicit CourseForm(const Fields &fields);

    // Begin today or later, end not before begin; a date moved against them snaps back.
    void beginChanged(const QDate &date);
    void endChanged(const QDate &date);

    // Runs the file picker and loads the chosen picture into the cutter, at least as
    // large as the large preview; "图片不符合要求！" when it is refused.
    void pickPoster(bool fit);
    // The three previews show the picture scaled to their sizes.
    void showPreviews(const QPixmap &picture);

    // The first check that fails, as its message; empty when every check passes.
    QString inputProblem() const;

    // The click on Save: the checks (their message when one fails), then the snapshot;
    // false when the chain does not start. Save is disabled from here.
    bool startSave();
    template <typename Receiver>
    void uploadPoster(Receiver *receiver, void (Receiver::*slot)(QJsonObject, void *))
    {
        auto *manager = new NAManager;
        QObject::connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), receiver,
                         slot);
        manager->UploadPng(uploadUrl(), m_snapshot, nullptr);
    }
    // The upload's reply: the poster's stored path, or none (the failure shown, Save
    // usable again). A reply without `filename` or with `msg` is a failure.
    std::optional<QString> takeUpload(const QJsonObject &reply);
    // The course request's reply: true for a success; else its failure is shown
    // (`networkText` for no reply). Save is usable again either way.
    bool takeSaved(const QJsonObject &reply, const QString &networkText);
    // The owner was closed while the chain ran: Save is usable again, and the replies
    // still to come are dropped without a word (takeUpload and takeSaved give nothing),
    // so no course is changed behind a closed window.
    void cancelSave();

    bool isSaving() const { return m_isSaving; }

    // What the creation and the change send alike: name, dates, prices and poster.
    QJsonObject courseParams(const QString &cover) const;

    // The folder of the poster snapshots.
    static QString snapshotFolder();

private:
    void endSave();
    static QString uploadUrl();

    Fields m_fields;
    QString m_snapshot;         // of the save under way
    bool m_isSaving = false;
};
