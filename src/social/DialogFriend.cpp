#include "DialogFriend.h"

#include "chat/CircleImageLabel.h"
#include "core/DataCenter.h"
#include "social/PhoneMask.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogFriend::DialogFriend(QWidget *parent)
    : QDialog(parent), m_head(new CircleImageLabel(this)), m_name(new QLabel(QStringLiteral("好友姓名"), this)),
      m_phone(new QLabel(this)), m_addFriend(new QPushButton(QStringLiteral("加为好友"), this)),
      m_answer(new QPushButton(QStringLiteral("互动答疑"), this))
{
    setWindowTitle(QStringLiteral("用户信息"));
    m_head->setObjectName("LabelHead");
    m_head->setFixedSize(80, 80);
    m_name->setObjectName("LabelName");
    m_phone->setObjectName("LabelMobileNumber");
    m_addFriend->setObjectName("PButtonAddFriend");
    m_answer->setObjectName("PButtonAnswer");
    connect(m_answer, &QPushButton::clicked, this, &DialogFriend::on_PButtonAnswer_clicked);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addFriend);
    buttons->addWidget(m_answer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_head, 0, Qt::AlignHCenter);
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    layout->addWidget(m_phone);
    layout->addLayout(buttons);
}

void DialogFriend::setUserInfo(int uiId, int ciId)
{
    m_nUserId = uiId;
    m_nCourseId = ciId;
    DataCenter *data = DataCenter::instance();
    if (const UserInfo *user = data->userInfo(uiId)) {
        m_head->setImageUrl(user->headImg);
        m_name->setText(user->nickName);
        m_phone->setText(MaskPhone(user->phone));
    }
    const bool isFriend = data->isFriend(uiId);
    m_addFriend->setVisible(!isFriend);
    m_answer->setVisible(isFriend);
}

void DialogFriend::on_PButtonAnswer_clicked()
{
    m_strResult = QStringLiteral("answer");
    accept();
}

void DialogFriend::slot_SelfLogin()
{
    emit signal_SelfLogin();
    reject();
}
