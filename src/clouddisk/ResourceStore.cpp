/*
 * Keeps nodes and child lists in two vectors of owning pointers and hands out plain pointers to
 * them. Each object has its own allocation, so those pointers stay valid while the vectors grow.
 */
#include "clouddisk/ResourceStore.h"

#include "clouddisk/ResourceTree.h"

ResourceStore::ResourceStore() = default;
ResourceStore::~ResourceStore() = default;

ResourceNode *ResourceStore::newFolder(const QString &name, int id, int parentId)
{
    auto folder = std::make_unique<ResourceNode>();
    folder->nfrName = name;
    folder->nfrId = id;
    folder->nrfParentId = parentId;
    folder->nfrType = ResourceFolder;
    return adopt(std::move(folder));
}

void ResourceStore::markLoaded(ResourceNode *folder)
{
    if (!folder || folder->children)
        return;
    m_childLists.push_back(std::make_unique<QList<ResourceNode *>>());
    folder->children = m_childLists.back().get();
}

ResourceNode *ResourceStore::insert(ResourceNode *root, std::unique_ptr<ResourceNode> node, bool sorted)
{
    // insertResourceNode returns 0 for a duplicate id too, but leaves the parent null; the node
    // must therefore come in without a parent for this test to tell.
    if (!node || insertResourceNode(root, node.get(), sorted) != 0 || !node->parent)
        return nullptr;
    return adopt(std::move(node));
}

ResourceNode *ResourceStore::adopt(std::unique_ptr<ResourceNode> node)
{
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}
