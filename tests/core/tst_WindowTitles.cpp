/*
 * Checks window titles from two sides: designer forms are read as XML from the source tree that
 * KUVO_SOURCE_DIR names, and dialogs are built and asked for theirs. Both form tests go through
 * readFormTop(): one takes its rows from the folders and wants a title that is not blank, the
 * other compares a fixed list of forms with exact titles. Reading the XML needs no widget to be
 * built.
 */
#include "chat/DialogCourseChat.h"
#include "chat/VoiceChatDlg.h"
#include "chat/dialogAccurateCalendar.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

// The class and the window title of a designer form's top widget.
struct FormTop
{
    QString widgetClass;
    QString windowTitle;
};

// The depth counts the open widget elements, so it is 1 directly inside the top widget, and the
// end of that widget stops the reading. A file that cannot be opened gives two empty strings.
FormTop readFormTop(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    FormTop top;
    int depth = 0;
    bool inTitle = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // The name is tested first, so the depth falls only at the end of a widget and not of
            // other elements.
            if (xml.name() == QLatin1String("widget") && --depth == 0)
                break;
            // The end of a property clears the flag, or a string of a later property would
            // overwrite the title. Ends of other elements leave it as it was.
            inTitle = inTitle && xml.name() != QLatin1String("property");
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // The depth rises for nested widgets too: the top one finds 0 and gives its class, while a
        // child finds 1 and raises it to 2, which shuts out the child's properties until it ends.
        if (xml.name() == QLatin1String("widget") && depth++ == 0)
            top.widgetClass = xml.attributes().value("class").toString();
        // Only the top widget's own properties: a child's title is no window's.
        else if (depth == 1 && xml.name() == QLatin1String("property"))
            inTitle = xml.attributes().value("name") == QLatin1String("windowTitle");
        else if (depth == 1 && inTitle && xml.name() == QLatin1String("string"))
            top.windowTitle = xml.readElementText();
    }
    return top;
}

} // namespace

using MakeDialog = std::function<std::unique_ptr<QWidget>()>;
// Lets a test table carry the factory in a column and QFETCH take it out again.
Q_DECLARE_METATYPE(MakeDialog)

// A task bar and a window list show a window's title: no window of the product goes by none.
class tst_WindowTitles : public QObject
{
    Q_OBJECT
private slots:
    void dialogFormsHaveRealTitles_data();
    void dialogFormsHaveRealTitles();
    void formsKeepTheirOwnTitles_data();
    void formsKeepTheirOwnTitles();
    void dialogsBuiltInCodeHaveRealTitles_data();
    void dialogsBuiltInCodeHaveRealTitles();
};

void tst_WindowTitles::dialogFormsHaveRealTitles_data()
{
    QTest::addColumn<QString>("path");
    const QString source = qEnvironmentVariable("KUVO_SOURCE_DIR");
    int dialogs = 0;
    for (const QString &folder : {QStringLiteral("/src/forms"), QStringLiteral("/updater")}) {
        const QDir forms(source + folder);
        for (const QString &name : forms.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
            // Forms with another top class get no row, and neither does an unreadable one, whose
            // class is empty.
            if (readFormTop(forms.filePath(name)).widgetClass != QLatin1String("QDialog"))
                continue;
            QTest::newRow(qPrintable(name)) << forms.filePath(name);
            ++dialogs;
        }
    }
    // A wrong source folder must not pass as "no form has the placeholder".
    QVERIFY2(dialogs > 40, qPrintable(QStringLiteral("only %1 dialog forms under %2").arg(dialogs).arg(source)));
}

void tst_WindowTitles::dialogFormsHaveRealTitles()
{
    QFETCH(QString, path);
    const FormTop top = readFormTop(path);
    // No title is as bad as the placeholder: it leaves a task bar nothing to name the
    // window by.
    QVERIFY2(!top.windowTitle.trimmed().isEmpty(), qPrintable(path));
}

void tst_WindowTitles::formsKeepTheirOwnTitles_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    // Several forms go by the designer's own words, "Dialog" and "Form", as they always have.
    for (const char *form : {"DialogSelectLesson", "DialogModifyClassInfo", "DialogTeacherAnswer",
                             "DialogStudentAnswer", "DialogCloudDiskUpload", "DialogCloudDiskModify",
                             "DialogFolderNameModify", "DialogCloudDiskMove", "DialogFreezeClassItem"})
        QTest::newRow(form) << form << "Dialog";
    for (const char *form : {"WidgetCourse", "WidgetSelectLessonItem", "widgetcalendarcourseitem",
                             "WidgetSearchCourseList", "WidgetSearchCourseListItem", "WidgetBlackboard",
                             "WidgetUser", "WidgetMedia", "WidgetNewsItem"})
        QTest::newRow(form) << form << "Form";
    QTest::newRow("login") << "DialogLogin" << "登录";
    QTest::newRow("home") << "DialogHomePage" << "主页";
    QTest::newRow("message box") << "DialogTip" << "提示";
    QTest::newRow("picker") << "HfileDialog" << "文件框使用中";
}

void tst_WindowTitles::formsKeepTheirOwnTitles()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    const QString path = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/src/forms/" + form + ".ui";
    // A missing file gives an empty title and so fails too, as each row expects some text.
    QCOMPARE(readFormTop(path).windowTitle, title);
}

void tst_WindowTitles::dialogsBuiltInCodeHaveRealTitles_data()
{
    // The rows hold factories and not widgets, so a dialog is built only when its own row runs.
    QTest::addColumn<MakeDialog>("make");
    QTest::addColumn<QString>("title");
    QTest::newRow("classroom chat") << MakeDialog([] { return std::make_unique<DialogCourseChat>(); }) << "Dialog";
    QTest::newRow("history date picker") << MakeDialog([] { return std::make_unique<dialogAccurateCalendar>(); })
                                         << "精准查看";
    QTest::newRow("voice recorder") << MakeDialog([] { return std::make_unique<VoiceChatDlg>(); }) << "Dialog";
}

void tst_WindowTitles::dialogsBuiltInCodeHaveRealTitles()
{
    QFETCH(MakeDialog, make);
    QFETCH(QString, title);
    // The dialog is owned by a temporary and is gone after this statement; the title is returned
    // by value.
    QCOMPARE(make()->windowTitle(), title);
}

KUVO_TEST_MAIN(tst_WindowTitles)
#include "tst_WindowTitles.moc"
