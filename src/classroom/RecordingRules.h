#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The rules of the classroom's recording and live broadcast: what a description must
// hold, the text that describes a finished recording to the recording centre, the
// recording's name, which recordings are worth storing, and the web addresses the
// broadcast opens. Pure; any thread.
class RecordingRules
{
public:
    // A description holds 10 to 100 UTF-16 units.
    static constexpr int kDescribeMinLength = 10;
    static constexpr int kDescribeMaxLength = 100;
    // A recording shorter than this is not stored: nobody replays a few seconds.
    static constexpr qint64 kShortestStoredSeconds = 60;

    enum class DescribeProblem { None, TooShort, TooLong };
    static DescribeProblem describeProblem(const QString &describe);
    // "内容过短！", "内容过长！"; empty for None.
    static QString problemText(DescribeProblem problem);

    // "nfrName=…,nfrDesc=…,nfrPrice=…,uiId=…,nrfParentId=…,cpiId=…". The centre splits
    // the text at ",", so every "," of the name and the description becomes "，"; the
    // price (yuan, two decimals as the form takes it) goes with all its fen (12.5, 0,
    // 12345.67).
    static QString uploadText(const QString &name, const QString &describe, double price, int userId,
                              int folderId, int lessonId);

    // "<room>_<seconds since 1970 UTC>".
    static QString defaultName(int roomId, const QDateTime &now);
    // The stream's name in a push address: the last "/" part before the first "?"
    // ("rtmp://h/app/abc?k=v" is "abc"), with "，" for ","; empty when there is none.
    static QString nameFromPushAddress(const QString &pushAddress);

    // What the user is told of a status of the centre object: its connection, a stored
    // recording, or what failed ("录播中心连接异常！" for the centre and its connection
    // only). Empty for the connected status, which has a text of its own.
    static QString statusText(int status);

    // Only a recording that started, and ran at least a minute until `now`, is stored;
    // `recordStart` is invalid while none started.
    static bool isWorthStoring(const QDateTime &recordStart, const QDateTime &now);

    // The platform's purchase page of the live function on `webHost`:
    // "http://<host>/page/serverOrder.html?niId=…&uiId=…", every "\" made "/".
    static QUrl purchasePage(const QString &webHost, int schoolId, int userId);

    struct Share
    {
        QString watchAddress;
        QString courseName;
        QString coverUrl;  // the course cover on the platform's upload server
        QString summary;
    };
    // The share page of the QQ share service on `shareHost`, each query value
    // percent-encoded so that a course name or an address with "&" or "#" stays one value.
    static QUrl sharePage(const QString &shareHost, const Share &share);
};
