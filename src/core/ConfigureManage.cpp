/*
 * Keeps the login records of this computer as an XML document in memory and stores it compressed
 * in one file. load() has to run first, because without its document the lists are missing and
 * additions do nothing. Readers walk the document, while both add methods go through
 * touchRecord(), which finds or creates a record and stamps its time, and save() writes the whole
 * document. Passwords are sealed when set and unsealed when read, and the Protected attribute
 * tells the two forms apart.
 */
#include "ConfigureManage.h"

#include "os/DataProtection.h"
#include "os/folders.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

// Both lists must be present here, because touchRecord() adds nothing to a list that is missing.
const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<Configure><LoginRecord><LoginRecordUserName/><LoginRecordPhone/></LoginRecord>"
    "<ChatRecord/></Configure>";

const QString kUserList = QStringLiteral("LoginRecordUserName");
const QString kPhoneList = QStringLiteral("LoginRecordPhone");
const QString kProtected = QStringLiteral("Protected");
const QString kLastLoginTime = QStringLiteral("LastLoginTime");

constexpr int kCompressionLevel = 5;
constexpr int kIndent = 4;
// The records of one computer take a few kilobytes; a larger size, read from the file
// or from its compressed length word, marks a damaged file and is never allocated.
constexpr qint64 kMaxDocumentBytes = 4 * 1024 * 1024;

QString childText(const QDomElement &record, const QString &name)
{
    return record.firstChildElement(name).text();
}

// A QDomElement is a handle to a shared node, so changing this by-value parameter changes the
// document itself.
void replaceText(QDomElement element, const QString &text)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

// A record missing one of its children gets it, so a refresh always leaves it whole.
void setChildText(QDomElement record, const QString &name, const QString &text)
{
    QDomElement child = record.firstChildElement(name);
    if (child.isNull())
        child = record.appendChild(record.ownerDocument().createElement(name)).toElement();
    replaceText(child, text);
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString nowText()
{
    // Every part has a fixed width and runs from year down to second, which is what lets
    // recordsByLastLogin() compare the times as text.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Base64 of the user-protected UTF-8 bytes; empty when protection is unavailable, so a
// password is dropped rather than written in the clear.
QString protectedForm(const QString &password)
{
    std::string sealed;
    if (!os::protectData(password.toUtf8().toStdString(), sealed)) {
        qWarning() << "ConfigureManage: data protection unavailable, password not kept";
        return QString();
    }
    // The sealed bytes can have any value, which XML text cannot carry; Base64 keeps them to plain
    // letters, digits and a few signs.
    return QString::fromLatin1(QByteArray::fromStdString(sealed).toBase64());
}

QString readPassword(const QDomElement &element)
{
    // Without the mark the text is the password itself. With it, text that cannot be unsealed
    // gives an empty password.
    if (!element.hasAttribute(kProtected))
        return element.text();
    const QByteArray sealed = QByteArray::fromBase64(element.text().toLatin1());
    std::string plain;
    if (!os::unprotectData(sealed.toStdString(), plain))
        return QString();
    return QString::fromUtf8(QByteArray::fromStdString(plain));
}

bool plausibleLength(const QByteArray &compressed)
{
    if (compressed.size() < 4)
        return false;
    // qCompress() puts the uncompressed length, big-endian, in the first four bytes, and
    // qUncompress() sizes its buffer by it. The bytes 00 40 00 00 mean 4194304, exactly the limit,
    // and pass; 00 40 00 01 is refused.
    const quint32 length = qFromBigEndian<quint32>(compressed.constData());
    return length <= kMaxDocumentBytes;
}

} // namespace

ConfigureManage::ConfigureManage(QObject *parent)
    : ConfigureManage(QString::fromStdString(os::localAppDataFolder())
                          + QStringLiteral("/KuvoRuVuvuza/config.data"),
                      parent)
{
}

ConfigureManage::ConfigureManage(const QString &filePath, QObject *parent)
    : QObject(parent), m_filePath(filePath)
{
}

bool ConfigureManage::load()
{
    m_document.clear();
    QFile file(m_filePath);
    if (!file.exists()) {
        // A missing file counts as success: the document starts empty and nothing is written until
        // a save().
        useTemplate();
        return true;
    }
    // The size is tested before readAll(), so an oversized file is never read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDocumentBytes
        || !parse(file.readAll())) {
        qWarning() << "ConfigureManage::load: unreadable" << m_filePath << "- kept as it is";
        useTemplate();
        return false;
    }
    // The file is rewritten only when a password was sealed just now; otherwise loading leaves it
    // untouched.
    if (protectPlainPasswords() > 0)
        save();
    return true;
}

void ConfigureManage::useTemplate()
{
    m_document.setContent(QByteArray(kTemplate), false);
}

bool ConfigureManage::parse(const QByteArray &compressed)
{
    if (!plausibleLength(compressed))
        return false;
    const QByteArray text = qUncompress(compressed);
    return !text.isEmpty() && m_document.setContent(text, false);
}

int ConfigureManage::protectPlainPasswords()
{
    int protectedCount = 0;
    // This list is live, but the loop replaces only text and attributes and no Password element
    // comes or goes, so the index stays valid.
    const QDomNodeList passwords = m_document.elementsByTagName(QStringLiteral("Password"));
    for (int i = 0; i < passwords.size(); ++i) {
        QDomElement password = passwords.at(i).toElement();
        if (password.hasAttribute(kProtected) || password.text().isEmpty())
            continue;
        // When sealing fails the element stays unmarked, so the next load() tries it again.
        const QString sealed = protectedForm(password.text());
        if (sealed.isEmpty())
            continue;
        // Text and mark have to change together, since readPassword() would otherwise take the
        // Base64 text for the password.
        replaceText(password, sealed);
        password.setAttribute(kProtected, QStringLiteral("1"));
        ++protectedCount;
    }
    return protectedCount;
}

bool ConfigureManage::save()
{
    const QByteArray compressed = qCompress(m_document.toByteArray(kIndent), kCompressionLevel);
    // QSaveFile does not create folders, so the path has to exist before open().
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // The data goes to a temporary file that replaces the real one only in commit(), so a failed
    // write leaves the previous records intact.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(compressed) != compressed.size()
        || !file.commit()) {
        qWarning() << "ConfigureManage::save: cannot write" << m_filePath;
        return false;
    }
    return true;
}

QDomElement ConfigureManage::recordList(const QString &listName) const
{
    // firstChildElement() on a null element is null again, so a missing level anywhere gives a
    // null list, over which the callers' loops run zero times.
    return m_document.firstChildElement(QStringLiteral("Configure"))
        .firstChildElement(QStringLiteral("LoginRecord"))
        .firstChildElement(listName);
}

QList<QDomElement> ConfigureManage::recordsByLastLogin(const QString &listName) const
{
    QList<QDomElement> records;
    for (QDomElement record = recordList(listName).firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        // A record without a login time is left out of the lists, though userLoginRecord() can
        // still find it by name.
        if (!record.firstChildElement(kLastLoginTime).isNull())
            records.append(record);
    }
    // The time text sorts like the time itself; equal times keep their file order.
    std::stable_sort(records.begin(), records.end(),
                     [](const QDomElement &a, const QDomElement &b) {
                         // Ascending order puts the most recent login last.
                         return childText(a, kLastLoginTime) < childText(b, kLastLoginTime);
                     });
    return records;
}

UserLoginRecord ConfigureManage::readUserRecord(const QDomElement &record)
{
    UserLoginRecord login;
    login.userName = childText(record, QStringLiteral("Username"));
    login.password = readPassword(record.firstChildElement(QStringLiteral("Password")));
    // Only the exact text "1" means true; a missing or empty child reads as false.
    login.rememberPassword = childText(record, QStringLiteral("RememberPassword")) == "1";
    login.autoLogin = childText(record, QStringLiteral("AutoLogin")) == "1";
    return login;
}

QList<UserLoginRecord> ConfigureManage::userLoginRecords() const
{
    QList<UserLoginRecord> logins;
    for (const QDomElement &record : recordsByLastLogin(kUserList))
        logins.append(readUserRecord(record));
    return logins;
}

QStringList ConfigureManage::phoneLoginRecords() const
{
    QStringList phones;
    for (const QDomElement &record : recordsByLastLogin(kPhoneList))
        phones.append(childText(record, QStringLiteral("PhoneNumber")));
    return phones;
}

// Searches in file order and stops at the first record that lacks the key child, setting
// `blocked`. In a list of A, a keyless record and B, looking for A succeeds, while looking for B
// returns null with `blocked` true. Null with `blocked` false means the whole list was searched
// without a match.
QDomElement ConfigureManage::findRecord(const QDomElement &list, const QString &keyChild,
                                        const QString &key, bool *blocked) const
{
    *blocked = false;
    for (QDomElement record = list.firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        const QDomElement keyElement = record.firstChildElement(keyChild);
        if (keyElement.isNull()) {
            *blocked = true;
            return QDomElement();
        }
        if (keyElement.text() == key)
            return record;
    }
    return QDomElement();
}

UserLoginRecord ConfigureManage::userLoginRecord(const QString &userName) const
{
    bool blocked = false;
    const QDomElement record =
        findRecord(recordList(kUserList), QStringLiteral("Username"), userName, &blocked);
    // A blocked search is treated like an unknown name: the caller gets a record that carries just
    // the name it asked for.
    if (record.isNull()) {
        UserLoginRecord unknown;
        unknown.userName = userName;
        return unknown;
    }
    return readUserRecord(record);
}

void ConfigureManage::setPassword(QDomElement record, const QString &password)
{
    // An empty password and one that could not be sealed end alike, as an empty element without
    // the mark.
    const QString sealed = password.isEmpty() ? QString() : protectedForm(password);
    setChildText(record, QStringLiteral("Password"), sealed);
    // setChildText() has created the child if it was missing, so this element is not null.
    QDomElement element = record.firstChildElement(QStringLiteral("Password"));
    if (sealed.isEmpty())
        element.removeAttribute(kProtected);
    else
        element.setAttribute(kProtected, QStringLiteral("1"));
}

QDomElement ConfigureManage::touchRecord(const QString &listName, const QString &keyChild,
                                         const QString &key, const QStringList &newChildren)
{
    QDomElement list = recordList(listName);
    bool blocked = false;
    QDomElement record = findRecord(list, keyChild, key, &blocked);
    // This test precedes the creation below because after a blocked search the key may still exist
    // further on, and appending would make a duplicate.
    if (list.isNull() || blocked)
        return QDomElement();
    if (record.isNull()) {
        record = m_document.createElement(QStringLiteral("Record"));
        // The children start empty and fix the order in the file; the setters then fill them
        // instead of appending new ones.
        for (const QString &name : newChildren)
            record.appendChild(m_document.createElement(name));
        list.appendChild(record);
        setChildText(record, keyChild, key);
    }
    // Found records are stamped too, which moves them to the end of the login order.
    setChildText(record, kLastLoginTime, nowText());
    return record;
}

void ConfigureManage::addUserRecord(const QString &userName, const QString &password,
                                    bool rememberPassword, bool autoLogin, bool saveNow)
{
    QDomElement record = touchRecord(
        kUserList, QStringLiteral("Username"), userName,
        {QStringLiteral("Username"), QStringLiteral("Password"),
         QStringLiteral("RememberPassword"), QStringLiteral("AutoLogin"), kLastLoginTime});
    if (record.isNull())
        return;
    // An existing record is overwritten as well, so an empty password here clears the one kept
    // before.
    setPassword(record, password);
    setChildText(record, QStringLiteral("RememberPassword"), flagText(rememberPassword));
    setChildText(record, QStringLiteral("AutoLogin"), flagText(autoLogin));
    // Without saveNow the change lives in the document alone until a later save().
    if (saveNow)
        save();
}

void ConfigureManage::addPhoneRecord(const QString &phoneNumber, bool saveNow)
{
    const QDomElement record = touchRecord(kPhoneList, QStringLiteral("PhoneNumber"),
                                           phoneNumber, {QStringLiteral("PhoneNumber"), kLastLoginTime});
    // touchRecord() has already written number and time, so nothing is left to fill in.
    if (!record.isNull() && saveNow)
        save();
}
