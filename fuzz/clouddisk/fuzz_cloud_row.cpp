#include "clouddisk/ResourceRowReader.h"
#include "clouddisk/ResourceStore.h"
#include "clouddisk/ResourceTree.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// The input is a whole list reply. Its rows go into a two-level tree as the page puts
// them (unsorted) and once more sorted, which exercises the reader, the play address of
// platform videos, the conversions list and the tree operations on outside values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)))
                                .object().value("body").toObject().value("rows").toArray();
    ResourceStore store;
    ResourceNode *root = store.newFolder("root", -1, -1);
    store.markLoaded(root);
    ResourceNode *view = store.newFolder("view", 0, -1);
    insertResourceNode(root, view, false);
    store.markLoaded(view);
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (ResourceNode *node = store.insert(view, ResourceRowReader::read(row, "127.0.0.1"), false)) {
            if (node->isFolder())
                store.markLoaded(node);
            resourceSizeText(node->nfrSize);
            resourcePriceText(node->nfrPrice);
            resourceTypeOfName(node->nfrName);
            canMoveResourceNode(node, view);
        }
        store.insert(view, ResourceRowReader::read(row, "127.0.0.1"), true);
    }
    if (view->children && !view->children->isEmpty())
        reinsertResourceNode(view, view->children->first());
    return 0;
}
