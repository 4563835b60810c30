#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVector>

// Value of `nfrType`.
enum ResourceType {
    ResourceUnknown = 0,     // a suffix that is not in the table
    ResourceFolder = 1,
    ResourcePresentation = 2,
    ResourceText = 3,
    ResourcePdf = 4,
    ResourcePicture = 5,
    ResourceOtherFile = 6,   // no suffix maps to it; bought, counted and saved like a document
    ResourceAudio = 7,
    ResourceVideo = 8,
    ResourcePlatformVideo = 9,
};

// A document converted into pages for one course.
struct TransformEntry
{
    int ciId = 0;
    int uiId = 0;
    QString transformStartName;
    int transformCount = 0;
};

// One file or folder of the cloud disk as listed. Every node belongs to the store of the
// page that listed it (ResourceStore) and lives as long as that page; rows, dialogs and
// players hold plain pointers and never free one. A copy shares `children`.
struct ResourceNode
{
    QString createTime;
    QString updateTime;    // "yyyy-MM-dd hh:mm:ss"; the order key of sorted insertion
    int nfrId = 0;         // 0 for the view roots, -1 for the tree root
    QString nfrName;
    QString nfrDesc;
    int nfrType = ResourceUnknown;
    double nfrPrice = 0;   // yuan, 0 = free
    double nfrSize = 0;    // KB
    int nrfParentId = 0;   // 0 = top level of a view; -1 for the view roots
    int isGrant = 0;       // 1 = listed for sale
    int nfrStatus = 0;
    QString playUrl;
    int watchCount = 0;
    int downCount = 0;
    bool bought = false;
    QVector<TransformEntry> transformEntries;
    // Null while the folder was not listed; a list, also an empty one, means loaded.
    // The list belongs to the page's store, as the nodes do.
    QList<ResourceNode *> *children = nullptr;
    ResourceNode *parent = nullptr;

    bool isFolder() const { return nfrType == ResourceFolder; }
    bool isLoaded() const { return children != nullptr; }
};

// One course of the authorised-resources view: its id, name and view root.
struct CourseRootItem
{
    int ciId = 0;
    QString ciName;
    ResourceNode *root = nullptr;
};

Q_DECLARE_METATYPE(ResourceNode)
Q_DECLARE_METATYPE(ResourceNode *)

// Registers ResourceNode (also as "ResourceNode&") and ResourceNode* for queued signals.
void registerResourceNodeMetaType();
