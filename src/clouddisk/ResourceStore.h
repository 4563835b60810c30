#pragma once

#include "clouddisk/ResourceNode.h"

#include <QString>

#include <memory>
#include <vector>

// Owns every node and child list of one cloud-disk page, and frees them with the page.
// A node that leaves the tree (detached, or dropped with its folder's children on a
// refresh) stays valid until then, so late replies, rows and dialogs that still point
// at it never meet freed memory; the cost is the memory of what was listed in one
// session of the page. GUI thread only.
class ResourceStore
{
public:
    ResourceStore();
    ResourceStore(const ResourceStore &) = delete;
    ResourceStore &operator=(const ResourceStore &) = delete;
    ~ResourceStore();

    // A folder that is not loaded, named `name`, with nfrId and nrfParentId.
    ResourceNode *newFolder(const QString &name, int id, int parentId);
    // Gives the folder an empty child list when it has none: it counts as loaded.
    void markLoaded(ResourceNode *folder);
    // Keeps the node when insertResourceNode attached it under root's subtree and
    // returns it; else frees it (no parent, or its folder already held that id) and
    // returns null.
    ResourceNode *insert(ResourceNode *root, std::unique_ptr<ResourceNode> node, bool sorted);
    // Keeps a node that is attached otherwise, or is a root.
    ResourceNode *adopt(std::unique_ptr<ResourceNode> node);

private:
    std::vector<std::unique_ptr<ResourceNode>> m_nodes;
    std::vector<std::unique_ptr<QList<ResourceNode *>>> m_childLists;
};
