#pragma once

#include <QJsonObject>

class FakePlatform;
class SimCloudDisk;
class SimPayments;

// What money the cloud disk's files move: buying another user's file for sale (mbs
// orders/saveOrUpdateResource: by balance at once, or an open order paid by QR code,
// after which the buyer's rows carry `noId`), and the played seconds of a file billed to
// its owner (aas organization/chargingPoint: one fen for every started minute; a balance
// that cannot pay is refused with "用户余额不足！").
class SimResourceSales
{
public:
    SimResourceSales(SimCloudDisk &disk, SimPayments &payments);

    // Adds the routes; this object must outlive the platform.
    void install(FakePlatform &platform);

    QJsonObject buyResource(const QJsonObject &params);
    QJsonObject chargePlayback(const QJsonObject &params);

    // What one started minute of playing costs the owner, in fen.
    static constexpr qint64 kFenPerMinute = 1;

private:
    SimCloudDisk &m_disk;
    SimPayments &m_payments;
};
