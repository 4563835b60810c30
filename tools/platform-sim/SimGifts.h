#pragma once

#include <QJsonArray>
#include <QJsonObject>

class FakePlatform;
class SimDataSet;
class SimPayments;

// Gifts on the simulator (mbs giftInfo): seven gifts with pictures on the upload server,
// and giving them, which takes price × number from the giver's balance and pays it to
// the receiver with an income record; refused when the balance is short, the number is
// no whole number above 0 or the receiver is unknown.
class SimGifts
{
public:
    SimGifts(SimDataSet &data, SimPayments &payments);

    // Adds the routes and stores the pictures; this object must outlive the platform.
    void install(FakePlatform &platform);

    QJsonObject queryGiftList(const QJsonObject &params) const;
    QJsonObject sendGift(const QJsonObject &params);

    // The gifts given, oldest first: sgiId, uiId, receiveUid, number.
    const QJsonArray &given() const { return m_given; }

private:
    QJsonObject gift(int sgiId) const;

    SimDataSet &m_data;
    SimPayments &m_payments;
    QJsonArray m_gifts;
    QJsonArray m_given;
};
