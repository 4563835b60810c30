#include "PickerStart.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <langinfo.h>

// What the picker does before its dialog shows: Chinese dates with the user's own
// character set, and no answer of an earlier run left for the client to read.
class tst_PickerStart : public QObject
{
    Q_OBJECT
public:
    explicit tst_PickerStart(QByteArray codesetBefore) : m_codesetBefore(std::move(codesetBefore)) {}

private slots:
    void datesReadInChinese();
    void characterSetStaysTheUsers();
    void earlierAnswerIsCleared();
    void programClearsTheAnswerFirstOfAll();

private:
    QByteArray m_codesetBefore;
};

void tst_PickerStart::datesReadInChinese()
{
    // The file dialog writes its dates through the system locale.
    const QLocale system = QLocale::system();
    const QString date = system.toString(QDate(2026, 12, 19), QLocale::LongFormat);
    QVERIFY2(date.contains(QStringLiteral("12月")), qPrintable(date));
    QVERIFY2(!date.contains(QStringLiteral("Dec")), qPrintable(date));
}

void tst_PickerStart::characterSetStaysTheUsers()
{
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), m_codesetBefore);
}

void tst_PickerStart::earlierAnswerIsCleared()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("HFileDialog.ini");
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue("set/HFileDialog", "/home/用户/旧.png");
        ini.setValue("set/other", "kept");
    }
    QVERIFY(PickerStart::clearEarlierAnswer(path));
    QSettings ini(path, QSettings::IniFormat);
    QVERIFY(!ini.contains("set/HFileDialog"));
    QCOMPARE(ini.value("set/other").toString(), QString("kept"));
    QVERIFY(PickerStart::clearEarlierAnswer(folder.filePath("none.ini")));
}

// Even a run that ends at once, on a wrong command line, leaves no earlier answer.
void tst_PickerStart::programClearsTheAnswerFirstOfAll()
{
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.filePath("AppData/Local")));
    const QString path = home.filePath("AppData/Local/HFileDialog.ini");
    QSettings(path, QSettings::IniFormat).setValue("set/HFileDialog", "/old.png");
    QProcess picker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    picker.setProcessEnvironment(environment);
    picker.start(qEnvironmentVariable("KUVO_BIN_DIR") + "/HFileDialog", {"wrong"});
    QVERIFY(picker.waitForFinished(20000));
    QCOMPARE(picker.exitCode(), 2);
    QVERIFY(!QSettings(path, QSettings::IniFormat).contains("set/HFileDialog"));
}

int main(int argc, char *argv[])
{
    std::setlocale(LC_ALL, "");
    const QByteArray codeset(nl_langinfo(CODESET));
    PickerStart::useChineseTimes();
    QApplication app(argc, argv);
    tst_PickerStart test(codeset);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PickerStart.moc"
