#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

class FakePlatform;
class SimDataSet;

// The cloud disk of the file service (path fms, service fileResource): listing in every
// form the client asks for (own, for sale, folders, authorised to a course), new folders,
// edits and renames, delete, sale, authorisation and move, over the seed's "cloudDisk"
// (its "files", "grants" to courses, "orders" of buyers and "transforms" of documents).
// A platform video (type 9) lists its addresses in its "nfrFdfsPath" JSON; the seed
// writes "{fdfs_server}" where the file host's address goes. Changes live as long as
// this object.
class SimCloudDisk
{
public:
    explicit SimCloudDisk(const SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);
    // Stores a small real file for every seeded file at "/<nfrFdfsPath>" of the platform,
    // the address the login reply's "fdfs_server" leads to: a PDF, a PNG, and, when the
    // ffmpeg tool is at hand, audio and video clips. Each file's size is then the size of
    // what is served.
    void storeSampleFiles(FakePlatform &platform);
    // The user's count of resources for sale (`cloudNum`, queryCloudNum): the rows of his
    // sale list, the folders and files at its top.
    QJsonObject queryCloudNum(const QJsonObject &params) const;

    QJsonObject queryCloudList(const QJsonObject &params) const;
    QJsonObject saveOrUpdate(const QJsonObject &params);
    QJsonObject batchDeleteFile(const QJsonObject &params);
    QJsonObject grantCloud(const QJsonObject &params);
    QJsonObject batchMoveFile(const QJsonObject &params);
    // The conversion server named by the data set's "convert_server" ("host:port").
    QJsonObject getFcsServer() const;
    // A converted document's record: its pages for a course (transform/saveOrUpdate).
    QJsonObject saveTransform(const QJsonObject &params);

    // One file's row with its owner `uiId` (findById).
    QJsonObject findById(const QJsonObject &params) const;
    // Counts `number` views (flag "1") or downloads (flag "2") of a file.
    QJsonObject updateOperateTimes(const QJsonObject &params);

    // The file's row as stored; empty when there is none.
    QJsonObject file(int nfrId) const;
    bool isGranted(int nfrId, int ciId) const;
    // The buyer owns the file from now on: its rows carry `noId` for them.
    void markBought(int uiId, int nfrId);
    bool isBought(int uiId, int nfrId) const;

private:
    struct Transform
    {
        int nfrId;
        QJsonObject entry;
    };

    bool matchesList(const QJsonObject &file, const QJsonObject &params) const;
    QJsonObject rowFor(const QJsonObject &file, const QJsonObject &params) const;
    QJsonObject newFolder(const QJsonObject &params);
    QJsonObject newFile(const QJsonObject &params);
    QJsonObject update(const QJsonObject &params);
    int indexOf(int nfrId) const;
    void removeWithContents(int nfrId);

    const SimDataSet &m_data;
    QList<QJsonObject> m_files;
    QSet<QPair<int, int>> m_grants;   // (nfrId, ciId)
    QSet<QPair<int, int>> m_orders;   // (buyer uiId, nfrId)
    QList<Transform> m_transforms;
    int m_nextId = 1;
};
