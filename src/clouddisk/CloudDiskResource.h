#pragma once

#include <QMap>
#include <QString>

// The table from lower-case file-name suffix to ResourceType, held process-wide as
// Singleton<CloudDiskResource>.
class CloudDiskResource
{
public:
    CloudDiskResource();

    // The type of a lower-case suffix; 0 when the table does not hold it.
    int typeOfSuffix(const QString &suffix) const { return m_typeBySuffix.value(suffix, 0); }

private:
    QMap<QString, int> m_typeBySuffix;
};
