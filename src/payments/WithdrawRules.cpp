/*
 * Pure functions over values, with no widget and no request: the withdrawal page asks them before
 * it sends an amount, an account or a picture request, and when it builds a date range or a table
 * row.
 */
#include "payments/WithdrawRules.h"

#include "core/Money.h"

#include <QUrl>

namespace WithdrawRules {

namespace {
// Far above any income; it only keeps the arithmetic of the check within bounds.
constexpr qint64 kMaxWithdrawFen = 100000000000LL;
constexpr int kAuditing = 1;
constexpr int kAudited = 2;
constexpr int kRefused = 3;
}

QString inputRefusal()
{
    return QStringLiteral("输入不符合规范，请重新输入！");
}

bool isAmountAccepted(const QString &typed)
{
    qint64 fen = 0;
    // Parsing alone is not enough: "0" can be read as a number but gives 0 fen.
    return Money::parseYuan(typed, kMaxWithdrawFen, &fen) && fen > 0;
}

bool isFilled(const QString &field)
{
    return !field.trimmed().isEmpty();
}

QDate rangeBegin(const QDate &today, int rangeId)
{
    const int months = rangeId == 1 ? 2 : rangeId == 2 ? 3 : 1;
    return today.addMonths(-months);
}

QString auditText(int auditStatus)
{
    switch (auditStatus) {
    case kAuditing:
        return QStringLiteral("审核中");
    case kAudited:
        return QStringLiteral("已审核");
    case kRefused:
        return QStringLiteral("已拒绝");
    default:
        return QString();
    }
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace WithdrawRules
