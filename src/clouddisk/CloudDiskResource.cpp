/*
 * Maps file-name suffixes to resource types in one map: the initializer list fills it first, then
 * two comma-separated lists add to it, and typeOfSuffix() only reads it afterwards.
 */
#include "clouddisk/CloudDiskResource.h"

#include "clouddisk/ResourceNode.h"

#include <QStringList>

CloudDiskResource::CloudDiskResource()
    : m_typeBySuffix{{"folder", ResourceFolder}, {"ppt", ResourcePresentation},
                     {"pptx", ResourcePresentation}, {"doc", ResourceText}, {"docx", ResourceText},
                     {"pdf", ResourcePdf}, {"jpg", ResourcePicture}, {"jpeg", ResourcePicture},
                     {"bmp", ResourcePicture}, {"png", ResourcePicture}, {"mp3", ResourceAudio},
                     {"mp4", ResourceVideo}}
{
    // insert() replaces an existing key, so mp3 and mp4, listed twice, keep one entry with the
    // same type.
    const auto mapAll = [this](const QString &suffixes, int type) {
        for (const QString &suffix : suffixes.split(QLatin1Char(',')))
            m_typeBySuffix.insert(suffix, type);
    };
    mapAll(QStringLiteral("mp4,avi,3gp,rmvb,wmv,mkv,mpg,vob,mov,flv"), ResourceVideo);
    mapAll(QStringLiteral("cda,wav,mp3,wma,ra,midi,ogg,ape,flac,aac"), ResourceAudio);
}
