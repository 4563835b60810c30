// platform-sim: the platform's servers on 127.0.0.1 with a seeded data set, so the
// client can be run and used on one machine (scripts/run.sh starts it).
//
//   platform-sim [--port N] [--port-file PATH] [--data SEED.json] [--client-config INI]
//                [--file-store DIR] [--offer-update [--offer-update-kind KIND]]
//
// With --port N every server takes a port derived from N (message server N+1, file
// server N+2, conversion N+3, recording centre N+4 and its live pictures N+5, and the
// classroom media server's UDP ports N+6 to N+8), so that a restart with the same
// --port and --file-store serves the same addresses. Without --file-store the files
// live in a private folder made for this run.
//
// --client-config names the client's "config.ini": the signing key words are read from
// it, and "set/ServerIp", "set/udsServerIp" and the public-address page "set/ipPageUrl"
// are pointed at the simulator (other keys stay as they are). With --offer-update the
// version service offers a newer client, whose installer is signed by a key made now;
// "set/UpdateSigner" then pins that key.

#include "SimCloudDisk.h"
#include "SimCoursePurchase.h"
#include "SimWithdrawals.h"
#include "SimChatRecords.h"
#include "SimDataSet.h"
#include "SimRecordings.h"
#include "SimAccounts.h"
#include "SimServices.h"
#include "SimSystemEvent.h"
#include "SimUpdateOffer.h"

#include "FakeConvertServer/FakeConvertServer.h"
#include "FakeFileServer/FakeFileServer.h"
#include "FakeFileServer/StoreFile.h"
#include "SimBoardPages.h"
#include "SimChatFiles.h"
#include "FakeMcu/FakeMcu.h"
#include "FakeMessageServer/FakeMessageServer.h"
#include "FakeRecordingCentre/FakeRecordingCentre.h"
#include "FakePlatform/FakePlatform.h"
#include "core/PlatformApi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// The offsets from --port of the servers beside the platform.
enum PortOffset : quint16 {
    kMessagePort = 1,
    kFilePort,
    kConvertPort,
    kRecordingPort,
    kWatchPort,
    kMcuPorts,                       // three UDP ports from here
    kLastPort = kMcuPorts + 2,
};

// The port of a server beside the platform: derived from the platform's, or 0 for one
// the system picks.
quint16 portOf(quint16 platformPort, PortOffset offset)
{
    return platformPort == 0 ? 0 : quint16(platformPort + offset);
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(port) + '\n');
    return file.commit();
}

// `updateSigner`: the key that signs an offered update, empty when none is offered.
bool pointClientAt(QSettings &clientConfig, const QString &hostAndPort, const QString &updateSigner)
{
    if (!updateSigner.isEmpty())
        clientConfig.setValue("set/UpdateSigner", updateSigner);
    clientConfig.setValue("set/ServerIp", hostAndPort);
    clientConfig.setValue("set/udsServerIp", hostAndPort);
    clientConfig.setValue("set/ipPageUrl", QStringLiteral("http://%1%2").arg(hostAndPort, SimCoursePurchase::kIpPagePath));
    clientConfig.sync();
    return clientConfig.status() == QSettings::NoError;
}

// One line per request; parameters stay out of it, they may carry passwords. Nobody
// asserts on the requests here, so the platform keeps none: memory stays flat.
void logRequests(FakePlatform &platform)
{
    platform.setKeepsRequests(false);
    QObject::connect(&platform, &FakePlatform::requestReceived, &platform, [](const FakeRequest &request) {
        out() << request.pathWord << ' ' << request.service << '/' << request.method
              << (request.isSignValid ? "" : "  (sign rejected)") << Qt::endl;
    });
}

// The message and file servers beside the platform, on ports the system picks; the
// login reply hands their addresses to the client.
bool startChatAndFileServers(FakeMessageServer &messages, FakeFileServer &files, SimDataSet &data, quint16 port)
{
    if (!messages.listen(portOf(port, kMessagePort)) || !files.listen(portOf(port, kFilePort)))
        return false;
    data.setServer("chat_server", QStringLiteral("127.0.0.1:%1").arg(messages.port()));
    data.setServer("file_server", QStringLiteral("127.0.0.1:%1").arg(files.port()));
    out() << "platform-sim: message server on 127.0.0.1:" << messages.port()
          << ", file server on 127.0.0.1:" << files.port() << Qt::endl;
    return true;
}

// What the platform hears of its message server: every friend and course message it
// relays becomes a chat record, and every account whose balance changed is told so in
// its personal room.
void followMessages(FakeMessageServer &messages, SimServices &services, SimDataSet &data)
{
    SimChatRecords *records = services.chatRecords();
    QObject::connect(&messages, &FakeMessageServer::messageReceived, &messages,
                     [records](quint32 uiId, quint32 roomId, const QString &receiver, const QByteArray &text) {
                         records->keep(uiId, roomId, receiver, text);
                     });
    data.setBalanceWatcher([&messages](int uiId) {
        messages.post(quint32(uiId), SimSystemEvent::kPersonalRoom,
                      SimSystemEvent::text(SimSystemEvent::kBalanceChanged, uiId));
    });
}

// Every recording the centre stores shows in its owner's cloud disk.
void listStoredRecordings(FakeRecordingCentre &centre, SimRecordings &recordings, FakePlatform &platform)
{
    QObject::connect(&centre, &FakeRecordingCentre::recordingStored, &platform,
                     [&recordings, &platform](const FakeRecordingCentre::StoredRecording &recording) {
                         QString problem;
                         const bool isListed = recordings.addStoredRecording(recording, platform, &problem);
                         out() << "platform-sim: recording " << recording.id << " of " << recording.userId
                               << (isListed ? QStringLiteral(" stored in the cloud disk as a video")
                                            : QStringLiteral(" stored, but not listed: ") + problem)
                               << Qt::endl;
                     });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("The platform's servers with a seeded data set.");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port to listen on (0: any free one).", "N", "0");
    const QCommandLineOption portFileOption("port-file", "Write the port to this file.", "PATH");
    const QCommandLineOption dataOption(
        "data", "Seed data set.", "SEED", app.applicationDirPath() + "/platform-sim-seed.json");
    const QCommandLineOption configOption(
        "client-config", "The client's config.ini to read key words from and point at us.", "INI");
    const QCommandLineOption fileStoreOption(
        "file-store", "Folder of the file server's files (default: a private one made for this run).", "DIR");
    const QCommandLineOption offerUpdateOption(
        "offer-update", "Offer a newer client, signed by a key made at start and pinned in the client config.");
    const QCommandLineOption offerKindOption(
        "offer-update-kind", "What --offer-update offers: newer (default), older (a signed older release under a "
        "newer name) or tampered (its installer changed after signing).", "kind", "newer");
    parser.addOptions({portOption, portFileOption, dataOption, configOption, fileStoreOption, offerUpdateOption,
                       offerKindOption});
    parser.process(app);

    SimDataSet data;
    QString error;
    if (!data.load(parser.value(dataOption), &error)) {
        err() << "platform-sim: " << error << Qt::endl;
        return 1;
    }

    std::unique_ptr<QSettings> clientConfig;
    if (parser.isSet(configOption))
        clientConfig = std::make_unique<QSettings>(parser.value(configOption), QSettings::IniFormat);

    bool isPortValid = false;
    const uint portNumber = parser.value(portOption).toUInt(&isPortValid);
    if (!isPortValid || portNumber > 65535 - kLastPort) {
        err() << "platform-sim: no port to listen on: " << parser.value(portOption) << Qt::endl;
        return 1;
    }
    const auto port = static_cast<quint16>(portNumber);

    // Another local user must not read or plant files in the store.
    QTemporaryDir runStore(QDir::tempPath() + QStringLiteral("/platform-sim-files-XXXXXX"));
    const QString store = parser.isSet(fileStoreOption) ? parser.value(fileStoreOption) : runStore.path();
    if (store.isEmpty() || !StoreFile::makeFolder(store)) {
        err() << "platform-sim: cannot make the file store " << store << Qt::endl;
        return 1;
    }
    out() << "platform-sim: files kept in " << store << Qt::endl;

    FakeMessageServer messageServer;
    FakeFileServer fileServer(store);
    if (!startChatAndFileServers(messageServer, fileServer, data, port)) {
        err() << "platform-sim: cannot start the message and file servers" << Qt::endl;
        return 1;
    }

    if (!SimBoardPages::store(data, fileServer))
        err() << "platform-sim: the board's document pages could not be stored" << Qt::endl;
    if (!SimChatFiles::store(data, fileServer))
        err() << "platform-sim: the chat records' pictures and voices could not be stored" << Qt::endl;

    // The classroom media server: signalling of live classes over KCP.
    FakeMcu mcu;
    if (!mcu.start(portOf(port, kMcuPorts))) {
        err() << "platform-sim: cannot start the classroom media server" << Qt::endl;
        return 1;
    }
    mcu.setClassStateOnJoin(true);  // the classroom waits for it to offer the class start
    data.setServer("mcu_server", QStringLiteral("127.0.0.1:%1").arg(mcu.port()));
    out() << "platform-sim: classroom media server on 127.0.0.1:" << mcu.port() << Qt::endl;

    // The document-conversion server, named to the client by rms course/getFcsServer.
    FakeConvertServer convertServer;
    if (!convertServer.listen(portOf(port, kConvertPort))) {
        err() << "platform-sim: cannot start the document-conversion server" << Qt::endl;
        return 1;
    }
    data.setServer("convert_server", QStringLiteral("127.0.0.1:%1").arg(convertServer.port()));
    out() << "platform-sim: document-conversion server on 127.0.0.1:" << convertServer.port() << Qt::endl;

    // The recording centre: recordings uploaded from the classroom and its live pictures,
    // shown at the watch address; named to the client by joinClass and getRbuIpAndPort.
    FakeRecordingCentre recordingCentre(store + "/recordings");
    if (!recordingCentre.listen(portOf(port, kRecordingPort), portOf(port, kWatchPort))) {
        err() << "platform-sim: cannot start the recording centre" << Qt::endl;
        return 1;
    }
    data.setServer("recording_centre", QStringLiteral("127.0.0.1:%1").arg(recordingCentre.port()));
    data.setServer("recording_watch", QStringLiteral("127.0.0.1:%1").arg(recordingCentre.watchPort()));
    out() << "platform-sim: recording centre on 127.0.0.1:" << recordingCentre.port()
          << ", live pictures on 127.0.0.1:" << recordingCentre.watchPort() << Qt::endl;

    FakePlatform platform;
    platform.setSignKeyWords(PlatformApi::signKeyWords(clientConfig.get()));
    const auto log = [](const QString &line) { out() << "platform-sim: " << line << Qt::endl; };
    SimServices services(data, log, log);
    services.install(platform);
    // A connection joins the message server only with its user's login ticket.
    messageServer.setTicketCheck([&services](quint32 uiId, const QByteArray &ticket) {
        return services.accounts()->holdsTicket(int(uiId), QString::fromLatin1(ticket));
    });
    services.withdrawals()->setNotify([&messageServer](int uiId, int roomId, const QByteArray &text) {
        messageServer.post(quint32(uiId), quint32(roomId), text);
    });
    // The updater asks for the newest client; the simulator offers the one being run,
    // so a start against it finds nothing to update, unless asked to offer a newer one.
    SimUpdateOffer update;
    SimUpdateOffer::Kind offerKind = SimUpdateOffer::Kind::Newer;
    if (!SimUpdateOffer::kindFromText(parser.value(offerKindOption), offerKind)) {
        err() << "platform-sim: unknown --offer-update-kind " << parser.value(offerKindOption) << Qt::endl;
        return 1;
    }
    if (!parser.isSet(offerUpdateOption)) {
        platform.publishSoftware(QStringLiteral(KUVO_CLIENT_VERSION), QStringLiteral("/software/setup.run"),
                                 QByteArray(), QByteArray());
    } else if (update.make(QStringLiteral(KUVO_CLIENT_VERSION), offerKind)) {
        update.publish(platform);
        out() << "platform-sim: offering client version " << update.version() << ", signed by "
              << update.signerSetting() << Qt::endl;
    } else {
        err() << "platform-sim: cannot make the key that signs the offered update" << Qt::endl;
        return 1;
    }
    // The cloud disk's files, for opening and playing them from the client.
    services.cloudDisk()->storeSampleFiles(platform);
    logRequests(platform);
    followMessages(messageServer, services, data);
    listStoredRecordings(recordingCentre, *services.recordings(), platform);

    if (!platform.listen(port)) {
        err() << "platform-sim: cannot listen on 127.0.0.1:" << parser.value(portOption) << Qt::endl;
        return 1;
    }
    // Stored files are fetched from the platform's own address.
    data.setServer("fdfs_server", platform.hostAndPort());
    if (clientConfig && !pointClientAt(*clientConfig, platform.hostAndPort(), update.signerSetting())) {
        err() << "platform-sim: cannot write " << parser.value(configOption) << Qt::endl;
        return 1;
    }
    if (parser.isSet(portFileOption) && !writePortFile(parser.value(portFileOption), platform.port())) {
        err() << "platform-sim: cannot write " << parser.value(portFileOption) << Qt::endl;
        return 1;
    }
    out() << "platform-sim: listening on " << platform.hostAndPort() << Qt::endl;
    return app.exec();
}
