#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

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

// Runs action once on the first modal widget that shows while this object lives
// (checked every few milliseconds), so a test can answer a dialog that the code under
// test runs with exec(). Scoped, so a watcher left unanswered never meets a later test.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<void(QWidget *)> action);

private:
    void poll();

    std::function<void(QWidget *)> m_action;
    QTimer *m_timer;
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
