/*
 * Turns what a day holds into a button style sheet. ofMark() maps the day's sum to a look, and
 * styleSheet() uses that look as a row number in a table of colours and picture suffixes. Blank
 * never comes from ofMark(); a caller has to pass it itself.
 */
#include "courses/CourseDayStyle.h"

namespace CourseDayStyle {

Look ofMark(int mark)
{
    switch (mark) {
    case 0: return Plain;
    case 1: return Student;
    case 2: return Teacher;
    // A student date and a teacher date give 1 + 2 = 3, which lands here.
    default: return Both;
    }
}

QString styleSheet(Look look)
{
    struct Pictures
    {
        const char *colour;
        const char *mark;          // the pictures' suffix: 黄 yellow, 红 red
        const char *checkedColour;
    };
    // Indexed by Look, so the rows must keep the order of the enum.
    static const Pictures kLooks[] = {
        {"rgb(55,55,55)", "", "rgb(55,55,55)"},
        {"#666666", "", "#ffffff"},
        {"rgb(55,55,55)", "黄", "#ffffff"},
        {"rgb(55,55,55)", "红", "#ffffff"},
        {"#666666", "红黄", "#ffffff"},
    };
    const Pictures &pictures = kLooks[look];
    const QString folder = QStringLiteral(":/res/home_page/course_calendar/");
    // The suffixes are not Latin-1, so they are decoded as UTF-8, unlike the colours.
    const QString mark = QString::fromUtf8(pictures.mark);
    // Teacher gives 白红.png normally, 淡红.png under the mouse and 圆红.png when checked.
    return QStringLiteral("QPushButton{font:14px \"黑体\";color:%1;border:none;border-image:url(%2);}"
                          "QPushButton:hover{border-image:url(%3);}"
                          "QPushButton:checked{color:%4;border-image:url(%5);}")
        .arg(QLatin1String(pictures.colour), folder + QStringLiteral("白") + mark + ".png",
             folder + QStringLiteral("淡") + mark + ".png", QLatin1String(pictures.checkedColour),
             folder + QStringLiteral("圆") + mark + ".png");
}

} // namespace CourseDayStyle
