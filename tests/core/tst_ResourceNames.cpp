#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

// Every built-in picture that the client's code or forms name by its resource path is
// compiled into the program: a missing one shows nothing and says nothing.
class tst_ResourceNames : public QObject
{
    Q_OBJECT
private slots:
    void everyNamedPictureIsBuiltIn();
};

void tst_ResourceNames::everyNamedPictureIsBuiltIn()
{
    const QString sources = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/src";
    // Names made at run time from a pattern ("%1") are not whole names.
    const QRegularExpression name(QStringLiteral(":/res/[^\"'()\\s;<%]+\\.(?:png|ico|jpg|gif)"));
    QStringList named;
    QDirIterator files(sources, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto matches = name.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext())
            named << matches.next().captured();
    }
    named.removeDuplicates();
    QVERIFY2(named.size() > 10, "the sources were not found");
    QStringList missing;
    for (const QString &picture : qAsConst(named)) {
        if (!QFile::exists(picture))
            missing << picture;
    }
    QCOMPARE(missing, QStringList());
}

KUVO_TEST_MAIN(tst_ResourceNames)
#include "tst_ResourceNames.moc"
