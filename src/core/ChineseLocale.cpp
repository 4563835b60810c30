/*
 * Sets the default locale before it tries the translation, so the early return on a failed load
 * cannot skip it.
 */
#include "ChineseLocale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ChineseLocale::install(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // installTranslator() takes no ownership; the parent keeps the translator alive as long as the
    // application object.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        qWarning() << "ChineseLocale::install:no qtbase_zh_CN in" << folder;
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}
