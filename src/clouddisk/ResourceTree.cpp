/*
 * Finds, inserts, moves and checks nodes of the cloud-disk tree, and makes the texts and picture
 * paths that show them. Two records have to agree: the folder's child list, and the child's own
 * parent pointer and nrfParentId. Insertion looks the folder up by nrfParentId, a move rewrites
 * both records, and detaching changes the list alone. A null child list marks a folder that was
 * not listed, so nothing is put into it and a search ends there.
 */
#include "clouddisk/ResourceTree.h"

#include "clouddisk/CloudDiskResource.h"
#include "core/Money.h"
#include "core/Singleton.h"

#include <QHash>

namespace {

constexpr double kKbPerMb = 1024;
constexpr double kKbPerGb = 1024 * 1024;

bool holdsChildWithId(const ResourceNode *folder, int id)
{
    if (!folder->children)
        return false;
    for (const ResourceNode *child : *folder->children) {
        if (child->nfrId == id)
            return true;
    }
    return false;
}

// Where a node goes among loaded siblings: folders first, then files, each group newest
// first; equal times keep arrival order.
int sortedPlace(const QList<ResourceNode *> &siblings, const ResourceNode *node)
{
    // The times compare as text, which is chronological because their format has a fixed width.
    // With folders of hours 09 and 05 followed by a file, a folder of hour 07 gets index 1, before
    // the older folder; one of hour 03 gets index 2, before the file.
    for (int i = 0; i < siblings.size(); ++i) {
        const ResourceNode *child = siblings.at(i);
        if (node->isFolder()) {
            if (!child->isFolder() || child->updateTime < node->updateTime)
                return i;
        } else if (!child->isFolder() && child->updateTime < node->updateTime) {
            return i;
        }
    }
    return siblings.size();
}

QString iconOf(const ResourceNode *node, const QString &size)
{
    static const QHash<int, QString> kNames{
        {ResourceFolder, "folder"}, {ResourcePresentation, "ppt"}, {ResourceText, "doc"},
        {ResourcePdf, "pdf"},       {ResourcePicture, "photo"},    {ResourceAudio, "audio"},
        {ResourceVideo, "video"},   {ResourcePlatformVideo, "video"}};
    // A null node and a type without an entry both get the "unsported" picture; that spelling is
    // part of the resource path.
    const QString name = kNames.value(node ? node->nfrType : ResourceUnknown, QStringLiteral("unsported"));
    return QStringLiteral(":/res/cloud_disk/icon_%1/%2.png").arg(size, name);
}

} // namespace

int resourceTypeOfName(const QString &fileName)
{
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name; "a.tar.GZ" gives "gz".
    const QString suffix = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    return Singleton<CloudDiskResource>::instance()->typeOfSuffix(suffix);
}

bool isDocumentName(const QString &fileName)
{
    const int type = resourceTypeOfName(fileName);
    return type == ResourcePresentation || type == ResourceText || type == ResourcePdf;
}

ResourceNode *findResourceNode(ResourceNode *root, int id)
{
    if (!root)
        return nullptr;
    // The node itself is tested before its children, so a search for 0 that starts at a view root
    // returns that root, which is how top-level nodes find their place.
    if (root->nfrId == id)
        return root;
    if (!root->children)
        return nullptr;
    for (ResourceNode *child : *root->children) {
        if (ResourceNode *found = findResourceNode(child, id))
            return found;
    }
    return nullptr;
}

int insertResourceNode(ResourceNode *root, ResourceNode *node, bool sorted)
{
    if (!node)
        return -1;
    ResourceNode *parent = findResourceNode(root, node->nrfParentId);
    // A folder that was never listed has no place to take the node.
    if (!parent || !parent->children)
        return -1;
    if (parent->isFolder() && holdsChildWithId(parent, node->nfrId))
        return 0;
    node->parent = parent;
    if (sorted)
        parent->children->insert(sortedPlace(*parent->children, node), node);
    else
        parent->children->append(node);
    return 0;
}

void reinsertResourceNode(ResourceNode *folder, ResourceNode *node)
{
    if (!folder || !node || !folder->children)
        return;
    // The place is looked up again from nrfParentId, so that must name this folder, and a new
    // updateTime must be set before the call. The node has to leave the list first, or its own id
    // would count as a duplicate.
    folder->children->removeOne(node);
    insertResourceNode(folder, node, true);
}

void detachResourceNode(ResourceNode *node)
{
    if (!node || !node->parent || !node->parent->isFolder() || !node->parent->children)
        return;
    node->parent->children->removeOne(node);
}

void moveResourceNode(ResourceNode *node, ResourceNode *target)
{
    if (!node || !target || !target->isFolder() || !target->children)
        return;
    if (node->parent && node->parent->children)
        node->parent->children->removeOne(node);
    // The node's own child list goes with it, so a whole subtree moves in one step. A target
    // inside that subtree would close a loop; canMoveResourceNode is the check for that.
    node->parent = target;
    node->nrfParentId = target->nfrId;
    if (!holdsChildWithId(target, node->nfrId))
        target->children->append(node);
}

bool canMoveResourceNode(const ResourceNode *node, const ResourceNode *target)
{
    if (!node || !target || node->nfrId == target->nfrId || target->nfrId == node->nrfParentId)
        return false;
    // Climbs from the target to the top. Moving folder 5 into folder 9, which lies in 7, which
    // lies in 5, meets 5 on the third step and is refused.
    for (const ResourceNode *up = target; up; up = up->parent) {
        if (up->nfrId == node->nfrId)
            return false;
    }
    return true;
}

bool isNameFreeInFolder(const ResourceNode *folder, const QString &name)
{
    if (!folder || !folder->children)
        return true;
    for (const ResourceNode *child : *folder->children) {
        if (child->nfrName == name)
            return false;
    }
    return true;
}

void addUniqueEntry(ResourceNode *node, int ciId, int uiId, const QString &transformStartName,
                    int transformCount)
{
    if (!node || findEntryById(node, ciId))
        return;
    node->transformEntries.append(TransformEntry{ciId, uiId, transformStartName, transformCount});
}

TransformEntry *findEntryById(ResourceNode *node, int ciId)
{
    if (!node)
        return nullptr;
    // The result points into the node's own vector, so it holds only until an entry is added or
    // removed.
    for (TransformEntry &entry : node->transformEntries) {
        if (entry.ciId == ciId)
            return &entry;
    }
    return nullptr;
}

QString resourceSizeText(double sizeKb)
{
    // The unit is chosen before rounding: 1536 gives "1.50MB" and 1048576 gives "1.00GB", while
    // 1048575, just under the limit, shows as "1024.00MB".
    if (sizeKb < kKbPerMb)
        return QStringLiteral("%1KB").arg(QString::number(sizeKb, 'g', 6));
    if (sizeKb < kKbPerGb)
        return QStringLiteral("%1MB").arg(QString::number(sizeKb / kKbPerMb, 'f', 2));
    return QStringLiteral("%1GB").arg(QString::number(sizeKb / kKbPerGb, 'f', 2));
}

QString resourcePriceText(double priceYuan)
{
    return QStringLiteral("%1元").arg(Money::amountText(priceYuan));
}

QString resourceIconL(const ResourceNode *node)
{
    return iconOf(node, QStringLiteral("L"));
}

QString resourceIconXL(const ResourceNode *node)
{
    return iconOf(node, QStringLiteral("XL"));
}
