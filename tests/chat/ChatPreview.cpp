// Shows the chat's widgets with sample messages, for looking at them.
#include "chat/ChatRowBuilder.h"
#include "chat/ChatVoiceTable.h"
#include "chat/VoiceChatDlg.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "chat/dialogAccurateCalendar.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "ManualMicrophone.h"
#include "TestHome.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// main makes this id the logged-in user, and place compares each sender with it to tell own rows
// from those of others.
constexpr int ownId = 7;
constexpr int otherId = 42;

// The uuid is built from type and sender, so a text (type 0) from sender 42 is "u0-42", the id the
// withdrawal row in place refers to. Messages of the same type and sender share one.
QJsonObject sample(int type, const QString &content, int sender)
{
    return {{"uuid", QStringLiteral("u%1-%2").arg(type).arg(sender)},
            {"roomId", "1001"},
            {"sendUserId", QString::number(sender)},
            {"typeId", type},
            {"content", content},
            {"voiceSeconds", "75"},
            {"sendUsername", sender == ownId ? "我" : "王小明"},
            {"sendUserImg", ""}};
}

// A thumbnail in the chat cache, so picture rows show one without a file server.
void placeThumbnail()
{
    // The room must be the "roomId" of sample, and the file name is that of the sample "photo.png"
    // with "_lite" added. Each sender has a folder of its own, so the picture is saved once for
    // each.
    const QString folder = g_strAppDataPath + "chats/1001/";
    for (int sender : {ownId, otherId}) {
        QDir().mkpath(folder + QString::number(sender));
        QImage image(176, 96, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(120, 190, 255));
        p.setBrush(QColor(255, 210, 80));
        p.drawEllipse(QPoint(130, 30), 18, 18);
        // Painting is ended first, so the image is no longer in use by the painter when it is
        // saved.
        p.end();
        image.save(folder + QString::number(sender) + "/photo_lite.png");
    }
}

// A null row is skipped, so a message without a widget leaves no empty item. The list owns both
// the item, which joins it on construction, and the row, which setItemWidget hands over.
void addRow(QListWidget *list, WidgetChatMsgListItem *row)
{
    if (!row)
        return;
    auto *item = new QListWidgetItem(list);
    row->adjustSize();
    // An item does not take its height from its widget, so the row's own hint is copied after
    // adjustSize. The width leaves 20 pixels free: 700 in the wide list, 360 in the narrow one.
    item->setSizeHint(QSize(list->width() - 20, row->sizeHint().height()));
    list->setItemWidget(item, row);
}

QListWidget *place(bool out, ChatVoiceTable *voices, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    // The width is fixed before any row is added, because addRow reads it for the size hints.
    list->setFixedWidth(out ? 720 : 380);
    list->setStyleSheet(out ? "QListWidget{background:#ffffff; border:none;}"
                            : "QListWidget{background:#2b2f36; border:none;}");
    const QString gift = R"({"sendUsername":"王小明","reviceUsername":"李老师","giftName":"鲜花","giftCount":"3","giftId":"1","giftUrl":""})";
    const QString longText = QStringLiteral("这是一段很长的消息，用来看看文字在气泡里怎样换行。The quick brown fox jumps over the lazy dog. ").repeated(3);
    // Each pair is a message type and its content. The long text shows wrapping, and "missing.wq"
    // has no file in the cache, so it shows a voice that cannot be fetched.
    const QList<QPair<int, QString>> kinds{{0, "你好！今天的作业在哪里？"}, {0, longText}, {10, "photo.png"},
                                           {20, "missing.wq"}, {50, gift}, {100, "明天上午九点上课，请准时到。"}};
    // Six kinds from two senders give twelve rows, the other person's first; the withdrawal below
    // makes the thirteenth.
    for (int sender : {otherId, ownId}) {
        for (const auto &kind : kinds)
            addRow(list, ChatRowBuilder::build({out, true, voices}, QDateTime(QDate(2026, 3, 3), QTime(9, 5)), sender,
                                               kind.first, sample(kind.first, kind.second, sender), sender == ownId));
    }
    // This row is made directly instead of through ChatRowBuilder, and has no parent until addRow
    // gives it to the list.
    auto *info = new WidgetChatMsgInfo;
    info->setMessage(QDateTime::currentDateTime(), otherId,
                     sample(202, R"({"content":"王小明撤回了一条消息","uuid":"u0-42"})", otherId));
    addRow(list, info);
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("rows");
    QTemporaryDir data;
    // The slash is needed because placeThumbnail appends "chats/1001/" directly.
    g_strAppDataPath = data.path() + "/";
    g_nUserId = ownId;
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = 1;   // nothing listens: downloads fail quietly
    // A fixed time for code that asks Clock. It is installed by address, so it stays on main's
    // stack, where it outlasts every dialog and window.
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    Clock::install(&clock);

    // Both words open the same dialog and differ only in whether the microphone can be opened. The
    // microphone is declared first, so it is destroyed after the dialog.
    if (what == "recorder" || what == "no-microphone") {
        ManualMicrophone microphone(0);
        microphone.setOpenable(what == "recorder");
        VoiceChatDlg dialog;
        dialog.show();
        return app.exec();
    }
    if (what == "calendar") {
        dialogAccurateCalendar dialog;
        dialog.setUsers({{otherId, CourseRole::Student}});
        dialog.show();
        return app.exec();
    }
    if (what != "rows") {
        std::fprintf(stderr, "usage: chat_preview rows|recorder|no-microphone|calendar\n");
        return 2;
    }
    // Runs after the data path is set and before the rows are built, so the picture rows find
    // their file in the cache.
    placeThumbnail();
    // Both lists get a pointer to this one table. Being declared before the window, it is
    // destroyed after the rows that were given it.
    ChatVoiceTable voices;
    QWidget window;
    window.setWindowTitle("chat rows: home chat page and classroom chat");
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(place(true, &voices, &window));
    layout->addWidget(place(false, &voices, &window));
    window.resize(1140, 900);
    window.show();
    return app.exec();
}
