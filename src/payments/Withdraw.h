#pragma once

#include "payments/WithdrawRecord.h"

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QButtonGroup;
namespace Ui { class Withdraw; }

// The withdrawal page of the personal centre: the withdrawal form, the records of the
// last one to three months and the bound Alipay and WeChat accounts. After a confirmed
// withdrawal it logs in again in the background to learn the new income. One page per
// login, made by the home window's form.
class Withdraw : public QWidget
{
    Q_OBJECT
public:
    explicit Withdraw(QWidget *parent = nullptr);
    ~Withdraw() override;

    const QList<WithdrawRecord> &records() const { return m_records; }
    bool isAlipayBound() const;
    bool isWechatBound() const;

public slots:
    // The platform reported a WeChat binding (chat event 678): the accounts are asked again.
    void slot_bind_wechat();

private slots:
    // Frame, withdrawal and re-login.
    void slot_show_withdraw_page(int nIndex);
    void on_pushButtonBindAccount_clicked();
    void on_pushButtonSubmit_clicked();
    void slot_reply_withdraw_money(QJsonObject obj, void *);
    void slot_reply_update_income_finished(QJsonObject obj, void *);
    // Accounts.
    void slot_one_two_three_query(int nIndex);
    void on_pushButtonSave_clicked();
    void on_pushButtonCancelAccount_clicked();
    void on_pushButtonCancelWechatAccount_clicked();
    void on_pushButtonClearContent_clicked();
    void slot_getUserInfoById_reply_finished(QJsonObject obj, void *);
    void slot_reply_bind_alipay_account(QJsonObject obj, void *);
    void slot_reply_cancel_alipay_bind(QJsonObject obj, void *);
    void slot_reply_cancel_Wechat_bind(QJsonObject obj, void *);
    void slot_GetIconImg(QPixmap pix, void *);
    // Records.
    void slot_query_withdraw_info(int nIndex);
    void slot_query_withdraw_record_reply_finished(QJsonObject obj, void *);

private:
    void applyStyle();
    void buildGroups();
    void requeryRecords();
    void sendRelogin();
    // Accounts.
    void queryAccounts();
    void storeAccounts(const QJsonObject &body, bool isWechatOnly);
    void showWechatBound();
    void showRadioTexts();
    void requestHeadPicture();
    void unbindReplied(const QJsonObject &obj, bool isAlipay);
    // Records.
    void setUpRecordTable();
    void ShowRecordTable();

    std::unique_ptr<Ui::Withdraw> ui;
    bool m_bAccountsLoaded = false;
    QString m_strAlipayAccount;
    QString m_strAlipayImg;
    QString m_strWechatAccount;
    QString m_strWechatImg;
    QString m_strWechatOpenid;
    QList<WithdrawRecord> m_records;
    QButtonGroup *m_pTabGroup = nullptr;
    QButtonGroup *m_pRangeGroup = nullptr;
    QButtonGroup *m_pAccountGroup = nullptr;
};
