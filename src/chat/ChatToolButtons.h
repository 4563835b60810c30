#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The picture buttons of the chat views' tool rows: a border image with a hover picture
// named with "_hover" before ".png".
namespace ChatToolButtons {

// folder: a resource folder ending in "/", as ":/res/home_page/chat/".
QString pictureStyle(const QString &folder, const QString &normal, const QString &hover);
// A 20 × 20 button of `base`.png and `base`_hover.png in the folder.
QPushButton *make(const QString &name, const QString &folder, const QString &base, const QString &tip, QWidget *parent);
// The one-day view's button in and out of that view.
void setAccurateLook(QPushButton *button, bool isOn);

} // namespace ChatToolButtons
