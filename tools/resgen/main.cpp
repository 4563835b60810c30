// Draws every built-in picture of the client into the given res/ folder.
#include "BoardPictures.h"
#include "ChatPictures.h"
#include "ChatToolPictures.h"
#include "ClassroomPictures.h"
#include "CoursePictures.h"
#include "FriendPictures.h"
#include "Illustrations.h"
#include "PaymentPictures.h"
#include "WalletPictures.h"
#include "PlayerPictures.h"
#include "ShadowPictures.h"
#include "ToolPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <cstdio>

// An icon file holding one PNG picture, the form every current system reads.
static bool writeIcon(const QString &path, const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoding comes before the file is opened, so a failure here leaves an icon already at `path`
    // untouched.
    if (!image.save(&buffer, "PNG"))
        return false;
    // A 6 byte file header and one 16 byte directory entry; the zero fill also sets the fields not
    // written below.
    QByteArray icon(6 + 16, '\0');
    // The parameter type fixes how many bytes are written: a plain int would put four bytes and
    // run into the next field.
    auto put16 = [&icon](int at, quint16 value) { qToLittleEndian(value, icon.data() + at); };
    auto put32 = [&icon](int at, quint32 value) { qToLittleEndian(value, icon.data() + at); };
    put16(2, 1);                                   // type: icon
    put16(4, 1);                                   // one picture
    // One byte cannot hold 256, so the format uses 0 for it; a width of 64 is stored as 64.
    icon[6] = char(image.width() >= 256 ? 0 : image.width());
    icon[7] = char(image.height() >= 256 ? 0 : image.height());
    put16(10, 1);                                  // colour planes
    put16(12, 32);                                 // bits per pixel
    put32(14, quint32(png.size()));
    put32(18, 6 + 16);                             // where the picture starts
    QFile file(path);
    // A short write counts as a failure too, not just a file that will not open.
    return file.open(QIODevice::WriteOnly) && file.write(icon + png) == icon.size() + png.size();
}

// Exit status: 0 when everything was written, 1 when a picture failed, 2 for wrong arguments.
int main(int argc, char *argv[])
{
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the constructor, which takes the options Qt knows out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kuvo_resgen RES_FOLDER\n");
        return 2;
    }
    // The writers append names directly to `res`, hence the closing slash.
    const QString res = QString::fromLocal8Bit(argv[1]) + "/";
    // QImage::save creates no folders, so they must exist before the first picture is saved.
    for (const char *folder : {"shadow", "welcome", "personal_profile", "login", "classroom", "widget_user", "widget_graffiti", "record_upload"})
        QDir().mkpath(res + folder);

    // In the lines that follow, `&& ok` stands last so that each writer runs even after an earlier
    // failure.
    bool ok = writeShadowPictures(res + "shadow/");
    for (int number = 1; number <= 5; ++number)
        ok = welcomeBanner(number).save(res + QString("welcome/banner%1.png").arg(number)) && ok;
    ok = welcomeDot(true).save(res + "welcome/bannecheck.png") && ok;
    ok = welcomeDot(false).save(res + "welcome/banneuncheck.png") && ok;
    ok = defaultHeadPicture().save(res + "personal_profile/default.png") && ok;
    ok = loginBackground().save(res + QStringLiteral("login/背景.png")) && ok;
    ok = writePlayerPictures(res) && ok;
    ok = writePaymentPictures(res) && ok;
    ok = writeWalletPictures(res) && ok;
    ok = checkBox(false).save(res + QStringLiteral("login/复选框未勾.png")) && ok;
    ok = checkBox(true).save(res + QStringLiteral("login/复选框已勾.png")) && ok;
    ok = writeChatPictures(res) && ok;
    ok = writeChatToolPictures(res) && ok;
    ok = writeCoursePictures(res) && ok;
    ok = writeIcon(res + "KuvoRuVuvuza.ico", programIcon(64)) && ok;
    ok = writeBoardPictures(res + "widget_graffiti/") && ok;
    ok = writeClassroomPictures(res + "classroom/", res + "widget_user/", res + "shadow/") && ok;
    ok = writeRecordUploadBackground(res + QStringLiteral("record_upload/录像上传背景.png")) && ok;
    ok = writeToolPictures(res) && ok;
    ok = writeFriendPictures(res) && ok;
    if (!ok)
        std::fprintf(stderr, "kuvo_resgen: a picture could not be written\n");
    return ok ? 0 : 1;
}
