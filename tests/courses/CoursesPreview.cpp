// Shows the course dialogs as a person meets them, for looking at them:
//   courses_preview lessons   the teacher's lesson choice of three lessons
//   courses_preview clock     the check-in dialog of course 2004 for 孙同学, its record
//                             answered by the simulator's services on a fake platform
//   courses_preview clocked   the same, checked in today already
//   courses_preview list      the teacher's my-course list
//   courses_preview search    the course search of 李同学, every course found
//   courses_preview create    the creation form with a poster cut into its previews
//   courses_preview edit      the edit dialog of course 2001 with its stored cover
#include "SimDataSet.h"
#include "SimServices.h"

#include "FakePlatform/FakePlatform.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "courses/DialogClock.h"
#include "courses/DialogModifyClassInfo.h"
#include "courses/DialogSelectLesson.h"
#include "courses/WidgetCourseList.h"
#include "courses/WidgetCreateRevise.h"
#include "courses/WidgetPosterCut.h"
#include "courses/WidgetSearchCourseList.h"

#include "TestHome.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QPainter>

#include <cstdio>

namespace {

// A poster to look at: a gradient with the course's name.
QImage samplePoster()
{
    QImage poster(600, 360, QImage::Format_RGB32);
    QPainter p(&poster);
    QLinearGradient gradient(0, 0, 600, 360);
    gradient.setColorAt(0, QColor(45, 157, 255));
    gradient.setColorAt(1, QColor(255, 188, 17));
    p.fillRect(poster.rect(), gradient);
    p.setPen(Qt::white);
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(56);
    p.setFont(font);
    p.drawText(poster.rect(), Qt::AlignCenter, QStringLiteral("初二数学"));
    return poster;
}

int showPage(QWidget &page)
{
    page.resize(1203, 670);
    page.move(40, 40);
    page.show();
    return QApplication::exec();
}

int showCreation()
{
    WidgetCreateRevise page;
    const QString path = QDir::homePath() + "/poster.png";
    samplePoster().save(path);
    page.findChild<QLineEdit *>("LEditCName")->setText(QStringLiteral("初二数学提高班"));
    page.resize(1173, 671);
    page.move(40, 40);
    page.show();
    auto *cutter = page.findChild<WidgetPosterCut *>("WidgetPC");
    cutter->loadImage(375, 225, path, true);
    cutter->sendCut();
    return QApplication::exec();
}

int showEdit(FakePlatform &platform)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    samplePoster().save(&buffer, "PNG");
    platform.storeFile("/covers/2001.png", png);
    CourseRecord course;
    course.ciId = 2001;
    course.tiId = 1001;
    course.ciName = QStringLiteral("初二数学提高班");
    course.ciBeginTime = "2026-12-01 00:00:00";
    course.ciEndTime = "2027-01-31 00:00:00";
    course.ciCoverImg = "/covers/2001.png";
    course.ciPrice = 99;
    course.branchPrice = 9.9;
    DialogModifyClassInfo dialog(course);
    dialog.move(200, 150);
    return dialog.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("lessons");
    if (mode == "lessons") {
        DialogSelectLesson dialog;
        QList<CoursePeriodInfo> lessons;
        for (const char *name : {"因式分解", "分式的运算", "一元二次方程"}) {
            CoursePeriodInfo lesson;
            lesson.cpiName = QString::fromUtf8(name);
            lessons << lesson;
        }
        dialog.setLessons(lessons);
        dialog.move(200, 150);
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }
    SimDataSet data;
    QString error;
    if (!data.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error)) {
        std::fprintf(stderr, "courses_preview: %s\n", qPrintable(error));
        return 2;
    }
    FakePlatform platform;
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    SimServices services(data);
    services.install(platform);
    if (!platform.listen())
        return 2;
    g_strServerIp = platform.hostAndPort();
    g_strUdsServerIp = platform.hostAndPort();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pDialogTip = new DialogTip;
    g_nUserId = mode == "search" ? 1002 : mode == "clock" || mode == "clocked" ? 1011 : 1001;
    if (mode == "list") {
        WidgetCourseList list;
        list.loadOnce();
        return showPage(list);
    }
    if (mode == "search") {
        WidgetSearchCourseList search;
        search.search(QString());
        return showPage(search);
    }
    if (mode == "create")
        return showCreation();
    if (mode == "edit")
        return showEdit(platform);
    DialogClock dialog(mode == "clocked", 504, nullptr);
    dialog.move(200, 150);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
