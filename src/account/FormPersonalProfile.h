#pragma once

#include <QJsonObject>
#include <QWidget>

#include <memory>

class QDialog;
class QLabel;
namespace Ui { class FormPersonalProfile; }

// The personal-profile page of the home window: head photo, nickname, phone, password,
// region, sex, birthday with the age, and signature. It fills itself from the login
// state when built and writes saved values back once the platform took them.
class FormPersonalProfile : public QWidget
{
    Q_OBJECT
public:
    explicit FormPersonalProfile(QWidget *parent = nullptr);
    ~FormPersonalProfile() override;

    // Draws a picture file into the label as a circle; a missing file changes nothing.
    void setHeadPhoto(QLabel *label, const QString &path);

signals:
    // The head photo dialog was accepted: the home window redraws its head picture.
    void signal_load_head_img();
    // True just before one of the page's dialogs opens, false once it has closed.
    void Signal_ShowMask(bool bState);

public slots:
    void on_comboBoxProvince_currentIndexChanged(int index);
    void on_pushButtonModifyUserName_clicked();
    void on_pushButtonModifyPhoneNo_clicked();
    void on_pushButtonModifyPassword_clicked();
    void on_lineEditUsername_editingFinished();
    void slot_modify_username_reply_finished(QJsonObject obj, void *);
    void slot_modify_personal_profile_reply_finished(QJsonObject obj, void *);
    void on_pushButtonSettingPhoto_clicked();
    void on_dateEditBirthday_editingFinished();
    void on_pushButtonSave_clicked();
    void on_plainTextEdit_textChanged();

private:
    void applyStyle();
    void fillFromLoginState();
    void redrawHeadPhoto();
    bool runDialog(QDialog &dialog);
    int selectedSex() const;
    void showAge();

    std::unique_ptr<Ui::FormPersonalProfile> ui;
    // What the save under way sent (the nickname untrimmed, as the state keeps it): the
    // login state takes these when the platform accepts, whatever was typed since.
    struct SentProfile
    {
        QString nickName;
        int sex = 0;
        QString birthday;
        QString age;
        QString area;
        QString city;
        QString shortDesc;
    };
    SentProfile m_sentProfile;
    QString m_sentNickName;   // of the nickname save under way
};
