// Modal runs against a login elsewhere and against the deletion of the object that ran
// them, and the shared notice box while a question is open in it.

#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/ReplyNotice.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A dialog that will not close by reject() while "its request is on the way", as the
// course editor does while it saves.
class BusyDialog : public QDialog
{
public:
    void reject() override {}
};

} // namespace

// A dialog with an ending of its own for a login elsewhere, as the pickers have.
class OwnEndingDialog : public QDialog
{
    Q_OBJECT
public:
    int ownEndings = 0;

public slots:
    void slot_SelfLogin() { ++ownEndings; }
};

class tst_ModalRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loginElsewhereEndsTheRun_data();
    void loginElsewhereEndsTheRun();
    void ownEndingRunsFirst();
    void ownerDeletedDuringTheRunIsSeen();
    void noticeDuringAnOpenQuestionKeepsTheAnswer();
    void questionEndsWithItsWindow_data();
    void questionEndsWithItsWindow();

private:
    std::unique_ptr<ForOneLogin> m_watch;
};

void tst_ModalRun::initTestCase()
{
    // No message server: the watch only stands for the login, its signal sent by hand.
    m_watch = std::make_unique<ForOneLogin>();
    g_pForOneLogin = m_watch.get();
    g_pDialogTip = new DialogTip;
}

void tst_ModalRun::cleanupTestCase()
{
    g_pForOneLogin = nullptr;
    delete g_pDialogTip;
    g_pDialogTip = nullptr;
}

void tst_ModalRun::loginElsewhereEndsTheRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("notice without time-out") << "notice";
    QTest::newRow("question") << "question";
    QTest::newRow("shared notice") << "shared";
    QTest::newRow("dialog refusing to close") << "busy";
}

void tst_ModalRun::loginElsewhereEndsTheRun()
{
    QFETCH(QString, kind);
    ModalCloser::whenShown([](QWidget *) { emit g_pForOneLogin->signal_SelfLogin(); });
    bool isAnswered = true;
    int result = -2;
    if (kind == "notice") {
        ReplyNotice::show("网络异常，请求失败！", 0);
    } else if (kind == "question") {
        isAnswered = ReplyNotice::confirm("确定要删除该课程吗？");
    } else if (kind == "shared") {
        ReplyNotice::showShared("网络异常，请求失败！", 0);
        QVERIFY(!g_pDialogTip->isVisible());
    } else {
        BusyDialog dialog;
        result = ModalRun::run(dialog);
        QCOMPARE(result, int(QDialog::Rejected));
    }
    // Reaching this line is the point: each run has ended.
    QVERIFY(kind != "question" || !isAnswered);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_ModalRun::ownEndingRunsFirst()
{
    OwnEndingDialog dialog;
    ModalCloser::whenShown([](QWidget *) { emit g_pForOneLogin->signal_SelfLogin(); });
    QCOMPARE(ModalRun::run(dialog), int(QDialog::Rejected));
    QCOMPARE(dialog.ownEndings, 1);
    // The watch of a run ends with it: a later login elsewhere reaches nothing.
    emit g_pForOneLogin->signal_SelfLogin();
    QCOMPARE(dialog.ownEndings, 1);
}

void tst_ModalRun::ownerDeletedDuringTheRunIsSeen()
{
    auto *owner = new QObject;
    const ModalRun run(owner);
    DialogTip box;
    box.SetTipContent("question", "确定", "取消", 0, true);
    ModalCloser::whenShown([owner](QWidget *modal) {
        owner->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modal->findChild<QPushButton *>("PButtonOk")->click();
    });
    QCOMPARE(run.exec(box), 1);
    QVERIFY(run.isOwnerGone());

    QObject kept;
    const ModalRun keptRun(&kept);
    ModalCloser::reject();
    keptRun.exec(box);
    QVERIFY(!keptRun.isOwnerGone());
}

// A question in the shared box (a classroom asks "您确定要停课吗？" there) and a notice
// of the recording centre arriving while it is open: the notice takes a box of its own,
// the question keeps its text, and the user's "确定" is its answer.
void tst_ModalRun::noticeDuringAnOpenQuestionKeepsTheAnswer()
{
    g_pDialogTip->SetTipContent("您确定要停课吗？", "确定", "取消", 0, true);
    QString noticeBoxText;
    bool wasOwnBox = false;
    QString questionText;
    ModalCloser::whenShown([&](QWidget *question) {
        ModalCloser::whenShown([&](QWidget *notice) {
            wasOwnBox = notice != g_pDialogTip;
            noticeBoxText = notice->findChild<QLabel *>("LabelContent")->text();
            qobject_cast<QDialog *>(notice)->reject();
        });
        ReplyNotice::showShared("录播中心连接成功！", 0);
        questionText = question->findChild<QLabel *>("LabelContent")->text();
        question->findChild<QPushButton *>("PButtonOk")->click();
    });
    QCOMPARE(ModalRun::run(*g_pDialogTip), 1);
    QVERIFY(wasOwnBox);
    QCOMPARE(noticeBoxText, QString("录播中心连接成功！"));
    QCOMPARE(questionText, QString("您确定要停课吗？"));
}

void tst_ModalRun::questionEndsWithItsWindow_data()
{
    QTest::addColumn<bool>("isDeleted");
    QTest::newRow("window closes") << false;
    QTest::newRow("window goes") << true;
}

// A question of a window (a classroom's "是否保存录像？") while that window ends: the
// question ends unanswered with it. A box left open would get "是" after a while.
void tst_ModalRun::questionEndsWithItsWindow()
{
    QFETCH(bool, isDeleted);
    auto *window = new QDialog;
    window->show();
    QString asked;
    ModalCloser::whenShown([&](QWidget *box) {
        asked = box->findChild<QLabel *>("LabelContent")->text();
        QTimer::singleShot(1000, box, [box] { box->findChild<QPushButton *>("PButtonOk")->click(); });
        if (isDeleted)
            delete window;
        else
            window->reject();
    });
    QVERIFY(!ReplyNotice::ask("是否保存录像？", "是", "否", window));
    QCOMPARE(asked, QString("是否保存录像？"));
    if (!isDeleted)
        delete window;
}

KUVO_TEST_MAIN(tst_ModalRun)
#include "tst_ModalRun.moc"
