/*
 * Creates small picture buttons and switches one of them between two looks. All pictures are set
 * through style sheets made by pictureStyle, so a new look replaces the whole sheet.
 */
#include "ChatToolButtons.h"

#include <QPushButton>

namespace ChatToolButtons {

QString pictureStyle(const QString &folder, const QString &normal, const QString &hover)
{
    // The three texts are filled in together, so a percent sign in a file name is not taken for a
    // place marker.
    return QStringLiteral("QPushButton{border-image: url(%1%2);}QPushButton:hover{border-image: url(%1%3);}")
        .arg(folder, normal, hover);
}

QPushButton *make(const QString &name, const QString &folder, const QString &base, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(pictureStyle(folder, base + QStringLiteral(".png"), base + QStringLiteral("_hover.png")));
    return button;
}

void setAccurateLook(QPushButton *button, bool isOn)
{
    const QString folder = QStringLiteral(":/res/home_page/chat/");
    // The pictures are named in full because search_msg.png goes with search_hover.png, which the
    // naming by base in make would not give.
    button->setStyleSheet(isOn ? pictureStyle(folder, QStringLiteral("exit_search.png"), QStringLiteral("exit_search_hover.png"))
                               : pictureStyle(folder, QStringLiteral("search_msg.png"), QStringLiteral("search_hover.png")));
    button->setToolTip(isOn ? QStringLiteral("退出精准查看") : QStringLiteral("精准查看"));
}

} // namespace ChatToolButtons
