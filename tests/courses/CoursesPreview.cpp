// Shows the course dialogs as a person meets them, for looking at them:
//   courses_preview lessons   the teacher's lesson choice of three lessons
//   courses_preview clock     the check-in dialog of course 2004 for 孙同学, its record
//                             answered by the simulator's services on a fake platform
//   courses_preview clocked   the same, checked in today already
#include "SimDataSet.h"
#include "SimServices.h"

#include "FakePlatform/FakePlatform.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "courses/DialogClock.h"
#include "courses/DialogSelectLesson.h"

#include "TestHome.h"

#include <QApplication>

#include <cstdio>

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
    g_pDialogTip = new DialogTip;
    g_nUserId = 1011;
    DialogClock dialog(mode == "clocked", 504, nullptr);
    dialog.move(200, 150);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
