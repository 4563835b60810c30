#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui { class WidgetUser; }

// One member row of the classroom's member list: presence, role, name and the
// per-member controls. The row sends no request itself: its buttons emit signals that
// the member list wires to the classroom window, which sets the row back once an
// operation is done. The classroom reads and writes the public members directly.
// GUI thread only.
class WidgetUser : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetUser(int userId, QWidget *parent = nullptr);
    ~WidgetUser() override;

    bool isAuthorizeChecked() const;
    bool isForbidChecked() const;
    bool isHandUpChecked() const;
    bool isCameraChecked() const;
    QString mobileNumber() const { return m_MobileNumber; }

    void setAuthorizeChecked(bool isChecked);
    void setForbidChecked(bool isChecked);
    // 0 off, 1 on, 2 no such device (the button is disabled and keeps its check).
    void setCameraState(int state);
    void setMicrophoneState(int state);
    void setRewardCount(int count);
    void setRewardEnabled(bool isEnabled);
    // Shown as "name(user id)".
    void setName(const QString &name);
    // Shown masked: the first three characters, "****", the last four.
    void setMobileNumber(const QString &phone);
    void setIdentity(int cjuType);
    void setTerminalType(int type);
    void setOnline(bool isOnline);
    // Raises the hand for ten seconds; each call arms its own timer.
    void showHandUp();
    // Lowers a raised hand at once, without signal_HandDown.
    void lowerHand();
    // How long a raised hand stays; tests shorten it.
    static void setHandUpMs(int ms);

    void setAuthorizeVisible(bool isVisible);
    void setMicrophoneVisible(bool isVisible);
    void setCameraVisible(bool isVisible);
    void setHandUpVisible(bool isVisible);
    void setForbidVisible(bool isVisible);
    void setDeleteVisible(bool isVisible);
    void setPromoteVisible(bool isVisible);
    void setRewardVisible(bool isVisible);

    static QString maskedNumber(const QString &phone);

    int m_UserId;
    bool m_IsOnline = false;
    int m_CameraState = 0;
    int m_MicrophoneState = 0;
    QString m_NickName;
    int m_Identity = 2;     // cjuType: 1 or 5 student, 3 teacher, 4 assistant; 2 until known
    int m_cjuId = -1;
    int m_AwardTotal = 0;
    int m_TerminalType = -1;
    bool m_HasCamera0 = false;
    bool m_HasCamera1 = false;
    QString m_MobileNumber;

signals:
    void signal_VideoOpen(int UserId, int VideoType, bool IsSelf = false);
    void signal_VideoClose(int UserId, int VideoType, bool IsSelf = false);
    void signal_AudioInOpen(int UserId);
    void signal_AudioInClose(int UserId);
    void signal_AuthorizeOperate(int UserId, bool IfAllow);
    void signal_RevokePromote(int cjuId, bool bl);
    void signal_Reward(WidgetUser *wu);
    void signal_HandDown();
    void signal_Delete(WidgetUser *wu);
    void signal_Forbid(WidgetUser *wu, bool bl);

private slots:
    void slot_PButtonCamera_clicked(bool bl);
    void slot_PButtonMicrophone_clicked(bool bl);
    void slot_PButtonAuthorize_clicked(bool bl);
    void slot_PButtonRevokePromote_clicked();
    void slot_PButtonReward_clicked();
    void slot_HandDown();
    void slot_PButtonDelete_clicked();
    void slot_PButtonForbid_clicked(bool bl);

private:
    void applyStyle();

    std::unique_ptr<Ui::WidgetUser> ui;
};
