/*
 * Plays the platform's cloud disk in memory. The constructor copies the seed's files, course
 * grants, purchases and conversion entries, and the requests then work on those copies, so the
 * data set stays unchanged. Files and folders are rows of one flat list; a row's nrfParentId names
 * its folder, with 0 for the top level, and grants and purchases are id pairs kept beside the
 * list. Listing filters the rows and then completes a copy of each for the reply. storeSampleFiles
 * gives the file host contents for the rows present when it runs, and corrects their sizes.
 */
#include "SimCloudDisk.h"

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"
#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceTree.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The price pattern in update already stops at five digits, so this limit only catches what lies
// between, such as 99999.50.
constexpr double kMaxPriceYuan = 99999;
constexpr double kBytesPerKb = 1024;
// Stands for the file host in the addresses of platform videos. rowFor replaces it with the
// running server's address, and storeSampleFiles uses it to recognise addresses on that host.
const QString kFileHostMark = QStringLiteral("{fdfs_server}");

// A missing or non-numeric value gives 0, which as a parent id means the top level. Callers that
// need a real id find out by looking the row up.
int number(const QJsonObject &params, const char *key)
{
    return params.value(QLatin1String(key)).toString().toInt();
}

// Empty parts are dropped, so "4,,7" gives 4 and 7, but a part that is no number stays in the list
// as 0.
QList<int> idList(const QJsonObject &params, const char *key)
{
    QList<int> ids;
    for (const QString &id : params.value(QLatin1String(key)).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The title is written into the document; the page itself shows only a blue bar.
QByteArray samplePdf(const QString &title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    QPainter painter(&writer);
    painter.fillRect(QRect(200, 200, 4000, 600), QColor(0x2D, 0x9D, 0xFF));
    // The writer completes the document when painting ends, so the buffer must not be read before
    // this.
    painter.end();
    return buffer.data();
}

// The bytes are PNG whatever suffix the row's path has. One picture serves all picture rows.
QByteArray samplePng()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(0x02, 0xC7, 0xFE));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A short clip made with the ffmpeg tool, as the player's tests make theirs; empty when
// the tool is missing or fails.
QByteArray sampleClip(const QString &suffix)
{
    // The folder and the clip in it are deleted on return, so the clip is read into memory before
    // that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.") + suffix);
    QStringList args{"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=2"};
    // An mp3 gets the tone alone; other suffixes get a test picture with the tone. ffmpeg picks
    // the container from the suffix of the output path, which is why the suffix goes into the file
    // name.
    if (suffix != QLatin1String("mp3"))
        args = QStringList{"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2",
                           "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-pix_fmt", "yuv420p", "-shortest"};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args << path);
    // waitForFinished is also false when the tool could not be started, so a missing ffmpeg and
    // one that needs over 30 seconds both end here.
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The rows are copied out of the data set, but the reference is kept as well, because server
// addresses and users are looked up in it at each request.
SimCloudDisk::SimCloudDisk(const SimDataSet &data)
    : m_data(data)
{
    const QJsonObject disk = data.cloudDisk();
    for (const QJsonValue &file : disk.value("files").toArray()) {
        m_files << file.toObject();
        // Keeps the next free id above every seeded one: rows 3, 10 and 7 leave it at 11 or more,
        // so a new file cannot take an id in use.
        m_nextId = qMax(m_nextId, file.toObject().value("nfrId").toInt() + 1);
    }
    for (const QJsonValue &grant : disk.value("grants").toArray())
        m_grants.insert({grant.toObject().value("nfrId").toInt(), grant.toObject().value("ciId").toInt()});
    // The pair is user first, file second, while a grant is file first, course second. Both are
    // pairs of ints, so the compiler will not notice a swap.
    for (const QJsonValue &order : disk.value("orders").toArray())
        m_orders.insert({order.toObject().value("uiId").toInt(), order.toObject().value("nfrId").toInt()});
    for (const QJsonValue &transform : disk.value("transforms").toArray()) {
        QJsonObject entry = transform.toObject();
        // The id is taken out of the entry because the entry is later sent as it stands in a row's
        // list, where the file is already known.
        const int nfrId = entry.take("nfrId").toInt();
        m_transforms << Transform{nfrId, entry};
    }
}

// The handlers capture this object, so it must outlive the platform's use of the routes.
void SimCloudDisk::install(FakePlatform &platform)
{
    platform.addRoute("fms", "fileResource", "queryCloudNum",
                      [this](const QJsonObject &params) { return queryCloudNum(params); });
    platform.addRoute("fms", "fileResource", "queryCloudList",
                      [this](const QJsonObject &params) { return queryCloudList(params); });
    platform.addRoute("fms", "fileResource", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveOrUpdate(params); });
    platform.addRoute("fms", "fileResource", "batchDeleteFile",
                      [this](const QJsonObject &params) { return batchDeleteFile(params); });
    platform.addRoute("fms", "fileResource", "grantCloud",
                      [this](const QJsonObject &params) { return grantCloud(params); });
    platform.addRoute("fms", "fileResource", "batchMoveFile",
                      [this](const QJsonObject &params) { return batchMoveFile(params); });
    platform.addRoute("fms", "fileResource", "findById",
                      [this](const QJsonObject &params) { return findById(params); });
    platform.addRoute("fms", "fileResource", "updateOperateTimes",
                      [this](const QJsonObject &params) { return updateOperateTimes(params); });
    platform.addRoute("rms", "course", "getFcsServer", [this](const QJsonObject &) { return getFcsServer(); });
    platform.addRoute("fms", "transform", "saveOrUpdate",
                      [this](const QJsonObject &params) { return saveTransform(params); });
}

// The address is looked up at each request, so a converter entered in the data set after
// construction is still found. An empty setting is reported as a service that is not running.
QJsonObject SimCloudDisk::getFcsServer() const
{
    const QString server = m_data.servers().value("convert_server").toString();
    if (server.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("文档转换服务未启动"));
    return FakePlatform::okReply(QJsonObject{{"ip", server.section(QLatin1Char(':'), 0, 0)},
                                             {"port", server.section(QLatin1Char(':'), 1)}});
}

// Keeps one entry per file and course: a second save for the same pair replaces the first, while
// another course gets an entry of its own.
QJsonObject SimCloudDisk::saveTransform(const QJsonObject &params)
{
    const int nfrId = number(params, "nfrId");
    if (file(nfrId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("资源不存在"));
    const QJsonObject entry{{"ciId", number(params, "ciId")},
                            {"uiId", number(params, "uiId")},
                            {"transformStartName", params.value("transformStartName").toString()},
                            {"transformCount", number(params, "transformCount")}};
    for (Transform &transform : m_transforms) {
        if (transform.nfrId == nfrId && transform.entry.value("ciId").toInt() == entry.value("ciId").toInt()) {
            transform.entry = entry;
            return FakePlatform::okReply(entry);
        }
    }
    m_transforms << Transform{nfrId, entry};
    return FakePlatform::okReply(entry);
}

// Works on the list as it stands, so files added later get no sample. The sizes it writes are
// those the lists show afterwards.
void SimCloudDisk::storeSampleFiles(FakePlatform &platform)
{
    const QByteArray png = samplePng();
    // Each suffix is made once and reused, since a clip costs a run of ffmpeg. An empty result is
    // kept too, so a missing tool is not tried again for every row.
    QHash<QString, QByteArray> clipBySuffix;
    for (QJsonObject &file : m_files) {
        const int type = file.value("nfrType").toInt();
        QString path = file.value("nfrFdfsPath").toString();
        if (type == ResourcePlatformVideo) {
            // The clip goes where the best address of its list leads.
            const QString prefix = QStringLiteral("http://%1/").arg(kFileHostMark);
            // The row holds a list of addresses, of which one is chosen. If it starts with the
            // marked host, the rest is the path to store under; an address elsewhere leaves the
            // path empty and the row is skipped below.
            const QString url = ResourceRowReader::platformVideoUrl(path);
            path = url.startsWith(prefix) ? url.mid(prefix.size()) : QString();
        }
        if (path.isEmpty() || type == ResourceFolder)
            continue;
        const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
        QByteArray bytes;
        if (type == ResourcePicture)
            bytes = png;
        else if (type == ResourceAudio || type == ResourceVideo || type == ResourcePlatformVideo) {
            if (!clipBySuffix.contains(suffix))
                clipBySuffix.insert(suffix, sampleClip(suffix));
            bytes = clipBySuffix.value(suffix);
        } else {
            bytes = samplePdf(file.value("nfrName").toString());
        }
        // Without a clip nothing is stored, and the row keeps its seeded size.
        if (bytes.isEmpty())
            continue;
        platform.storeFile(QLatin1Char('/') + path, bytes);
        // The size is in KB with two decimals: 1000 bytes give 97.66, rounded to 98, and so 0.98.
        file.insert("nfrSize", qRound(bytes.size() * 100.0 / kBytesPerKb) / 100.0);
    }
}

QJsonObject SimCloudDisk::queryCloudNum(const QJsonObject &params) const
{
    const int uiId = number(params, "uiId");
    if (m_data.user(uiId).isEmpty())
        return FakePlatform::errorReply(QStringLiteral("用户不存在"));
    int listed = 0;
    for (const QJsonObject &file : m_files) {
        // Each comparison adds 0 or 1. Only the user's own top-level rows with isGrant 1 count;
        // folders among them do, but not what is inside them.
        listed += file.value("uiId").toInt() == uiId && file.value("nrfParentId").toInt() == 0
                      && file.value("isGrant").toInt() == 1;
    }
    return FakePlatform::okReply(QJsonObject{{"uiId", uiId}, {"cloudNum", listed}});
}

// The reply keeps the order of the file list, so new files come after the seeded ones. Filtering
// comes before paging, so the pages are cut from matching rows only.
QJsonObject SimCloudDisk::queryCloudList(const QJsonObject &params) const
{
    QJsonArray matching;
    for (const QJsonObject &file : m_files) {
        if (matchesList(file, params))
            matching.append(rowFor(file, params));
    }
    // The move dialog asks without paging and gets the whole folder.
    if (!params.contains("rows"))
        return FakePlatform::okReply(QJsonObject{{"rows", matching}, {"totalPages", 1}});
    return FakePlatform::okReply(SimDataSet::pageOf(matching, params));
}

// All conditions must hold together, and optional filters that are not set let the row pass. The
// request calls the folder parentId while the row calls it nrfParentId; without one, the top level
// is listed.
bool SimCloudDisk::matchesList(const QJsonObject &file, const QJsonObject &params) const
{
    if (file.value("uiId").toInt() != number(params, "uiId")
        || file.value("nrfParentId").toInt() != number(params, "parentId"))
        return false;
    const QString types = params.value("nfrType").toString();
    // The list is split and compared by whole entries, so a filter of "12" does not let type 1 or
    // 2 through.
    if (!types.isEmpty() && !types.split(QLatin1Char(',')).contains(QString::number(file.value("nfrType").toInt())))
        return false;
    if (params.value("isGrant").toString() == QLatin1String("1") && file.value("isGrant").toInt() != 1)
        return false;
    // Narrows the list to files granted to the course in ciId, which is separate from the row's
    // own isGrant field.
    if (params.value("isEmpower").toString() == QLatin1String("1")
        && !isGranted(file.value("nfrId").toInt(), number(params, "ciId")))
        return false;
    return true;
}

// Builds the reply from a copy: the stored row must keep its host mark and must not gain fields
// that depend on who asks.
QJsonObject SimCloudDisk::rowFor(const QJsonObject &file, const QJsonObject &params) const
{
    QJsonObject row = file;
    if (file.value("nfrType").toInt() == ResourcePlatformVideo)
        row.insert("nfrFdfsPath", file.value("nfrFdfsPath").toString().replace(
                                      kFileHostMark, m_data.servers().value("fdfs_server").toString()));
    const int nfrId = file.value("nfrId").toInt();
    // uiId is the owner of the disk and myUiId the user looking at it. The presence of noId tells
    // that this user has bought the file.
    if (params.contains("myUiId") && m_orders.contains({number(params, "myUiId"), nfrId}))
        row.insert("noId", nfrId);
    if (params.value("transfromFlag").toString() == QLatin1String("1")) {
        QJsonArray entries;
        for (const Transform &transform : m_transforms) {
            if (transform.nfrId == nfrId)
                entries.append(transform.entry);
        }
        // A file without conversions gets null and not an empty array, and without the flag the
        // key is absent.
        row.insert("sthList", entries.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(entries));
    }
    return row;
}

// Flag "1" creates and "2" changes. Creation starts in newFolder for files as well, which passes
// uploads on to newFile.
QJsonObject SimCloudDisk::saveOrUpdate(const QJsonObject &params)
{
    const QString flag = params.value("flag").toString();
    if (flag == QLatin1String("1"))
        return newFolder(params);
    if (flag == QLatin1String("2"))
        return update(params);
    return FakePlatform::errorReply(QStringLiteral("参数错误"));
}

// A file uploaded to the upload server and registered: it stays where the upload
// server keeps it, which the file host serves too.
QJsonObject SimCloudDisk::newFile(const QJsonObject &params)
{
    const QString time = now();
    // The paths are joined without adding a slash, so "/a.png" becomes "uds/upload/a.png". The
    // type is taken from the request here; only a later update derives it from the name.
    const QJsonObject file{{"nfrId", m_nextId++}, {"uiId", number(params, "uiId")},
                           {"nfrName", params.value("nfrName").toString()},
                           {"nfrType", number(params, "nfrType")}, {"nrfParentId", number(params, "nrfParentId")},
                           {"isGrant", number(params, "isGrant")}, {"nfrStatus", 1},
                           {"nfrDesc", params.value("nfrDesc").toString()},
                           {"nfrPrice", params.value("nfrPrice").toString().toDouble()},
                           {"nfrSize", number(params, "nfrSize")},
                           {"nfrFdfsPath", QStringLiteral("uds/upload") + params.value("nfrTempPath").toString()},
                           {"watchCount", 0}, {"downCount", 0},
                           {"createTime", time}, {"updateTime", time}};
    m_files << file;
    return FakePlatform::okReply(file);
}

QJsonObject SimCloudDisk::newFolder(const QJsonObject &params)
{
    const QString name = params.value("nfrName").toString();
    if (name.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("文件夹名称不能为空"));
    // A temporary path means that something was uploaded, so the request is for a file. The name
    // check above therefore covers files and folders alike.
    if (!params.value("nfrTempPath").toString().isEmpty())
        return newFile(params);
    const QString time = now();
    const QJsonObject folder{{"nfrId", m_nextId++}, {"uiId", number(params, "uiId")}, {"nfrName", name},
                             {"nfrType", ResourceFolder}, {"nrfParentId", number(params, "nrfParentId")},
                             {"isGrant", number(params, "isGrant")}, {"nfrStatus", 1}, {"nfrDesc", ""},
                             {"nfrPrice", 0}, {"nfrSize", 0}, {"nfrFdfsPath", ""},
                             {"createTime", time}, {"updateTime", time}};
    m_files << folder;
    return FakePlatform::okReply(folder);
}

// Price and description change only when they are sent, but the name is needed in every update,
// even one that is about the price.
QJsonObject SimCloudDisk::update(const QJsonObject &params)
{
    const int index = indexOf(number(params, "nfrId"));
    if (index < 0)
        return FakePlatform::errorReply(QStringLiteral("资源不存在"));
    QJsonObject &file = m_files[index];
    if (params.contains("nfrPrice")) {
        // One to five digits with at most two decimals: "12.50" passes, while "1.234", "-1" and an
        // empty text do not.
        static const QRegularExpression kPrice(QStringLiteral("^\\d{1,5}(\\.\\d{1,2})?$"));
        const QString price = params.value("nfrPrice").toString();
        if (!kPrice.match(price).hasMatch() || price.toDouble() > kMaxPriceYuan)
            return FakePlatform::errorReply(QStringLiteral("价格格式错误"));
        file.insert("nfrPrice", price.toDouble());
    }
    const QString name = params.value("nfrName").toString();
    if (name.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("名称不能为空"));
    file.insert("nfrName", name);
    // The platform types a file by its name, so a new suffix gives a new type.
    if (file.value("nfrType").toInt() != ResourceFolder && file.value("nfrType").toInt() != ResourcePlatformVideo)
        file.insert("nfrType", resourceTypeOfName(name));
    // Tests for the key and not for a text, so that an empty description can clear the old one.
    if (params.contains("nfrDesc"))
        file.insert("nfrDesc", params.value("nfrDesc").toString());
    file.insert("updateTime", now());
    return FakePlatform::okReply(file);
}

// Does two jobs by flag: "1" deletes and "2" sets isGrant. Unknown ids are passed over, and the
// reply names the ones that were handled, so it can be ok with an empty list.
QJsonObject SimCloudDisk::batchDeleteFile(const QJsonObject &params)
{
    const QList<int> ids = idList(params, "nfrIds");
    const QString flag = params.value("flag").toString();
    if (ids.isEmpty() || (flag != QLatin1String("1") && flag != QLatin1String("2")))
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    QStringList done;
    for (int id : ids) {
        // Looked up afresh for each id, because a deletion shifts the rows behind it. With file 6
        // inside folder 5, the ids "5,6" remove both at the first step; 6 is then not found and
        // the reply names only 5.
        const int index = indexOf(id);
        if (index < 0)
            continue;
        // Deleting a folder takes its contents along, while setting isGrant touches the named row
        // alone.
        if (flag == QLatin1String("1"))
            removeWithContents(id);
        else
            m_files[index].insert("isGrant", number(params, "isGrant"));
        done << QString::number(id);
    }
    return FakePlatform::okReply(QJsonObject{{"nfrIds", done.join(QLatin1Char(','))}});
}

QJsonObject SimCloudDisk::grantCloud(const QJsonObject &params)
{
    const int ciId = number(params, "ciId");
    // Any flag other than "1" withdraws the grant.
    const bool isGrant = params.value("flag").toString() == QLatin1String("1");
    QStringList done;
    for (int id : idList(params, "nfrIds")) {
        if (indexOf(id) < 0)
            continue;
        if (isGrant)
            m_grants.insert({id, ciId});
        else
            m_grants.remove({id, ciId});
        // Counts every existing file, even one whose grant was already as asked, so repeating a
        // request succeeds. The error below is for requests that name no existing file.
        done << QString::number(id);
    }
    if (done.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("没有可授权的资源"));
    return FakePlatform::okReply(QJsonObject{{"nfrIds", done.join(QLatin1Char(','))}, {"ciId", ciId}});
}

QJsonObject SimCloudDisk::batchMoveFile(const QJsonObject &params)
{
    const int target = number(params, "nfrId");
    // Target 0 is the top level, which has no row of its own and so must skip the folder check.
    if (target != 0 && file(target).value("nfrType").toInt() != ResourceFolder)
        return FakePlatform::errorReply(QStringLiteral("目标文件夹不存在"));
    QStringList done;
    for (int id : idList(params, "nfrIds")) {
        const int index = indexOf(id);
        // A folder moved into itself would become its own parent and could no longer be reached
        // from the top level.
        if (index < 0 || id == target)
            continue;
        // Only the parent id changes: the contents of a moved folder point at the folder and come
        // along untouched.
        m_files[index].insert("nrfParentId", target);
        done << QString::number(id);
    }
    return FakePlatform::okReply(QJsonObject{{"nfrId", target}, {"nfrIds", done.join(QLatin1Char(','))}});
}

// Returns a copy, empty for an unknown id. Changing it does not reach the disk; methods that write
// use indexOf and the list itself.
QJsonObject SimCloudDisk::file(int nfrId) const
{
    const int index = indexOf(nfrId);
    return index < 0 ? QJsonObject() : m_files.at(index);
}

// The row goes out as stored, without what rowFor adds for lists.
QJsonObject SimCloudDisk::findById(const QJsonObject &params) const
{
    const QJsonObject found = file(number(params, "nfrId"));
    if (found.isEmpty())
        return FakePlatform::errorReply(QStringLiteral("资源不存在"));
    return FakePlatform::okReply(found);
}

QJsonObject SimCloudDisk::updateOperateTimes(const QJsonObject &params)
{
    const int index = indexOf(number(params, "nfrId"));
    const QString flag = params.value("flag").toString();
    const int count = number(params, "number");
    if (index < 0)
        return FakePlatform::errorReply(QStringLiteral("资源不存在"));
    if ((flag != QLatin1String("1") && flag != QLatin1String("2")) || count < 1)
        return FakePlatform::errorReply(QStringLiteral("参数错误"));
    QJsonObject &row = m_files[index];
    const char *key = flag == QLatin1String("1") ? "watchCount" : "downCount";
    // Adds to the old value, so a number of 3 turns a watchCount of 4 into 7. A row without the
    // counter starts from 0.
    row.insert(key, row.value(key).toInt() + count);
    return FakePlatform::okReply(QJsonObject{{"nfrId", row.value("nfrId")},
                                             {"watchCount", row.value("watchCount").toInt()},
                                             {"downCount", row.value("downCount").toInt()}});
}

// The purchase shows up as noId in this user's later lists. The file itself is not looked up.
void SimCloudDisk::markBought(int uiId, int nfrId)
{
    m_orders.insert({uiId, nfrId});
}

bool SimCloudDisk::isBought(int uiId, int nfrId) const
{
    return m_orders.contains({uiId, nfrId});
}

bool SimCloudDisk::isGranted(int nfrId, int ciId) const
{
    return m_grants.contains({nfrId, ciId});
}

// The position holds only until a row is removed, so it must not be kept across a deletion.
int SimCloudDisk::indexOf(int nfrId) const
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).value("nfrId").toInt() == nfrId)
            return i;
    }
    return -1;
}

// Deletes from the bottom up: for folder 5 holding 6 and 7, those two go first with all they
// contain, then 5. Grants and purchases of the removed ids stay in their sets, and new files take
// their ids from a rising counter.
void SimCloudDisk::removeWithContents(int nfrId)
{
    // The ids are collected first because the recursive calls remove rows from the very list this
    // loop walks.
    QList<int> inside;
    for (const QJsonObject &file : m_files) {
        if (file.value("nrfParentId").toInt() == nfrId)
            inside << file.value("nfrId").toInt();
    }
    for (int id : inside)
        removeWithContents(id);
    // The position is looked up only now, since removing the contents may have shifted this row.
    const int index = indexOf(nfrId);
    if (index >= 0)
        m_files.removeAt(index);
}
