// The classroom's board tools: pens, words, laser, rotation, scale, drag, undo and clear.
#include "blackboard/WidgetBlackboard.h"

#include "ui_WidgetBlackboard.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"
#include "core/RoomMessageType.h"

#include <QDebug>

namespace {

// The colours of the pen and words colour buttons, by button id.
QColor colourOfButton(int id)
{
    // The position in this table is the button id, so reordering the entries changes which button
    // gives which colour.
    static const QColor kColours[] = {
        {255, 255, 255}, {155, 155, 155}, {46, 48, 56},  {0, 0, 0},     {253, 44, 10},  {255, 110, 0},
        {255, 212, 0},   {152, 205, 70},  {0, 215, 209}, {0, 151, 240}, {139, 109, 194}, {255, 155, 158}};
    // An id outside the table gives pure red: id 4 gives (253, 44, 10), while -1 and 12 both give
    // (255, 0, 0).
    return id >= 0 && id < int(std::size(kColours)) ? kColours[id] : QColor(255, 0, 0);
}

// Ids 0 to 3 give widths 1 to 4, so id 2 gives 3; an id outside that range gives the thinnest pen.
int penWidthOfButton(int id)
{
    return id >= 0 && id <= 3 ? id + 1 : 1;
}

int fontSizeOfButton(int id)
{
    static const int kSizes[] = {9, 12, 15, 18};
    return id >= 0 && id <= 3 ? kSizes[id] : kSizes[0];
}

// The next quarter turn, wrapping round: 0, 90, 180, 270, then 0 again. An angle above 270 also
// restarts at 0.
int nextAngle(int angle)
{
    return angle >= 270 ? 0 : angle + 90;
}

} // namespace

// The tool is 1 for the pen, 2 for words and -1 for none. Both surfaces hold it, so it stays the
// same when the board changes from one to the other.
void WidgetBlackboard::setToolOnBoth(int tool)
{
    ui->WGA->m_Tool = ui->WGO->m_Tool = tool;
}

void WidgetBlackboard::wordsOkOnBoth()
{
    ui->WGA->WordsOk();
    ui->WGO->WordsOk();
}

// Clears local state and sends nothing; the tool slots send the laser-off message themselves.
// Resetting the point matters as much as the flag, because answerShapesRequest sends a laser
// message for a point that is not kNoLaser.
void WidgetBlackboard::laserOff()
{
    ui->WGA->m_LaserOn = ui->WGO->m_LaserOn = false;
    ui->WGA->m_LaserPoint = ui->WGO->m_LaserPoint = GraffitiSurface::kNoLaser;
}

// Shared by the black-white button and the pump. It sends nothing, so a reset that came from the
// room is not echoed back. Clearing the page base makes isShowingPage false.
void WidgetBlackboard::resetBoth()
{
    ui->WGO->GraffitiInit();
    ui->WGA->GraffitiInit();
    m_PageBaseName.clear();
    slot_WGA_show();
}

void WidgetBlackboard::slot_BGPenColor_buttonReleased(int id)
{
    const QColor colour = colourOfButton(id);
    ui->WGA->m_PenColor = ui->WGO->m_PenColor = colour;
    send(BoardMessage::penColourMessage(g_nUserId, colour));
}

void WidgetBlackboard::slot_BGPenWidth_buttonReleased(int id)
{
    const int width = penWidthOfButton(id);
    ui->WGA->m_PenWidth = ui->WGO->m_PenWidth = width;
    send(BoardMessage::penWidth(g_nUserId, width));
}

void WidgetBlackboard::slot_BGWordsColor_buttonReleased(int id)
{
    qDebug() << "WidgetBlackboard::slot_BGWordsColor_buttonReleased:WordsColorInx=" << id;
    // Words colour and size stay local: unlike the pen's, they are not announced to the room from
    // here.
    ui->WGA->m_WordsColor = ui->WGO->m_WordsColor = colourOfButton(id);
    ui->WGA->WordsStyle();
    ui->WGO->WordsStyle();
}

void WidgetBlackboard::slot_BGWordsFont_buttonReleased(int id)
{
    qDebug() << "WidgetBlackboard::slot_BGWordsFont_buttonReleased:WordsWidthInx=" << id;
    ui->WGA->m_WordsFontSize = ui->WGO->m_WordsFontSize = fontSizeOfButton(id);
    ui->WGA->WordsStyle();
    ui->WGO->WordsStyle();
}

void WidgetBlackboard::slot_PButtonPen_clicked(bool bl)
{
    qDebug() << "WidgetBlackboard::slot_PButtonPen_clicked:bl=" << bl;
    // Releasing the button drops the tool and leaves the laser and cursor as they are.
    if (!bl) {
        setToolOnBoth(-1);
        return;
    }
    setToolOnBoth(1);
    wordsOkOnBoth();
    send(BoardMessage::laserOff(g_nUserId));
    ui->WB->setCursor(Qt::ArrowCursor);
    laserOff();
}

void WidgetBlackboard::slot_PButtonWords_clicked(bool bl)
{
    qDebug() << "WidgetBlackboard::slot_PButtonWords_clicked:bl=" << bl;
    if (!bl) {
        setToolOnBoth(-1);
        return;
    }
    setToolOnBoth(2);
    send(BoardMessage::laserOff(g_nUserId));
    ui->WB->setCursor(Qt::ArrowCursor);
    laserOff();
}

// The laser is a flag beside the tools, not a tool number, so the tool is cleared whether the
// laser goes on or off.
void WidgetBlackboard::slot_PButtonLaser_clicked(bool bl)
{
    setToolOnBoth(-1);
    ui->WB->setCursor(bl ? m_LaserCursor : QCursor(Qt::ArrowCursor));
    ui->WGA->m_LaserOn = ui->WGO->m_LaserOn = bl;
    if (bl) {
        wordsOkOnBoth();
        return;
    }
    // Switching on announces nothing here; switching off tells the room and forgets the last
    // point.
    send(BoardMessage::laserOff(g_nUserId));
    ui->WGA->m_LaserPoint = ui->WGO->m_LaserPoint = GraffitiSurface::kNoLaser;
}

void WidgetBlackboard::slot_PButtonScale_clicked(bool bl)
{
    qDebug() << "WidgetBlackboard::slot_PButtonScale_clicked:bl=" << bl;
    ui->WB->setCursor(Qt::ArrowCursor);
    send(BoardMessage::laserOff(g_nUserId));
    // The laser goes off before the switch, and stays off even when scaleSwitch finds no picture
    // to hand over.
    laserOff();
    scaleSwitch(bl);
}

// Hands the picture from one surface to the other. It picks giver and taker as switchDisplayMode
// does for a received message, but calls ScaleSwitch instead of McuJson_76. A giver lacking a
// picture, a file name or an uploader (-1) leaves both surfaces unchanged.
void WidgetBlackboard::scaleSwitch(bool toOriginal)
{
    GraffitiSurface *giver = toOriginal ? static_cast<GraffitiSurface *>(ui->WGA) : ui->WGO;
    GraffitiSurface *taker = toOriginal ? static_cast<GraffitiSurface *>(ui->WGO) : ui->WGA;
    if (giver->m_Picture.isNull() || giver->m_FileName.isEmpty() || giver->m_FileUploaderUserId == -1)
        return;
    taker->ScaleSwitch(giver->m_Picture, giver->m_FileName, giver->m_FileUploaderUserId, giver->m_RotateAngle);
}

void WidgetBlackboard::slot_PButtonRotate_clicked()
{
    GraffitiSurface *turned = ui->WGA->isHidden() ? static_cast<GraffitiSurface *>(ui->WGO) : ui->WGA;
    // The turned surface alone gets the new angle, unlike a received rotation, which sets both;
    // scaleSwitch passes it on with the picture. It must be stored before turnPicture and the
    // message use it.
    turned->m_RotateAngle = nextAngle(turned->m_RotateAngle);
    turned->turnPicture();
    send(BoardMessage::rotate(g_nUserId, turned->m_RotateAngle));
}

void WidgetBlackboard::slot_PButtonDrag_clicked(bool bl)
{
    qDebug() << "WidgetBlackboard::slot_PButtonDrag_clicked:bl=" << bl;
    ui->WGO->m_DragOn = bl;
}

void WidgetBlackboard::slot_PButtonRevoke_clicked()
{
    qDebug() << "WidgetBlackboard::slot_PButtonRevoke_clicked";
    // shownSurface is null while both surfaces are hidden, and the click then does nothing.
    if (GraffitiSurface *shown = shownSurface())
        shown->Revoke();
}

void WidgetBlackboard::slot_PButtonToolClear_clicked()
{
    qDebug() << "WidgetBlackboard::slot_PButtonToolClear_clicked";
    if (GraffitiSurface *shown = shownSurface())
        shown->ToolClear();
}

void WidgetBlackboard::slot_PButtonBlackWhite_clicked()
{
    resetBoth();
    send(BoardMessage::request(RoomBoardReset, g_nUserId));
}

void WidgetBlackboard::slot_GraffitiInitAgain()
{
    qDebug() << "WidgetBlackboard::slot_GraffitiInitAgain";
    ui->WGA->GraffitiInit();
    ui->WGO->GraffitiInit();
    m_PageBaseName.clear();
    // fillBoard replaces any board area that fitToSenderBoard had set for the previous sender's
    // size, and shows the fitted surface.
    fillBoard();
}
