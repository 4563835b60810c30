#pragma once

#include "clouddisk/ResourceNode.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// Turns one row of a cloud-disk list reply (or the body of a save reply) into a node:
// the one reader for the page and every dialog. Missing keys and values of the wrong
// kind give the field's default. The node comes without parent and without children.
class ResourceRowReader
{
public:
    // `fdfsServer` is the host of stored files, put before "nfrFdfsPath"; a platform
    // video (type 9) plays from the address its "nfrFdfsPath" JSON lists instead.
    static std::unique_ptr<ResourceNode> read(const QJsonObject &row, const QString &fdfsServer);

    // The address a platform video plays from: its mp4 address of the best definition
    // ("OD", then "LD", then "FD") without its query part; empty when there is none.
    static QString platformVideoUrl(const QString &playInfoJson);

    // Overwrites what a save reply says of a file; view and download counts, purchase,
    // conversions and place in the tree stay.
    static void applySaved(ResourceNode &node, const QJsonObject &body, const QString &fdfsServer);
};
