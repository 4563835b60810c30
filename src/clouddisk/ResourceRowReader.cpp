/*
 * Turns JSON rows of the cloud disk into nodes, and merges a save reply into a node that already
 * exists. Both go through read(), which fills a new node field by field with the small typed
 * getters, then works out the play address and the conversion entries. The address is built from
 * the file host and path or, for a platform video, picked out of JSON text held in the same path
 * field. applySaved() copies from such a temporary node, so a save reply is understood just as a
 * list row is.
 */
#include "clouddisk/ResourceRowReader.h"

#include "clouddisk/ResourceTree.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

QString text(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

int integer(const QJsonObject &row, const char *key)
{
    // A number sent as a string, such as "12", is of the wrong kind and gives 0, as does a number
    // with a fraction.
    return row.value(QLatin1String(key)).toInt();
}

double number(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toDouble();
}

QString playUrlOf(int type, const QString &fdfsPath, const QString &fdfsServer)
{
    if (type == ResourcePlatformVideo)
        return ResourceRowReader::platformVideoUrl(fdfsPath);
    // One arg() call fills in both parts, so a "%2" inside the server text is not taken for a
    // place marker.
    return QStringLiteral("http://%1/%2").arg(fdfsServer, fdfsPath);
}

void readTransformEntries(ResourceNode &node, const QJsonValue &list)
{
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject entry = value.toObject();
        // addUniqueEntry keeps the first entry of a course, so a ciId repeated in the list is
        // dropped.
        addUniqueEntry(&node, integer(entry, "ciId"), integer(entry, "uiId"),
                       text(entry, "transformStartName"), integer(entry, "transformCount"));
    }
}

} // namespace

std::unique_ptr<ResourceNode> ResourceRowReader::read(const QJsonObject &row, const QString &fdfsServer)
{
    auto node = std::make_unique<ResourceNode>();
    node->createTime = text(row, "createTime");
    node->updateTime = text(row, "updateTime");
    node->nfrId = integer(row, "nfrId");
    node->nfrName = text(row, "nfrName");
    node->nfrType = integer(row, "nfrType");
    node->nrfParentId = integer(row, "nrfParentId");
    node->isGrant = integer(row, "isGrant");
    node->nfrStatus = integer(row, "nfrStatus");
    node->nfrDesc = text(row, "nfrDesc");
    node->nfrPrice = number(row, "nfrPrice");
    node->nfrSize = number(row, "nfrSize");
    node->watchCount = integer(row, "watchCount");
    node->downCount = integer(row, "downCount");
    // The platform sends "noId" only on rows the viewer holds an order for.
    node->bought = row.contains(QLatin1String("noId"));
    node->playUrl = playUrlOf(node->nfrType, text(row, "nfrFdfsPath"), fdfsServer);
    readTransformEntries(*node, row.value(QLatin1String("sthList")));
    return node;
}

QString ResourceRowReader::platformVideoUrl(const QString &playInfoJson)
{
    // Text that does not parse gives an empty object at each step, so the loop below finds nothing
    // and the result is empty.
    const QJsonObject playInfoList =
        QJsonDocument::fromJson(playInfoJson.toUtf8()).object().value(QLatin1String("PlayInfoList")).toObject();
    QHash<QString, QString> urlByDefinition;
    for (const QJsonValue &value : playInfoList.value(QLatin1String("PlayInfo")).toArray()) {
        const QJsonObject info = value.toObject();
        const QString definition = text(info, "Definition");
        // The player opens a platform video over the web only: an address of this
        // machine ("file:...", a bare path) is passed over as no address.
        const QString scheme = QUrl(text(info, "PlayURL")).scheme().toLower();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && text(info, "Format") == QLatin1String("mp4")
            && (definition == QLatin1String("OD") || definition == QLatin1String("LD")
                || definition == QLatin1String("FD")))
            urlByDefinition.insert(definition, text(info, "PlayURL"));
    }
    // The order of this list is the preference: with "FD" and "LD" present, "LD" is returned.
    for (const char *definition : {"OD", "LD", "FD"}) {
        const auto found = urlByDefinition.constFind(QLatin1String(definition));
        if (found != urlByDefinition.constEnd())
            return found->section(QLatin1Char('?'), 0, 0);
    }
    return QString();
}

void ResourceRowReader::applySaved(ResourceNode &node, const QJsonObject &body, const QString &fdfsServer)
{
    // A field the reply leaves out arrives here as its default and overwrites the node's value, so
    // a reply must carry each field copied below.
    const std::unique_ptr<ResourceNode> saved = read(body, fdfsServer);
    node.createTime = saved->createTime;
    node.updateTime = saved->updateTime;
    node.nfrName = saved->nfrName;
    node.nfrDesc = saved->nfrDesc;
    node.nfrId = saved->nfrId;
    node.nfrType = saved->nfrType;
    node.nrfParentId = saved->nrfParentId;
    node.isGrant = saved->isGrant;
    node.nfrStatus = saved->nfrStatus;
    node.nfrPrice = saved->nfrPrice;
    node.nfrSize = saved->nfrSize;
    node.playUrl = saved->playUrl;
}
