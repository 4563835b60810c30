// The soak member's own commands, beside those of the classroom member program it is
// built from: the runner's board traffic, everybody's chat traffic, and the tallies the
// soak checks at its end.
//
//   "fileserver PORT"  board pictures come from the fake file server on 127.0.0.1:PORT
//   "watch IDS"        counts the board messages and chat messages from now on; IDS are
//                      the other members ("1002,1003"); prints "watching WIDTH HEIGHT",
//                      the board's size
//   "boardsize W H"    makes the board that size: the windows of a teacher and a student
//                      lay their boards out differently, and a board draws the same
//                      picture only at the same size
//   "stroke N", "words N", "undo", "clear", "page N"
//                      the runner's N-th stroke or words picture, an undo, a clear, page N
//                      of the document "doc" (two pages), as the board's buttons do
//   "chat N", "chatpic N"
//                      the member's N-th text or picture message into the course's room
//   "question N"       the teacher puts answer card N to the room (the one before ends);
//                      a watching student answers each card with the letters that
//                      answerLetters() gives
//   "tally"            once the board commands given have run, prints "tally <JSON>": board
//                      messages sent to each member and received, each as a count and a
//                      running hash of the sequence, and those waiting on the board; chat
//                      messages received from each member, with doubles; answer cards
//                      put, and answers received from each member, with doubles and
//                      answers other than the member's letters
//   "grab COUNT PATH"  once COUNT board messages have arrived and the board is idle, saves
//                      its pixels to PATH and prints "grabbed PATH"
#include "MemberExtraCommands.h"
#include "MemberSide.h"

#include "BoardTestKit.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "classroom/DialogClassroom.h"
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogStudentAnswer.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

namespace {

using MemberSide::say;
using namespace BoardTestKit;

constexpr unsigned kCourseRoom = 2001;

DialogClassroom *classroom()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<DialogClassroom *>(widget))
            return window;
    }
    return nullptr;
}

WidgetBlackboard *board()
{
    DialogClassroom *window = classroom();
    return window ? window->findChild<WidgetBlackboard *>("WidgetBoard") : nullptr;
}

bool isIdle(const WidgetBlackboard &board)
{
    return board.pendingMessages().isEmpty() && board.isPumpRunning()
           && board.adaptSurface()->runningTransfers() == 0 && board.originalSurface()->runningTransfers() == 0;
}

// A count and a running hash of a sequence of messages: two ends that saw the same
// messages in the same order agree on both.
struct Sequence
{
    int count = 0;
    QByteArray hash;

    void add(const QByteArray &message)
    {
        hash = QCryptographicHash::hash(hash + message, QCryptographicHash::Sha1);
        ++count;
    }
    QJsonObject json() const { return {{"count", count}, {"hash", QString::fromLatin1(hash.toHex().left(16))}}; }
};

// What the member counts once watching.
struct Tallies
{
    QList<int> others;
    QMap<int, Sequence> boardSentTo; // by receiver
    Sequence boardReceived;
    QMap<QString, int> boardSentCodes, boardReceivedCodes; // messages by typeId
    QMap<int, QSet<QString>> chatFrom; // contents by sender
    QMap<int, int> chatDoubled;        // by sender
    int chatSent = 0;
    int questionsPut = 0;
    QMap<int, QSet<int>> answersFrom;      // questions answered, by sender
    QMap<int, int> answersDoubled, answersWrong; // by sender
    bool isWatching = false;
};

Tallies &tallies()
{
    static Tallies t;
    return t;
}

QByteArray compact(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QString codeOf(const QJsonObject &message)
{
    return message.value("typeId").toVariant().toString();
}

QJsonObject countsJson(const QMap<QString, int> &counts)
{
    QJsonObject json;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

void onBoardSent(const QJsonObject &message, const QString &receiver)
{
    ++tallies().boardSentCodes[codeOf(message)];
    for (int other : tallies().others) {
        if (receiver == "*" || receiver == QString::number(other))
            tallies().boardSentTo[other].add(compact(message));
    }
}

void onChatReceived(uint roomId, uint sender, const QJsonObject &message)
{
    if (roomId != kCourseRoom || int(sender) == g_nUserId)
        return;
    const QString content = message.value("content").toString();
    if (!content.startsWith("soak "))
        return;
    if (tallies().chatFrom[int(sender)].contains(content))
        ++tallies().chatDoubled[int(sender)];
    tallies().chatFrom[int(sender)].insert(content);
}

// The letters a member marks on answer card `question`: one or two, differing from
// member to member and from card to card, so that an answer given to the wrong card or by
// the wrong member shows.
QString answerLetters(int question, int userId)
{
    const QString letters = "ABCDEF";
    const int first = (question + userId) % 6, second = (question * 7 + userId * 3) % 6;
    return first == second ? letters.mid(first, 1) : letters.mid(qMin(first, second), 1) + letters.mid(qMax(first, second), 1);
}

void onAnswerCardMessage(uint roomId, uint sender, uint question, uint type, const QJsonObject &message)
{
    if (roomId != kCourseRoom || type != uint(AnswerCardMessages::AnswerType))
        return;
    QSet<int> &answered = tallies().answersFrom[int(sender)];
    if (answered.contains(int(question)))
        ++tallies().answersDoubled[int(sender)];
    answered.insert(int(question));
    if (message.value("content").toString() != answerLetters(int(question), int(sender)))
        ++tallies().answersWrong[int(sender)];
}

// A student's card, open on its own event loop: marked and submitted as a student would.
// The window took the card's question before it opened the card.
void answerOpenCard()
{
    auto *card = qobject_cast<DialogStudentAnswer *>(QApplication::activeModalWidget());
    DialogClassroom *window = classroom();
    if (!card || !card->isVisible() || !window)
        return;
    for (const QChar letter : answerLetters(window->currentQuestion().questionId, g_nUserId)) {
        if (auto *button = card->findChild<QPushButton *>(QString("pushButton") + letter))
            button->setChecked(true);
    }
    if (auto *submit = card->findChild<QPushButton *>("pushButtonSubmit"))
        submit->click();
}

void putQuestion(int n)
{
    ChatClient *chat = ChatClient::instance();
    if (n > 1)
        chat->sendMessage(kCourseRoom, AnswerCardMessages::stop(g_nUserId, n - 1, int(kCourseRoom)), "*");
    // No picture: the card shows none and fetches none.
    chat->sendMessage(kCourseRoom, AnswerCardMessages::question(int(kCourseRoom), g_nUserId, n, "", 60, "AB"), "*");
    ++tallies().questionsPut;
}

QJsonObject answersJson()
{
    QJsonObject answers;
    for (auto it = tallies().answersFrom.cbegin(); it != tallies().answersFrom.cend(); ++it)
        answers.insert(QString::number(it.key()), QJsonObject{{"received", it.value().size()},
                                                              {"doubled", tallies().answersDoubled.value(it.key())},
                                                              {"wrong", tallies().answersWrong.value(it.key())}});
    return answers;
}

void watch(const QString &ids)
{
    DialogClassroom *window = classroom();
    WidgetBlackboard *surface = board();
    if (!window || !surface || tallies().isWatching)
        return;
    for (const QString &id : ids.split(',', Qt::SkipEmptyParts))
        tallies().others << id.toInt();
    QObject::connect(window, &DialogClassroom::signal_McuGraffiti,
                     [](const QJsonObject &message) {
                         tallies().boardReceived.add(compact(message));
                         ++tallies().boardReceivedCodes[codeOf(message)];
                     });
    QObject::connect(surface, &WidgetBlackboard::signal_send_graffiti, &onBoardSent);
    ChatClient *chat = ChatClient::instance();
    chat->joinRoom(unsigned(g_nUserId), kCourseRoom, g_strChatServerHost.toLatin1().constData(),
                   quint16(g_nChatServerPort));
    QObject::connect(chat, &ChatClient::signal_course_chat_msg_received,
                     [](uint roomId, QDateTime, uint sender, uint, const QJsonObject &message) {
                         onChatReceived(roomId, sender, message);
                     });
    QObject::connect(chat, &ChatClient::signal_answer_chat_msg_received, &onAnswerCardMessage);
    auto *cards = new QTimer(qApp);
    QObject::connect(cards, &QTimer::timeout, &answerOpenCard);
    cards->start(50);
    tallies().isWatching = true;
    say(QString("watching %1 %2").arg(surface->width()).arg(surface->height()));
}

QJsonObject tally()
{
    QJsonObject sent;
    for (auto it = tallies().boardSentTo.cbegin(); it != tallies().boardSentTo.cend(); ++it)
        sent.insert(QString::number(it.key()), it.value().json());
    QJsonObject chat;
    for (auto it = tallies().chatFrom.cbegin(); it != tallies().chatFrom.cend(); ++it)
        chat.insert(QString::number(it.key()),
                    QJsonObject{{"received", it.value().size()}, {"doubled", tallies().chatDoubled.value(it.key())}});
    const WidgetBlackboard *surface = board();
    return {{"boardSentTo", sent},
            {"boardReceived", tallies().boardReceived.json()},
            {"boardPending", surface ? surface->pendingMessages().size() : 0},
            {"boardSentCodes", countsJson(tallies().boardSentCodes)},
            {"boardReceivedCodes", countsJson(tallies().boardReceivedCodes)},
            {"chatFrom", chat},
            {"chatSent", tallies().chatSent},
            {"questionsPut", tallies().questionsPut},
            {"answersFrom", answersJson()}};
}

void words(WidgetBlackboard &board, int n)
{
    QWidget *surface = board.adaptSurface();
    const QPoint at(20 + (n * 71) % qMax(surface->width() / 2, 20), 20 + (n * 37) % qMax(surface->height() / 2, 20));
    board.slot_PButtonWords_clicked(true);
    mouse(surface, QEvent::MouseButtonPress, at);
    mouse(surface, QEvent::MouseButtonRelease, at);
    if (auto *edit = surface->findChild<QTextEdit *>("TEditWords"))
        edit->setPlainText(QString("板书 %1").arg(n));
    mouse(surface, QEvent::MouseButtonPress, at + QPoint(250, 120));
    mouse(surface, QEvent::MouseButtonRelease, at + QPoint(250, 120));
}

// As the classroom's page buttons do: into the own queue, and to everybody.
void showPage(WidgetBlackboard &board, int page)
{
    const QJsonObject message = BoardTestKit::pageShown(g_nUserId, page);
    board.slot_McuGraffiti(message);
    emit board.signal_send_graffiti(message, "*");
}

void sendChat(int n, bool isPicture)
{
    const QString content = QString("soak %1 %2").arg(g_nUserId).arg(n);
    const QJsonObject message =
        ChatClient::makeCourseMessage(int(kCourseRoom), 0, isPicture ? ChatPicture : ChatText,
                                      isPicture ? content + ".png" : content, g_nUserId, "", g_strNickName);
    ChatClient::instance()->sendMessage(kCourseRoom, message, "*");
    ++tallies().chatSent;
}

// Waits on the event loop for the board to take `count` messages and settle.
void grabWhenIdle(int count, const QString &path)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, count, path] {
        WidgetBlackboard *surface = board();
        if (!surface || tallies().boardReceived.count < count || !isIdle(*surface))
            return;
        surface->grab().save(path, "PNG");
        say("grabbed " + path);
        timer->deleteLater();
    });
    timer->start(20);
}

// The runner's board commands wait their turn until the board has shown what it queued
// for itself: a page turn goes into the board's own queue, and a stroke drawn before the
// page shows would be wiped here but not at the others, who get the two in order. A
// teacher, too, draws on the page once it is there.
QStringList &boardCommands()
{
    static QStringList commands;
    return commands;
}

bool runBoardCommand(WidgetBlackboard &surface, const QString &word, int n);

void runBoardCommandsInTurn()
{
    static QTimer *pump = nullptr;
    if (pump)
        return;
    pump = new QTimer(qApp);
    QObject::connect(pump, &QTimer::timeout, [] {
        WidgetBlackboard *surface = board();
        while (surface && !boardCommands().isEmpty() && surface->pendingMessages().isEmpty()) {
            const QString command = boardCommands().takeFirst();
            runBoardCommand(*surface, command.section(' ', 0, 0), command.section(' ', 1, 1).toInt());
        }
    });
    pump->start(5);
}

bool isBoardCommand(const QString &word)
{
    return word == "stroke" || word == "words" || word == "undo" || word == "clear" || word == "page";
}

// The tallies once every board command given has run.
void sayTallyWhenDone()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (!boardCommands().isEmpty())
            return;
        say("tally " + QString::fromUtf8(compact(tally())));
        timer->deleteLater();
    });
    timer->start(20);
}

bool runBoardCommand(WidgetBlackboard &surface, const QString &word, int n)
{
    if (word == "stroke")
        drawStroke(surface, n);
    else if (word == "words")
        words(surface, n);
    else if (word == "undo")
        surface.slot_PButtonRevoke_clicked();
    else if (word == "clear")
        surface.slot_PButtonToolClear_clicked();
    else if (word == "page")
        showPage(surface, n);
    else
        return false;
    return true;
}

} // namespace

bool runExtraCommand(const QString &command)
{
    const QString word = command.section(' ', 0, 0);
    const int n = command.section(' ', 1, 1).toInt();
    if (word == "fileserver") {
        g_strFileServerHost = "127.0.0.1";
        g_nFileServerPort = n;
    } else if (word == "watch") {
        watch(command.section(' ', 1, 1));
    } else if (isBoardCommand(word)) {
        boardCommands() << command;
        runBoardCommandsInTurn();
    } else if (word == "chat" || word == "chatpic") {
        sendChat(n, word == "chatpic");
    } else if (word == "question") {
        putQuestion(n);
    } else if (word == "tally") {
        sayTallyWhenDone();
    } else if (word == "grab") {
        grabWhenIdle(n, command.section(' ', 2));
    } else if (word == "boardsize" && board()) {
        board()->setFixedSize(n, command.section(' ', 2, 2).toInt());
    } else {
        return false;
    }
    return true;
}
