// The operator's board controls: the tool column, the pen and words panels, the picture
// tool bar below the board with the document pages, and the member-list button. The
// window drives the board by signals only and learns from it which picture tools fit.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "blackboard/WidgetBlackboard.h"
#include "classroom_tools/DialogUserList.h"
#include "core/HfileDialog.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>

namespace {

// A button group of the form's buttons `prefix`1 … `prefix`count with ids 0 … count-1;
// the button with id `checkedId` is checked.
QButtonGroup *buttonGroup(QWidget *form, const QString &prefix, int count, int checkedId)
{
    auto *group = new QButtonGroup(form);
    for (int id = 0; id < count; ++id) {
        auto *button = form->findChild<QAbstractButton *>(prefix + QString::number(id + 1));
        button->setCheckable(true);
        group->addButton(button, id);
    }
    group->button(checkedId)->setChecked(true);
    return group;
}

} // namespace

void DialogClassroom::connectBoardControls()
{
    WidgetBlackboard *board = ui->WidgetBoard;
    ui->SBoxPages->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(ui->PButtonSharePicture, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonSharePicture_clicked);
    connect(ui->PButtonPen, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonPen_clicked);
    connect(ui->PButtonWords, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonWords_clicked);
    connect(ui->PButtonLaser, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonLaser_clicked);
    connect(ui->PButtonBlackWhite, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonBlackWhite_clicked);
    connect(ui->PButtonScale, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonScale_clicked);
    connect(ui->PButtonRotate, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonRotate_clicked);
    connect(ui->PButtonDrag, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonDrag_clicked);
    connect(ui->PButtonPrev, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonPrev_clicked);
    connect(ui->PButtonNext, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonNext_clicked);
    connect(ui->PButtonGo, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonGo_clicked);
    connect(ui->PButtonUserList, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonUserList_clicked);
    connect(ui->PButtonRevoke, &QPushButton::clicked, board, &WidgetBlackboard::slot_PButtonRevoke_clicked);
    connect(ui->PButtonToolClear, &QPushButton::clicked, board, &WidgetBlackboard::slot_PButtonToolClear_clicked);

#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    const auto released = &QButtonGroup::idReleased;
#else
    const auto released = QOverload<int>::of(&QButtonGroup::buttonReleased);
#endif
    connect(buttonGroup(this, "PButtonPenColor_", 12, 4), released, board,
            &WidgetBlackboard::slot_BGPenColor_buttonReleased);
    connect(buttonGroup(this, "PButtonPenWidth_", 4, 0), released, board,
            &WidgetBlackboard::slot_BGPenWidth_buttonReleased);
    connect(buttonGroup(this, "PButtonWordsColor_", 12, 4), released, board,
            &WidgetBlackboard::slot_BGWordsColor_buttonReleased);
    connect(buttonGroup(this, "PButtonWordsFont_", 4, 0), released, board,
            &WidgetBlackboard::slot_BGWordsFont_buttonReleased);

    connect(this, &DialogClassroom::signal_PButtonSharePicture_clicked, board,
            &WidgetBlackboard::slot_PButtonSharePicture_clicked);
    connect(this, &DialogClassroom::signal_PButtonPen_clicked, board, &WidgetBlackboard::slot_PButtonPen_clicked);
    connect(this, &DialogClassroom::signal_PButtonWords_clicked, board, &WidgetBlackboard::slot_PButtonWords_clicked);
    connect(this, &DialogClassroom::signal_PButtonLaser_clicked, board, &WidgetBlackboard::slot_PButtonLaser_clicked);
    connect(this, &DialogClassroom::signal_PButtonBlackWhite_clicked, board,
            &WidgetBlackboard::slot_PButtonBlackWhite_clicked);
    connect(this, &DialogClassroom::signal_PButtonRotate_clicked, board, &WidgetBlackboard::slot_PButtonRotate_clicked);
    connect(this, &DialogClassroom::signal_PButtonScale_clicked, board, &WidgetBlackboard::slot_PButtonScale_clicked);
    connect(this, &DialogClassroom::signal_PButtonDrag_clicked, board, &WidgetBlackboard::slot_PButtonDrag_clicked);
    connect(this, &DialogClassroom::signal_CloudPicture, board, &WidgetBlackboard::slot_CloudPicture);
    connect(this, &DialogClassroom::signal_Screenshot, board, &WidgetBlackboard::slot_Screenshot);

    connect(board, &WidgetBlackboard::signal_PictureIfCanNotOriginal, this,
            &DialogClassroom::slot_PictureIfCanNotOriginal);
    connect(board, &WidgetBlackboard::signal_TeachingPlanComplete, this, &DialogClassroom::slot_TeachingPlanComplete);
}

bool DialogClassroom::isOperator() const
{
    return g_nUserId == g_nOperatorUserId;
}

// Pen, words and laser exclude each other. Unchecking a button sends no click, so the
// board hears only of the pressed tool and switches the others off itself.
void DialogClassroom::slot_PButtonPen_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonPen_clicked";
    ui->PButtonLaser->setChecked(false);
    ui->PButtonWords->setChecked(false);
    emit signal_PButtonPen_clicked(bl);
    ui->WidgetBoard->setCursor(Qt::ArrowCursor);
}

void DialogClassroom::slot_PButtonWords_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonWords_clicked";
    ui->PButtonPen->setChecked(false);
    ui->PButtonLaser->setChecked(false);
    emit signal_PButtonWords_clicked(bl);
    ui->WidgetBoard->setCursor(Qt::ArrowCursor);
}

void DialogClassroom::slot_PButtonLaser_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonLaser_clicked:bl=" << bl;
    ui->PButtonPen->setChecked(false);
    ui->PButtonWords->setChecked(false);
    emit signal_PButtonLaser_clicked(bl);
}

void DialogClassroom::slot_PButtonRotate_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonRotate_clicked";
    emit signal_PButtonRotate_clicked();
}

void DialogClassroom::slot_PButtonScale_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonScale_clicked:bl=" << bl;
    ui->PButtonDrag->setVisible(bl);
    emit signal_PButtonScale_clicked(bl);
    ui->PButtonLaser->setChecked(false);
}

void DialogClassroom::slot_PButtonDrag_clicked(bool bl)
{
    qDebug() << "DialogClassroom::slot_PButtonDrag_clicked:bl=" << bl;
    ui->PButtonDrag->setChecked(bl);
    emit signal_PButtonDrag_clicked(bl);
}

void DialogClassroom::slot_PButtonUserList_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonUserList_clicked";
    ui->PButtonUserList->setChecked(true);
    const ModalRun run(this);
    run.exec(*m_pUserList);
    if (!run.isOwnerGone())
        ui->PButtonUserList->setChecked(false);
}

// Both surfaces are emptied, so an empty board needs no question.
void DialogClassroom::slot_PButtonBlackWhite_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonBlackWhite_clicked";
    if (ui->WidgetBoard->isEmpty())
        return;
    if (!ask(QStringLiteral("切换黑板会清理掉所有板书痕迹，是否继续执行？"), QStringLiteral("确定"), QStringLiteral("取消")))
        return;
    ui->WidgetPictureTool->hide();
    emit signal_PButtonBlackWhite_clicked();
}

void DialogClassroom::slot_PButtonSharePicture_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonSharePicture_clicked";
    HfileDialog picker(QStringLiteral("getOpenFileName"), QStringLiteral("选择图片文件"), g_strHomePath,
                       QStringLiteral("图片(*.png *.jpg *.jpeg)"), this);
    connect(this, &DialogClassroom::signal_SelfLogin, &picker, &HfileDialog::slot_SelfLogin);
    const ModalRun run(this);
    run.exec(picker);
    if (run.isOwnerGone())
        return;
    const QString path = picker.m_Content;
    if (path.isEmpty())
        return;
    g_strHomePath = path.left(path.lastIndexOf('/'));
    emit signal_PButtonSharePicture_clicked(path);
}

void DialogClassroom::slot_PButtonPrev_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonPrev_clicked";
    sendPageCommand(ui->WidgetBoard->m_CurPage - 1);
}

void DialogClassroom::slot_PButtonNext_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonNext_clicked";
    sendPageCommand(ui->WidgetBoard->m_CurPage + 1);
}

void DialogClassroom::slot_PButtonGo_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonGo_clicked";
    const int page = ui->SBoxPages->value();
    if (page == ui->WidgetBoard->m_CurPage) {
        qDebug() << "DialogClassroom::slot_PButtonGo_clicked:1";
        return;
    }
    sendPageCommand(page);
}

// The page goes into the own board's queue as well as to the room, so that every board
// shows the pages in the same order. Pages are named "<document>-<page>.<suffix>".
void DialogClassroom::sendPageCommand(int page)
{
    const WidgetBlackboard *board = ui->WidgetBoard;
    const QString fileName = board->currentFileName();
    const QJsonObject message{{"typeId", "72"},
                              {"fileType", "3"},
                              {"fileName", fileName.left(fileName.lastIndexOf('-'))},
                              {"fileUploaderUserId", QString::number(board->fileUploaderId())},
                              {"picDispMode", board->isOperable() ? "0" : "1"},
                              {"curPage", QString::number(page)},
                              {"totalPageCount", QString::number(board->m_TotalPageCount)},
                              {"sendUserId", QString::number(g_nUserId)}};
    emit signal_McuGraffiti(message);
    slot_sendMcuMsg(message, QStringLiteral("*"));
}

// A picture, not a document page: rotation, and scaling unless it already shows at its own size.
void DialogClassroom::slot_PictureIfCanNotOriginal(bool IfCanNotOriginal)
{
    qDebug() << "DialogClassroom::slot_PictureDisplayIfAdapt:IfCanNotOriginal=" << IfCanNotOriginal;
    if (!isOperator())
        return;
    ui->PButtonScale->setChecked(false);
    ui->PButtonScale->setVisible(!IfCanNotOriginal);
    slot_PButtonDrag_clicked(false);
    ui->PButtonDrag->hide();
    ui->PButtonRotate->show();
    showPageControls(1, 1);
    ui->WidgetPictureTool->show();
}

void DialogClassroom::slot_TeachingPlanComplete(bool IfCanNotOriginal, bool IfNew)
{
    qDebug() << "DialogClassroom::slot_TeachingPlanComplete:IfCanNotOriginal=" << IfCanNotOriginal
             << ",IfNew=" << IfNew;
    if (!isOperator())
        return;
    const int curPage = ui->WidgetBoard->m_CurPage;
    const int totalPages = ui->WidgetBoard->m_TotalPageCount;
    showPageControls(curPage, totalPages);
    if (IfCanNotOriginal || IfNew) {
        slot_PButtonDrag_clicked(false);
        ui->PButtonDrag->hide();
    }
    if (!IfCanNotOriginal && IfNew)
        ui->PButtonScale->setChecked(false);
    ui->PButtonScale->setVisible(!IfCanNotOriginal);
    ui->SBoxPages->setRange(1, totalPages);
    ui->SBoxPages->setValue(curPage);
    ui->WidgetPictureTool->show();
}

// Only the steps a document of `totalPages` allows from `curPage` are offered.
void DialogClassroom::showPageControls(int curPage, int totalPages)
{
    const bool isPaged = totalPages >= 2;
    for (QWidget *control : std::initializer_list<QWidget *>{ui->PButtonGo, ui->LabelPage, ui->SBoxPages})
        control->setVisible(isPaged);
    ui->PButtonNext->setVisible(isPaged && curPage < totalPages);
    ui->PButtonPrev->setVisible(isPaged && (curPage >= totalPages || curPage != 1));
}
