/*
 * Shows either the details of a certified online school or a page that leads to certification on
 * the web. A caller chooses the page: loadLogo fills the labels, starts fetching the logo and
 * shows the certified page, while showNotCertifiedPage shows the other. The logo arrives later
 * through the StoredPicture signal and replaces the default picture set by applyStyle. The link
 * and the button open the same login address.
 */
#include "FormMyOnlineSchool.h"
#include "ui_FormMyOnlineSchool.h"

#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformApi.h"
#include "core/StoredPicture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

FormMyOnlineSchool::FormMyOnlineSchool(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormMyOnlineSchool>()), m_logoFetch(new StoredPicture(this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    // Comes after plainLabels, so that the rich format set here is the one that stands and the
    // link can be clicked.
    ui->labelJumpCertifyWeb->setTextFormat(Qt::RichText);   // our own link, no outside text
    ui->labelJumpCertifyWeb->setOpenExternalLinks(true);
    ui->labelJumpCertifyWeb->setText(
        QStringLiteral("<a href=\"%1\">认证</a>").arg(webLoginUrl().toString().toHtmlEscaped()));
    // The position is the category number: "1" shows K12. Reordering the entries would give
    // schools the wrong category.
    m_listJobCategory = QStringList{QStringLiteral("少儿英语"), QStringLiteral("K12"), QStringLiteral("出国语培"),
                                    QStringLiteral("职业培训"), QStringLiteral("四六级及考研"),
                                    QStringLiteral("公立学校"), QStringLiteral("公益组织"),
                                    QStringLiteral("成人英语"), QStringLiteral("小语种"), QStringLiteral("其他")};
    connect(m_logoFetch, &StoredPicture::signal_picture, this,
            [this](QPixmap picture) { slot_GetCoverImg(picture, nullptr); });
}

// Defined here because the unique_ptr can delete the Ui class just where its full definition is
// included.
FormMyOnlineSchool::~FormMyOnlineSchool() = default;

QUrl FormMyOnlineSchool::webLoginUrl()
{
    return QUrl(QStringLiteral("http://%1/PcWeb/login.html").arg(PlatformApi::webHost()));
}

void FormMyOnlineSchool::loadLogo(const QString &name, const QString &logo, const QString &linkMan,
                                  const QString &phone, const QString &jobCategory)
{
    ui->labelCompanyName->setText(linkMan);
    ui->labelPhoneNumber->setText(phone);
    ui->labelNiName->setText(name);
    // Text that is no number gives 0 and so shows the first category. A number outside the list,
    // such as 12, leaves the label as it was.
    const int category = jobCategory.toInt();   // not a number: 0
    if (category >= 0 && category < m_listJobCategory.size())
        ui->labelJobCategory->setText(m_listJobCategory.at(category));
    m_strLogo = logo;
    // The logo path is joined as it stands; the fetch keeps it inside the cache folder.
    m_logoFetch->fetch(logo);
    ui->stackedWidget->setCurrentWidget(ui->pageCertified);
}

void FormMyOnlineSchool::showNotCertifiedPage()
{
    ui->stackedWidget->setCurrentWidget(ui->pageNotCertified);
}

void FormMyOnlineSchool::slot_GetCoverImg(QPixmap pix, void *)
{
    // A null picture keeps the logo now on display.
    if (!pix.isNull())
        setLogo(pix);
}

void FormMyOnlineSchool::setLogo(const QPixmap &picture)
{
    // The default logo is a border-image in the label's style sheet, so it is removed before the
    // fetched picture is set. The picture is stretched to the label's size, whatever its
    // proportions.
    ui->labelLogo->setStyleSheet(QString());
    ui->labelLogo->setPixmap(picture.scaled(ui->labelLogo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void FormMyOnlineSchool::on_pushButton_clicked()
{
    QDesktopServices::openUrl(webLoginUrl());
}

void FormMyOnlineSchool::applyStyle()
{
    ui->label->setStyleSheet("border-image:url(:/res/home_page/onlineschool/onlineSchool_logo.png);");
    ui->labelLogo->setStyleSheet("border-image:url(:/res/home_page/onlineschool/company_logo.png);");
    ui->pushButton->setStyleSheet("background-color:#2D9DFF; color:white; border:none; border-radius:4px;");
    ui->label_5->setStyleSheet("color:rgb(218,190,127); border:2px solid rgb(218,190,127); padding:2px 6px;");
}
