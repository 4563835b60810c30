#pragma once

#include "ModalCloser.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>


// A fresh Ed25519 key pair made for one test run, standing in for the release key:
// no private key lives in the tree.
class TestSigner
{
public:
    TestSigner();
    ~TestSigner();

    QByteArray publicKey() const;  // 32 raw bytes
    QByteArray sign(const QByteArray &message) const;  // 64 raw bytes

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// Copies the stand-in client (stamped 2.1.9, it waits until ended) into folder under
// the given file name; returns the copy's path, or an empty text on failure.
QString copyStandInClient(const QString &folder, const QString &fileName);

// Holds a ModalCloser for one scope: one left unanswered goes with the scope instead of
// acting on a dialog of a later case.
class ScopedModalCloser
{
public:
    explicit ScopedModalCloser(QPointer<ModalCloser> closer) : m_closer(std::move(closer)) {}
    ~ScopedModalCloser() { delete m_closer.data(); }
    ScopedModalCloser(const ScopedModalCloser &) = delete;
    ScopedModalCloser &operator=(const ScopedModalCloser &) = delete;

private:
    QPointer<ModalCloser> m_closer;
};

// Records the class of every window that shows while it lives.
class ShownWindows : public QObject
{
public:
    ShownWindows();
    QStringList classNames() const { return m_classNames; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_classNames;
};
