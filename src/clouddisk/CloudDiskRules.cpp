/*
 * Decides whether a cloud disk operation or form input may go ahead, and words the refusal. Each
 * check tests its conditions in order and returns at the first that fails, so the user sees one
 * problem at a time; an empty text lets the caller go on. The folder, upload and edit checks share
 * the sensitive-word test and the search for a sibling of the same name. Nothing is kept between
 * calls: the page's state comes in as arguments.
 */
#include "clouddisk/CloudDiskRules.h"

#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "core/DataCenter.h"
#include "core/Money.h"

namespace {

constexpr int kMinFolderNameLength = 2;
// Operations and paging wait alike for the conversions of the page.
const QString kConvertingText = QStringLiteral("文件正在转换中，暂时无法进行翻页操作！");

bool hasSensitiveWord(const QString &text)
{
    // checkKeywords() answers true for text without a listed word, hence the negation.
    return !DataCenter::instance()->checkKeywords(text);
}

// What the upload and edit dialogs both ask of a description and a price, in order.
QString descriptionOrPriceProblem(const QString &description, const QString &price)
{
    if (description.trimmed().isEmpty())
        return QStringLiteral("请填写资源介绍");
    if (hasSensitiveWord(description))
        return QStringLiteral("资源介绍内容非法，请检查！");
    if (price.trimmed().isEmpty())
        return QStringLiteral("请填写上架价格");
    return QString();
}

} // namespace

// `guards` is a bit mask of the conditions that matter to the calling button: ClassStarted |
// NothingMarked is 1 | 4 = 5, so a running conversion does not refuse that button.
QString CloudDiskRules::operationRefusal(int guards, bool classStarted, int convertingCount, bool anyMarked)
{
    if ((guards & ClassStarted) && classStarted)
        return QStringLiteral("已开课不允许操作云盘！");
    if ((guards & Converting) && convertingCount != 0)
        return kConvertingText;
    if ((guards & NothingMarked) && !anyMarked)
        return QStringLiteral("请选择文件或文件夹!");
    return QString();
}

QString CloudDiskRules::pagingRefusal(int convertingCount)
{
    return convertingCount != 0 ? kConvertingText : QString();
}

QString CloudDiskRules::folderNameProblem(const ResourceNode *folder, const QString &typed, const QString &tooShortText,
                                          const QString &sensitiveText)
{
    const QString name = typed.trimmed();
    // Counted after trimming: " a " leaves one character and is too short.
    if (name.size() < kMinFolderNameLength)
        return tooShortText;
    if (!isNameFreeInFolder(folder, name))
        return QStringLiteral("存在重名的文件或者文件夹！");
    if (hasSensitiveWord(typed))
        return sensitiveText;
    return QString();
}

QString CloudDiskRules::uploadProblem(const ResourceNode *folder, const QString &fileName,
                                      const QString &description, const QString &price)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("请填写资源名称");
    if (hasSensitiveWord(fileName))
        return QStringLiteral("资源名称非法，请检查！");
    const QString problem = descriptionOrPriceProblem(description, price);
    if (!problem.isEmpty())
        return problem;
    if (!isNameFreeInFolder(folder, name))
        return QStringLiteral("存在重名的文件或者文件夹！");
    // The platform takes yuan with at most two decimals, 0 to 99999.
    if (!Money::parseYuan(price, kMaxPriceFen, nullptr))
        return QStringLiteral("资源价格范围0~99999，请重新设置！");
    return QString();
}

QString CloudDiskRules::editProblem(const ResourceNode *folder, const ResourceNode *file, const QString &typedName,
                                    const QString &extension, const QString &description, const QString &price)
{
    const QString name = (typedName + extension).trimmed();
    if (name.isEmpty())
        return QStringLiteral("请填写资源名称");
    // Only a changed name is searched for, since the file itself sits in the folder and would
    // clash with its own name. A null `file` skips the search.
    if (file && name != file->nfrName && !isNameFreeInFolder(folder, name))
        return QStringLiteral("存在重名的文件或者文件夹！");
    if (hasSensitiveWord(typedName + extension))
        return QStringLiteral("资源名称非法，请检查！");
    const QString problem = descriptionOrPriceProblem(description, price);
    if (!problem.isEmpty())
        return problem;
    // No amount is taken from the parse, only whether the price is valid up to kMaxPriceFen, 99999
    // * 100 = 9999900 fen.
    if (!Money::parseYuan(price, kMaxPriceFen, nullptr))
        return QStringLiteral("资源价格范围0~99999，请重新设置！");
    return QString();
}
