#pragma once

class QCoreApplication;

// The product speaks Chinese whatever the desktop's language: dates, weekday names and
// Qt's own dialogs and buttons (file dialogs, standard buttons, context menus). Shared by
// the client, the updater and the file picker, each of which calls it once, right after
// making its application object.
class ChineseLocale
{
public:
    // Makes Chinese (China) the default locale and installs Qt's Chinese translation
    // ("qtbase_zh_CN" from Qt's translations folder) into app, which owns it. Returns
    // false when the translation cannot be loaded; the locale is set either way, and Qt's
    // texts then stay in English.
    static bool install(QCoreApplication &app);
};
