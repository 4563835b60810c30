#pragma once

#include <QPixmap>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui { class FormMyOnlineSchool; }
class StoredPicture;

// "我的网校" of the personal centre: the user's certified online school, or a hint that
// leads to the platform's web site, where schools are certified and edited.
class FormMyOnlineSchool : public QWidget
{
    Q_OBJECT
public:
    explicit FormMyOnlineSchool(QWidget *parent = nullptr);
    ~FormMyOnlineSchool() override;

    // Fills and shows the certified page; `jobCategory` is the decimal index of the
    // line of business.
    void loadLogo(const QString &name, const QString &logo, const QString &linkMan, const QString &phone,
                  const QString &jobCategory);
    void showNotCertifiedPage();

    // The platform's web login page; its host is the setting "set/webHost", else the API host.
    static QUrl webLoginUrl();

public slots:
    void slot_GetCoverImg(QPixmap pix, void *);

private slots:
    void on_pushButton_clicked();

private:
    void applyStyle();
    void setLogo(const QPixmap &picture);

    std::unique_ptr<Ui::FormMyOnlineSchool> ui;
    StoredPicture *m_logoFetch;   // child
    QStringList m_listJobCategory;
    QString m_strLogo;
};
