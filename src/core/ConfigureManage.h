#pragma once

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QStringList>

// One saved account of the login window.
struct UserLoginRecord
{
    QString userName;
    QString password;           // empty when none was kept or it cannot be opened here
    bool rememberPassword = false;
    bool autoLogin = false;
};

// The login records of this computer: accounts and phone numbers that logged in
// before, kept in "config.data" of the data folder as a compressed XML document.
// Passwords are stored only in the user's protected form. GUI thread only; reached
// through Singleton<ConfigureManage>::instance().
class ConfigureManage : public QObject
{
public:
    // Uses "config.data" in the client's data folder under the home folder.
    explicit ConfigureManage(QObject *parent = nullptr);
    explicit ConfigureManage(const QString &filePath, QObject *parent = nullptr);

    // Reads the file. A missing file gives the empty template and true. A file that
    // cannot be read, uncompressed or parsed gives false and the empty template; the
    // file itself stays as it is until the next save. Plain passwords of an older
    // client are protected and saved back at once.
    bool load();
    // Writes the whole document; false when the file cannot be written.
    bool save();

    // Both lists are oldest last login first; records without a login time are left out.
    QList<UserLoginRecord> userLoginRecords() const;
    UserLoginRecord userLoginRecord(const QString &userName) const;
    QStringList phoneLoginRecords() const;

    void addUserRecord(const QString &userName, const QString &password,
                       bool rememberPassword, bool autoLogin, bool saveNow);
    void addPhoneRecord(const QString &phoneNumber, bool saveNow);

private:
    void useTemplate();
    bool parse(const QByteArray &compressed);
    int protectPlainPasswords();
    QDomElement recordList(const QString &listName) const;
    QList<QDomElement> recordsByLastLogin(const QString &listName) const;
    // The record whose keyChild text is key; null when there is none or when a record
    // without that child comes first (the walk stops there).
    QDomElement findRecord(const QDomElement &list, const QString &keyChild,
                           const QString &key, bool *blocked) const;
    void setPassword(QDomElement record, const QString &password);
    // Finds or appends (with newChildren, empty) the record of key and stamps its login
    // time; null when the list is missing or the walk was stopped.
    QDomElement touchRecord(const QString &listName, const QString &keyChild,
                            const QString &key, const QStringList &newChildren);
    static UserLoginRecord readUserRecord(const QDomElement &record);

    QString m_filePath;
    QDomDocument m_document;
};
