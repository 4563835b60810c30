/*
 * Runs an outside picker program while the dialog is open and puts its answer into m_Content.
 * slot_init() starts the process and waits in a nested event loop while the output slot collects
 * the answer; slot_finished() turns to the ini file if none came. A finished picker, a process
 * error and a call from outside all end in slot_SelfLogin(), which stops the process, leaves the
 * loop and rejects the dialog.
 */
#include "HfileDialog.h"

#include "ui_HfileDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

namespace {

const QString kAnswerKey = QStringLiteral("set/HFileDialog");

QString pickerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/HFileDialog");
}

QString iniFile()
{
    return QDir::homePath() + QStringLiteral("/AppData/Local/HFileDialog.ini");
}

QString base64Utf8(const QString &text)
{
    // Base64 is plain ASCII, so spaces, quotes and Chinese text pass the command line unchanged:
    // "图" becomes "5Zu+".
    return QString::fromLatin1(text.toUtf8().toBase64());
}

} // namespace

HfileDialog::HfileDialog(const QString &type, const QString &caption, const QString &dir,
                         const QString &filter, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::HfileDialog>()), m_type(type),
      m_caption(caption), m_dir(dir), m_filter(filter)
{
    ui->setupUi(this);
    qInfo().noquote() << "HfileDialog::HfileDialog:type=" + type + ",caption=" + caption
                             + ",dir=" + dir + ",filter=" + filter;
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    // Waits for the event loop of exec(). If a failed start called reject() before exec(), exec()
    // would still show the dialog and nothing would close it.
    QTimer::singleShot(0, this, &HfileDialog::slot_init);
}

HfileDialog::~HfileDialog()
{
    qInfo() << "HfileDialog::~HfileDialog";
}

void HfileDialog::slot_init()
{
    // slot_SelfLogin() may have come before the timer fired; no picker may start then.
    if (m_closed)
        return;
    qInfo() << "HfileDialog::slot_init";
    m_process = new QProcess(this);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &HfileDialog::slot_finished);
    // A program that cannot be started never sends finished(), so this signal alone closes the
    // dialog in that case.
    connect(m_process, &QProcess::errorOccurred, this, &HfileDialog::slot_errorOccurred);
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            &HfileDialog::slot_readyReadStandardOutput);
    connect(m_process, &QProcess::readyReadStandardError, this,
            &HfileDialog::slot_readyReadStandardError);
    m_loop = new QEventLoop(this);
    startPicker();
    // A picker that could not even start has closed the dialog already.
    if (!m_closed && m_process->state() != QProcess::NotRunning)
        m_loop->exec(QEventLoop::ExcludeUserInputEvents);
}

void HfileDialog::startPicker()
{
    m_process->start(pickerProgram(),
                     {m_type, base64Utf8(m_caption), base64Utf8(m_dir), base64Utf8(m_filter)},
                     QIODevice::ReadWrite);
}

// Only read: the picker clears an earlier answer when it starts.
QString HfileDialog::answerFromIni() const
{
    QSettings ini(iniFile(), QSettings::IniFormat);
    // Has to come before the value is read, or non-Latin characters of a path would be decoded
    // wrongly.
    ini.setIniCodec("UTF-8");
    return ini.value(kAnswerKey).toString();
}

void HfileDialog::slot_readyReadStandardOutput()
{
    // The answer may arrive in pieces; it is decoded whole each time.
    m_output += m_process->readAllStandardOutput();
    // A piece can end inside a Base64 group or a UTF-8 character: "5Z" and then "u+" with a line
    // end give "图" only when joined and trimmed.
    m_Content = QString::fromUtf8(QByteArray::fromBase64(m_output.trimmed()));
    qInfo().noquote() << "HfileDialog::slot_readyReadStandardOutput:m_Content=" + m_Content;
}

void HfileDialog::slot_readyReadStandardError()
{
    qInfo() << "HfileDialog::slot_readyReadStandardError";
    m_process->readAllStandardError();
}

void HfileDialog::slot_finished(int exitCode)
{
    qInfo() << "HfileDialog::slot_finished" << exitCode;
    // Also the case after a cancel; a missing key reads as an empty text, which means no choice.
    if (m_Content.isEmpty()) {
        m_Content = answerFromIni();
        qInfo().noquote() << "HfileDialog::slot_finished:m_Content=" + m_Content;
    }
    slot_SelfLogin();
}

void HfileDialog::slot_errorOccurred(QProcess::ProcessError error)
{
    qInfo() << "HfileDialog::slot_errorOccurred" << error;
    slot_SelfLogin();
}

void HfileDialog::slot_SelfLogin()
{
    qInfo() << "HfileDialog::slot_SelfLogin";
    // Set first, since slot_init() checks it both before making the process and before entering
    // the loop.
    m_closed = true;
    if (m_process) {
        // Ending the picker here must not read its answer as if it had chosen.
        m_process->disconnect(this);
        // Kills a picker that is still running and waits for its end.
        m_process->close();
    }
    if (m_loop)
        m_loop->exit();
    // The loop has only been told to exit; slot_init() returns from it after this slot does.
    reject();
}
