// Shows the cloud-disk page or one of its dialogs over the simulator's seeded disk, for
// looking at its layout on a screen:
//   cloud_disk_preview own|sale|course|move|edit|picker|choose|upload|buy|play
// The page talks to an in-process fake platform with the simulator's cloud disk.

#include "PreviewPlatform.h"
#include "SimCloudDisk.h"
#include "SimPayments.h"
#include "SimResourceSales.h"
#include "SimUserInfo.h"

#include "clouddisk/DialogBuyResource.h"
#include "clouddisk/DialogCloudDisk.h"
#include "clouddisk/DialogCloudDiskModify.h"
#include "clouddisk/DialogCloudDiskMove.h"
#include "clouddisk/DialogCloudDiskUpload.h"
#include "clouddisk/DialogSelectCourse.h"
#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QJsonArray>
#include <QTimer>

#include <memory>

namespace {

// Builds the tree the dialogs work on: a nameless root, the own-disk folder under it, and that
// folder's rows. The simulator is called directly and not over the network, so the tree is
// complete on return. Gives back the own-disk folder, not the root.
ResourceNode *listTopLevel(ResourceStore &store, const SimCloudDisk &disk)
{
    ResourceNode *root = store.newFolder(QString(), -1, -1);
    store.markLoaded(root);
    ResourceNode *top = store.newFolder(QStringLiteral("我的云盘"), 0, -1);
    insertResourceNode(root, top, false);
    store.markLoaded(top);
    // One page of 1000 rows is asked for, so that the top level comes in a single reply.
    const QJsonObject reply = disk.queryCloudList({{"uiId", "1001"}, {"parentId", "0"}, {"page", "1"}, {"rows", "1000"}});
    // A reply without body or rows turns into an empty array, and the folder simply stays empty.
    for (const QJsonValue &row : reply.value("body").toObject().value("rows").toArray())
        store.insert(top, ResourceRowReader::read(row.toObject(), g_strFdfsServer), false);
    return top;
}

} // namespace

// Order matters here. The platform listens first, then the simulators are installed and the
// globals set, and only then are a tree and a window made. The locals are destroyed in reverse, so
// the window goes before the store and the simulators it works with.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Without an argument the own disk is shown. An unknown word ends in the last branch below and
    // shows the same page.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("own");
    PreviewPlatform preview;
    if (!preview.start())
        return 1;
    // Installed once the platform listens: the payments' pay addresses name its port.
    FakePlatform &platform = preview.platform;
    SimCloudDisk disk(preview.data);
    disk.install(platform);
    SimUserInfo users(preview.data);
    users.install(platform);
    SimPayments payments(preview.data, nullptr);
    payments.install(platform);
    // Sales works on both the disk and the payments, so it is made after them.
    SimResourceSales sales(disk, payments);
    sales.install(platform);
    // Has to be set before listTopLevel(), which passes it to the row reader.
    g_strFdfsServer = platform.hostAndPort();
    g_nUserId = 1001;
    DataCenter::instance()->addCourse(2001, QStringLiteral("初二数学提高班"), QString(), 1001, QStringLiteral("王老师"));
    DataCenter::instance()->addCourse(2002, QStringLiteral("几何入门"), QString(), 1001, QStringLiteral("王老师"));
    DataCenter::instance()->setTeachingCourseIds({2001, 2002});

    ResourceStore store;
    ResourceNode *top = listTopLevel(store, disk);
    // Holds whichever page or dialog is chosen. QWidget's destructor is virtual, so each is
    // deleted correctly through this pointer.
    std::unique_ptr<QWidget> window;
    if (what == QLatin1String("move")) {
        auto dialog = std::make_unique<DialogCloudDiskMove>(store);
        dialog->setSource(top);
        window = std::move(dialog);
    } else if (what == QLatin1String("picker")) {
        // A student in course 2001 choosing among what its teacher authorised.
        g_nUserId = 1002;
        DataCenter::instance()->setUserInfo(1001, QStringLiteral("王老师"), QString(), QString());
        auto dialog = std::make_unique<DialogCloudDisk>(false);
        dialog->showForClassroom(false, 2001, 1001, QString(), false, true, true, true);
        window = std::move(dialog);
    } else if (what == QLatin1String("choose")) {
        auto dialog = std::make_unique<DialogSelectCourse>();
        dialog->setCourses({{2001, QStringLiteral("初二数学提高班"), nullptr}, {2002, QStringLiteral("几何入门"), nullptr}});
        window = std::move(dialog);
    } else if (what == QLatin1String("upload")) {
        auto dialog = std::make_unique<DialogCloudDiskUpload>();
        dialog->setParentFolder(top);
        window = std::move(dialog);
    } else if (what == QLatin1String("buy")) {
        // The user changes only now: the tree above was listed for 1001, and the buyer is 1002.
        g_nUserId = 1002;
        g_dBalance = 36;
        window = std::make_unique<DialogBuyResource>(findResourceNode(top, 4207));
    } else if (what == QLatin1String("play")) {
        // The page's player on the seeded video, once the disk is listed.
        disk.storeSampleFiles(platform);
        g_dBalance = 500;
        // The player wants a sound output; a screen without one gets a named stand-in.
        if (qEnvironmentVariableIsEmpty("DEVPROBE_AUDIO_OUTPUTS"))
            qputenv("DEVPROBE_AUDIO_OUTPUTS", "Speakers");
        auto page = std::make_unique<FormCloudDisk>();
        page->resize(1190, 670);
        page->showList(FormCloudDisk::MyDisk, true);
        // The page is moved into window further down, which empties page but leaves the object at
        // the same address. The timer's lambda therefore keeps this plain pointer.
        FormCloudDisk *shown = page.get();
        // The page lists its folder asynchronously, so every 100 ms the timer looks whether
        // resource 4206 is there. It is a child of the page and ends with it.
        auto *poll = new QTimer(shown);
        QObject::connect(poll, &QTimer::timeout, shown, [shown, poll] {
            ResourceNode *video = shown->currentFolder() ? findResourceNode(shown->currentFolder(), 4206) : nullptr;
            if (!video)
                return;
            // Stopped before the video is opened, so no later tick can open it a second time.
            poll->stop();
            // Called by name, so the slot need not be public. A misspelt name or argument type
            // shows only as a warning at run time.
            QMetaObject::invokeMethod(shown, "slot_file_name_clicked", Q_ARG(ResourceNode *, video));
        });
        poll->start(100);
        window = std::move(page);
    } else if (what == QLatin1String("edit")) {
        auto dialog = std::make_unique<DialogCloudDiskModify>();
        dialog->setResource(top, findResourceNode(top, 4203));
        window = std::move(dialog);
    } else {
        auto page = std::make_unique<FormCloudDisk>();
        page->resize(1190, 670);
        const int view = what == QLatin1String("sale") ? FormCloudDisk::Carriage
                         : what == QLatin1String("course") ? FormCloudDisk::Authorized
                                                           : FormCloudDisk::MyDisk;
        page->showList(view, true);
        window = std::move(page);
    }
    window->move(40, 40);
    window->show();
    return app.exec();
}
