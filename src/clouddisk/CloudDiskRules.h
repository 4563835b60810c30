#pragma once

#include <QString>

struct ResourceNode;

// The checks the cloud-disk page and its dialogs make before they send anything. Each
// returns the text to show, or an empty text when the check passes.
class CloudDiskRules
{
public:
    // What an operation button checks first, in this order.
    enum Guard {
        ClassStarted = 1,    // no operation on the disk while the class runs
        Converting = 2,      // a row converts a document
        NothingMarked = 4,   // no row of the page carries a check mark
    };
    static QString operationRefusal(int guards, bool classStarted, int convertingCount, bool anyMarked);
    // The paging buttons wait for conversions as well.
    static QString pagingRefusal(int convertingCount);

    // A folder name typed for a new folder in `folder`, or for renaming a folder held by
    // `folder`: at least two characters without the blanks around it, no sibling of
    // that exact name, no sensitive word. The page and the rename dialog word the first
    // and the last refusal each their own way.
    static QString folderNameProblem(const ResourceNode *folder, const QString &typed, const QString &tooShortText,
                                     const QString &sensitiveText);

    // The edit dialog's fields: a name (the typed part and the extension, so the
    // extension alone names a file), a description, and a price that the platform takes
    // (a number 0 to 99999 with at most two decimals).
    // The upload dialog's fields once a file is uploaded, in the order the dialog asks:
    // name, description, price given, a free name in `folder`, a price the platform takes.
    static QString uploadProblem(const ResourceNode *folder, const QString &fileName, const QString &description,
                                 const QString &price);
    static QString editProblem(const ResourceNode *folder, const ResourceNode *file, const QString &typedName,
                               const QString &extension, const QString &description, const QString &price);

    // What a failed query of the user's balance shows (the platform's wording).
    static QString balanceFailureText() { return QStringLiteral("网络异常，获取用户列表失败！"); }

    static constexpr qint64 kMaxPriceFen = 99999 * 100;
};
