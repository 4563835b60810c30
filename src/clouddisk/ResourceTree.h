#pragma once

#include "clouddisk/ResourceNode.h"

#include <QString>

// The operations on the cloud-disk tree that the page, its rows and its dialogs share,
// and the small presentation helpers beside them. GUI thread only. None of them frees a
// node: the page's store owns every node and child list.

// The type of a file name by the text after its last "." (the whole name without one).
int resourceTypeOfName(const QString &fileName);
// Presentations, text documents and PDFs.
bool isDocumentName(const QString &fileName);

// Depth-first, pre-order; a node whose children were not listed is a leaf.
ResourceNode *findResourceNode(ResourceNode *root, int id);
// Puts the node under the node of root's subtree whose nfrId is the node's nrfParentId:
// -1 when there is none (nothing attached), else 0, also when that folder already held a
// child of the same nfrId (nothing changes then; the node's parent stays null). Sorted:
// folders first, then files, each newest first by updateTime; else appended.
int insertResourceNode(ResourceNode *root, ResourceNode *node, bool sorted);
// Takes the node out of the folder's loaded children and puts it back in sorted order.
void reinsertResourceNode(ResourceNode *folder, ResourceNode *node);
// Takes the node out of its folder's children; its parent and nrfParentId stay.
void detachResourceNode(ResourceNode *node);
// Into a loaded target folder; nothing for another target.
void moveResourceNode(ResourceNode *node, ResourceNode *target);
// False for itself, the folder that already holds it and any folder inside it.
bool canMoveResourceNode(const ResourceNode *node, const ResourceNode *target);
// Exact, case-sensitive; an unlisted folder holds no names.
bool isNameFreeInFolder(const ResourceNode *folder, const QString &name);

// At most one entry per course: a course already present keeps its old entry.
void addUniqueEntry(ResourceNode *node, int ciId, int uiId, const QString &transformStartName,
                    int transformCount);
TransformEntry *findEntryById(ResourceNode *node, int ciId);

// "512KB", "1.50MB", "1.00GB".
QString resourceSizeText(double sizeKb);
// A price as shown: "10元", "12.5元".
QString resourcePriceText(double priceYuan);
// The list picture and the large picture of the node's type.
QString resourceIconL(const ResourceNode *node);
QString resourceIconXL(const ResourceNode *node);
