/*
 * Turns recording and broadcast data into checks, texts and addresses, each computed from its
 * arguments alone. describeProblem checks a description and problemText words its answer.
 * uploadText and nameFromPushAddress share withoutCommas, since a comma inside a value would start
 * a new field at the centre. sharePage encodes its values before joining them, so the "&" signs
 * between them remain the only separators.
 */
#include "classroom/RecordingRules.h"

#include "core/Money.h"

#include "center_media.h"

#include <QStringList>

namespace {

QString withoutCommas(QString text)
{
    return text.replace(QLatin1Char(','), QStringLiteral("，"));
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

RecordingRules::DescribeProblem RecordingRules::describeProblem(const QString &describe)
{
    if (describe.size() < kDescribeMinLength)
        return DescribeProblem::TooShort;
    // Both limits are inclusive: 10 and 100 units pass, 9 and 101 do not. Spaces count too.
    if (describe.size() > kDescribeMaxLength)
        return DescribeProblem::TooLong;
    return DescribeProblem::None;
}

QString RecordingRules::problemText(DescribeProblem problem)
{
    switch (problem) {
    case DescribeProblem::TooShort:
        return QStringLiteral("内容过短！");
    case DescribeProblem::TooLong:
        return QStringLiteral("内容过长！");
    case DescribeProblem::None:
        break;
    }
    return QString();
}

QString RecordingRules::uploadText(const QString &name, const QString &describe, double price, int userId,
                                   int folderId, int lessonId)
{
    return QStringLiteral("nfrName=%1,nfrDesc=%2,nfrPrice=%3,uiId=%4,nrfParentId=%5,cpiId=%6")
        .arg(withoutCommas(name), withoutCommas(describe), Money::amountText(price))
        .arg(userId)
        .arg(folderId)
        .arg(lessonId);
}

QString RecordingRules::defaultName(int roomId, const QDateTime &now)
{
    return QStringLiteral("%1_%2").arg(roomId).arg(now.toSecsSinceEpoch());
}

QString RecordingRules::nameFromPushAddress(const QString &pushAddress)
{
    const QString path = pushAddress.section(QLatin1Char('?'), 0, 0);
    return withoutCommas(path.section(QLatin1Char('/'), -1));
}

bool RecordingRules::isWorthStoring(const QDateTime &recordStart, const QDateTime &now)
{
    // A clock set back makes secsTo negative and an invalid now makes it 0, so neither is stored.
    return recordStart.isValid() && recordStart.secsTo(now) >= kShortestStoredSeconds;
}

QUrl RecordingRules::purchasePage(const QString &webHost, int schoolId, int userId)
{
    QString address = QStringLiteral("http://%1/page/serverOrder.html?niId=%2&uiId=%3").arg(webHost).arg(schoolId).arg(userId);
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl(address);
}

QUrl RecordingRules::sharePage(const QString &shareHost, const Share &share)
{
    // The suffix is encoded along with the address, so its "?" and "=" arrive as %3F and %3D
    // inside the url value.
    const QStringList query{
        QStringLiteral("url=") + encoded(share.watchAddress + QStringLiteral("?sharesource=qzone")),
        QStringLiteral("title=") + encoded(share.courseName),
        QStringLiteral("pics=") + encoded(share.coverUrl),
        QStringLiteral("summary=") + encoded(share.summary),
    };
    // The values are already encoded; fromEncoded keeps their escapes instead of encoding each "%"
    // again.
    return QUrl::fromEncoded(
        QStringLiteral("http://%1/widget/shareqq/index.html?%2").arg(shareHost, query.join(QLatin1Char('&'))).toLatin1(),
        QUrl::StrictMode);
}

QString RecordingRules::statusText(int status)
{
    switch (status) {
    case RECORD_MSG_CONNECTED: return QString();
    case RECORD_MSG_STORED: return QStringLiteral("录像上传成功！");
    case RECORD_MSG_RECORD_FAILED: return QStringLiteral("录制失败！");
    case RECORD_MSG_UPLOAD_REFUSED: return QStringLiteral("录像上传失败！");
    case RECORD_MSG_NO_MICROPHONE: return QStringLiteral("没有检查到麦克风，无法录制！");
    // A status without a case of its own is told as trouble with the centre, so a new kind of
    // failure needs its own line.
    default: return QStringLiteral("录播中心连接异常！");
    }
}
