// The media area: which stream each strip tile and teaching window shows, the strip's
// paging, the teaching page's layout, and moving streams between the two by dragging
// and double-clicking.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/TeachingLayout.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogTrophy.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include <QDebug>
#include <QMouseEvent>

namespace {

// Strictly inside, in screen coordinates.
bool holds(const QWidget *widget, const QPoint &pos)
{
    // Mouse positions arrive in screen coordinates, so the corner is mapped to them. A widget at x
    // 100 with width 50 holds 101 to 149; its left edge at 100 is outside.
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return pos.x() > area.left() && pos.x() < area.left() + area.width() && pos.y() > area.top()
           && pos.y() < area.top() + area.height();
}

// A vacant window gives an empty key, so lists built from this keep one entry per window and their
// indexes match.
QString keyOf(const WidgetMedia *window)
{
    return window->isVacant() ? QString() : MediaStrip::key(window->m_UserId, window->m_MediaType);
}

} // namespace

// Call it once per tile: a second call would add the same connections again, and one click would
// then run its slot twice.
void DialogClassroom::connectTile(WidgetMedia *tile)
{
    connect(tile, &WidgetMedia::signal_PButtonCloseVideo_clicked, this, &DialogClassroom::slot_PButtonMTSVOC_clicked);
    connect(tile, &WidgetMedia::signal_PButtonAuthorize_clicked, this, &DialogClassroom::slot_PButtonMTSSQOC_clicked);
    connect(tile, &WidgetMedia::signal_PButtonCloseAudio_clicked, this, &DialogClassroom::slot_PButtonMTSAOC_clicked);
    connect(tile, &WidgetMedia::signal_PButtonTrophy_clicked, this, &DialogClassroom::slot_PButtonMTSTrophy_clicked);
    connect(tile, &WidgetMedia::signal_PButtonCloseAllVideo_clicked, this, &DialogClassroom::slot_PButtonAllDown_clicked);
    connect(tile, &WidgetMedia::signal_PButtonCloseAllAudio_clicked, m_pUserList, &DialogUserList::slot_PButtonAllMute_clicked);
}

// Built anew on each call from the current keys and windows. The callback tells the strip where a
// stream is now: in no window, in a tile, or on the teaching page.
MediaStrip DialogClassroom::mediaStrip() const
{
    return MediaStrip(m_MediaKeys, g_nClassingUserId, g_nUserId, [this](const QString &key) {
        const WidgetMedia *window = GetWidgetMedia(MediaStrip::userOf(key), MediaStrip::typeOf(key));
        if (!window)
            return MediaStrip::NoWindow;
        return window->m_IsTopMedia ? MediaStrip::StripTile : MediaStrip::TeachingWindow;
    }, m_TopMedia.size());
}

QStringList DialogClassroom::stripKeys() const
{
    QStringList keys;
    for (const WidgetMedia *tile : m_TopMedia)
        keys << keyOf(tile);
    return keys;
}

void DialogClassroom::ChangeTopMedia()
{
    // The new strip is worked out before refillStrip, which vacates the tiles that both stripKeys
    // and the callback read.
    const QStringList strip = mediaStrip().changed(stripKeys());
    qDebug() << "DialogClassroom::ChangeTopMedia:SListM=" << strip;
    refillStrip(strip);
}

void DialogClassroom::slot_PButtonLeft_clicked()
{
    const QStringList strip = mediaStrip().left(stripKeys());
    qDebug() << "DialogClassroom::slot_PButtonLeft_clicked:SListM=" << strip;
    refillStrip(strip);
    // refillStrip changes ids and names but not visibility or buttons, so the display step has to
    // follow.
    SetWidgetMediaAllDisplay();
}

void DialogClassroom::slot_PButtonRight_clicked()
{
    const QStringList strip = mediaStrip().right(stripKeys());
    qDebug() << "DialogClassroom::slot_PButtonRight_clicked:SListM=" << strip;
    refillStrip(strip);
    SetWidgetMediaAllDisplay();
}

// Streams the strip showed already only change tiles; new ones are opened, and the
// ones that left the strip are closed.
void DialogClassroom::refillStrip(const QStringList &keys)
{
    // The old keys are noted and every tile vacated before refilling, as StartWMVideoStream
    // refuses an occupied tile. With three tiles going from A, B, C to B, C, D, streams B and C
    // just change tiles, D is opened and A is stopped.
    QStringList old;
    for (WidgetMedia *tile : qAsConst(m_TopMedia)) {
        if (!tile->isVacant())
            old << keyOf(tile);
        tile->vacate();
    }
    // Keys beyond the last tile are ignored.
    for (int i = 0; i < keys.size() && i < m_TopMedia.size(); ++i) {
        const int userId = MediaStrip::userOf(keys.at(i));
        const int mediaType = MediaStrip::typeOf(keys.at(i));
        if (old.contains(keys.at(i)))
            giveStream(m_TopMedia.at(i), userId, mediaType);
        else
            StartWMVideoStream(m_TopMedia.at(i), userId, mediaType);
    }
    for (const QString &key : qAsConst(old)) {
        // Cut to the same length as the loop above, so a stream whose key now lies past the last
        // tile is closed too.
        if (!keys.mid(0, m_TopMedia.size()).contains(key))
            StopVideoStream(MediaStrip::userOf(key), MediaStrip::typeOf(key));
    }
}

// The window shows the stream, named after the member's row.
void DialogClassroom::giveStream(WidgetMedia *window, int userId, int mediaType)
{
    // Sets ids and name only: nothing is requested from the library, and a window that held the
    // stream before keeps its ids until the caller vacates it.
    window->m_UserId = userId;
    window->m_MediaType = mediaType;
    const WidgetUser *row = m_pUserList->findUserWidget(userId);
    // A member without a row gets an empty name.
    window->setName(row ? row->m_NickName : QString());
}

void DialogClassroom::SetWidgetMediaAllDisplay()
{
    qDebug() << "DialogClassroom::SetWidgetMediaAllDisplay";
    const WidgetUser *own = m_pUserList->findUserWidget(g_nUserId);
    // Without an own row the user does not count as staff.
    const bool isStaff = own && (own->m_Identity == 3 || own->m_Identity == 4);
    int shown = 0;
    for (WidgetMedia *tile : qAsConst(m_TopMedia)) {
        // An id of -1 marks a tile without a stream; it is hidden and left out of the width below.
        if (tile->m_UserId == -1 || tile->m_MediaType == -1) {
            tile->hide();
            continue;
        }
        ++shown;
        // The row is the source of the button states. A tile whose member has no row is still
        // shown, with its buttons as they were.
        if (const WidgetUser *row = m_pUserList->findUserWidget(tile->m_UserId)) {
            tile->setButtonMode(tile->m_UserId == g_nClassingUserId, isStaff, m_Scene);
            // These setters go by user id, so both camera tiles of a member are updated together.
            SetWMAuthorizeChecked(tile->m_UserId, row->isAuthorizeChecked());
            SetWMVideoChecked(tile->m_UserId, row->m_CameraState == 1);
            SetWMAudioChecked(tile->m_UserId, row->m_MicrophoneState);
        }
        tile->show();
    }
    if (m_TileWidth > 0) {
        // The area shrinks to the tiles in use: with a tile width of 160 and three shown, the
        // contents are 480 wide and the area 484.
        ui->SAreaMedia->setFixedWidth(m_TileWidth * shown + 4);
        ui->SAWContentsMedia->setFixedWidth(m_TileWidth * shown);
    }
    // Paging needs a full strip and streams left over. With 4 tiles filled and 1 teaching window
    // occupied, 6 keys bring up the arrows (5 < 6), while 5 keys do not.
    const bool hasMore = shown == m_TopMedia.size() && shown + occupiedTeachingWindows() < m_MediaKeys.size();
    ui->PButtonLeft->setVisible(hasMore);
    ui->PButtonRight->setVisible(hasMore);
    // The strip belongs to a running class.
    if (g_nClassingUserId == -1)
        ui->WidgetMediaAll->hide();
    else if (!m_MediaKeys.isEmpty())
        ui->WidgetMediaAll->show();
}

int DialogClassroom::occupiedTeachingWindows() const
{
    int occupied = 0;
    for (const WidgetMedia *window : m_TeachingWindows)
        occupied += window->isVacant() ? 0 : 1;
    return occupied;
}

// Places go to the windows from index 0 on, as many as are not hidden, so the windows in use must
// be the front ones when this is called.
void DialogClassroom::SetMediaBottomDisplay()
{
    qDebug() << "DialogClassroom::SetMediaBottomDisplay";
    int shown = 0;
    // isHidden is true only for a window hidden explicitly, while isVisible is also false when the
    // board shows another page. The count therefore holds on any page.
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows))
        shown += window->isHidden() ? 0 : 1;
    const QVector<QRect> places = TeachingLayout::geometry(shown, ui->SWBPageTeaching->width(),
                                                           ui->SWBPageTeaching->height());
    for (int i = 0; i < places.size(); ++i)
        m_TeachingWindows.at(i)->setGeometry(places.at(i));
}

// The occupied teaching windows move to the front; the first window stays visible.
void DialogClassroom::compactTeachingWindows()
{
    // All keys are read before a window changes, since the loop below overwrites windows whose
    // streams move forward.
    QStringList keys;
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows))
        keys << keyOf(window);
    const QStringList compacted = TeachingLayout::compacted(keys);
    for (int i = 0; i < m_TeachingWindows.size(); ++i) {
        WidgetMedia *window = m_TeachingWindows.at(i);
        // value() gives an empty string past the end of the list, which counts as a vacant place.
        const QString &key = compacted.value(i);
        if (key.isEmpty()) {
            window->vacate();
            window->setVisible(i == 0);
            continue;
        }
        if (key != keyOf(window))
            giveStream(window, MediaStrip::userOf(key), MediaStrip::typeOf(key));
        window->show();
    }
}

// Takes the layout from the windows, in window order. RecoveryVideoBottom later puts the streams
// back in that order.
void DialogClassroom::rebuildTeachingKeys()
{
    m_TeachingKeys.clear();
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows)) {
        if (!window->isVacant())
            m_TeachingKeys << keyOf(window);
    }
}

// A teaching window's stream goes to the first vacant strip tile, or ends when none is.
void DialogClassroom::moveToVacantTile(WidgetMedia *window)
{
    // The stream stays open while it changes windows. The window passed in must hold a stream, as
    // its ids are used unchecked.
    for (WidgetMedia *tile : qAsConst(m_TopMedia)) {
        if (tile->isVacant()) {
            giveStream(tile, window->m_UserId, window->m_MediaType);
            window->vacate();
            return;
        }
    }
    // This also vacates the window, which is found by the ids.
    StopVideoStream(window->m_UserId, window->m_MediaType);
}

// Puts the layout in m_TeachingKeys back into the windows without changing that list. All its
// streams are first taken out of their present windows, then foreign streams leave the teaching
// page, then the windows are filled by index.
void DialogClassroom::RecoveryVideoBottom()
{
    qDebug() << "DialogClassroom::RecoveryVideoBottom";
    if (m_Scene != 1)
        ui->SWidgetBoard->setCurrentWidget(ui->SWBPageTeaching);
    // Runs first so that the tiles freed here can take the streams moved out below. If layout
    // stream A is in a tile and stream C in window 0, A's tile is vacated, C moves to a vacant
    // tile and A gets window 0.
    for (const QString &key : qAsConst(m_TeachingKeys)) {
        if (WidgetMedia *window = GetWidgetMedia(MediaStrip::userOf(key), MediaStrip::typeOf(key)))
            window->vacate();
    }
    for (WidgetMedia *window : qAsConst(m_TeachingWindows)) {
        if (window->isVacant())
            continue;
        // The pass above vacates one window per key, and a strip tile is found first, so a
        // teaching window may still hold a layout stream.
        if (m_TeachingKeys.contains(keyOf(window)))
            window->vacate();
        else
            moveToVacantTile(window);
    }
    for (int i = 0; i < m_TeachingWindows.size(); ++i) {
        WidgetMedia *window = m_TeachingWindows.at(i);
        if (i < m_TeachingKeys.size()) {
            giveStream(window, MediaStrip::userOf(m_TeachingKeys.at(i)), MediaStrip::typeOf(m_TeachingKeys.at(i)));
            window->show();
        } else if (i != 0) {
            // Window 0 is not hidden even when the layout is empty.
            window->hide();
        }
    }
    // Comes after the loop because the geometry depends on how many windows are left unhidden.
    SetMediaBottomDisplay();
}

WidgetMedia *DialogClassroom::GetWidgetMediaByPos(const QPoint &pos) const
{
    qDebug() << "DialogClassroom::GetWidgetMediaByPos:pos=" << pos;
    for (WidgetMedia *window : m_TopMedia + m_TeachingWindows) {
        // isVisible also rules out teaching windows while the board shows another page.
        if (window->isVisible() && holds(window, pos))
            return window;
    }
    return nullptr;
}

QWidget *DialogClassroom::GetWidgetByPos(const QPoint &pos) const
{
    qDebug() << "DialogClassroom::GetWidgetByPos:pos=" << pos;
    return ui->WidgetMediaAll->isVisible() && holds(ui->WidgetMediaAll, pos) ? ui->WidgetMediaAll : nullptr;
}

// Only the classing teacher on the own machine drags, in scenes 2 and 3, on the teaching page.
bool DialogClassroom::isDragAllowed(const QMouseEvent *event) const
{
    // button() names the button that caused the event, so the same test serves press and release;
    // buttons() no longer contains it on release.
    return event->button() == Qt::LeftButton && ui->SWidgetBoard->currentWidget() == ui->SWBPageTeaching
           && m_Scene != 1 && g_nUserId == g_nClassingUserId;
}

void DialogClassroom::mousePressEvent(QMouseEvent *event)
{
    if (!isDragAllowed(event)) {
        event->ignore();
        return;
    }
    // A press outside every window stores null, which also clears an earlier drag.
    m_WidgetMediaDrag = GetWidgetMediaByPos(event->globalPos());
    if (m_WidgetMediaDrag)
        qDebug() << "DialogClassroom::mousePressEvent:m_WidgetMediaDrag->objectName()=" << m_WidgetMediaDrag->objectName();
}

void DialogClassroom::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isDragAllowed(event)) {
        event->ignore();
        return;
    }
    // Single windows are tried before the strip as a whole, so the strip is the target only where
    // no tile or teaching window is hit.
    if (WidgetMedia *wm = GetWidgetMediaByPos(event->globalPos())) {
        qDebug() << "DialogClassroom::mouseReleaseEvent:wm->objectName()=" << wm->objectName();
        DisposeWidgetMediaDrag(wm);
    } else if (QWidget *w = GetWidgetByPos(event->globalPos())) {
        qDebug() << "DialogClassroom::mouseReleaseEvent:w->objectName()=" << w->objectName();
        DisposeWidgetDrag();
    }
}

// False, and the drag forgotten, when nothing that shows a stream was pressed.
bool DialogClassroom::takeDragged()
{
    // Checked at the drop, not the press, because the stream may have ended or its window been
    // hidden in between.
    if (!m_WidgetMediaDrag || m_WidgetMediaDrag->isHidden() || m_WidgetMediaDrag->m_UserId == -1
        || m_WidgetMediaDrag->m_MediaType == -1) {
        m_WidgetMediaDrag = nullptr;
        return false;
    }
    return true;
}

void DialogClassroom::DisposeWidgetDrag()
{
    if (!takeDragged())
        return;
    // A tile dropped on the strip's free area changes nothing.
    if (m_WidgetMediaDrag->m_IsTopMedia) {
        m_WidgetMediaDrag = nullptr;
        return;
    }
    qDebug() << "DialogClassroom::DisposeWidgetDrag";
    StopVideoStream(m_WidgetMediaDrag->m_UserId, m_WidgetMediaDrag->m_MediaType);
    // In scene 2 the gap is closed and the rest laid out again; in other scenes the windows keep
    // their places.
    if (m_Scene == 2) {
        compactTeachingWindows();
        SetMediaBottomDisplay();
    }
    finishDrag();
}

void DialogClassroom::DisposeWidgetMediaDrag(WidgetMedia *wm)
{
    if (!takeDragged())
        return;
    WidgetMedia *dragged = m_WidgetMediaDrag;
    // Streams are not swapped within the strip or within the teaching page. This also ends a plain
    // click, where the window is dropped on itself.
    if (dragged->m_IsTopMedia == wm->m_IsTopMedia) {
        m_WidgetMediaDrag = nullptr;
        return;
    }
    qDebug() << "DialogClassroom::DisposeWidgetMediaDrag:wm->objectName()=" << wm->objectName();
    if (m_Scene == 2 && wm->m_IsTopMedia) {
        // The stream does not go to the tile it was dropped on; ChangeTopMedia in finishDrag
        // decides what the strip shows.
        StopVideoStream(dragged->m_UserId, dragged->m_MediaType);
        compactTeachingWindows();
        SetMediaBottomDisplay();
    } else if (m_Scene == 2) {
        // The stream fills the lowest vacant window, whatever window it was dropped on.
        WidgetMedia *target = nullptr;
        // With windows A, B, vacant, vacant, a tile dropped on B fills window 2.
        for (WidgetMedia *window : qAsConst(m_TeachingWindows)) {
            if (window->isVacant()) {
                target = window;
                break;
            }
        }
        // With every window taken, the stream under the drop ends and makes room.
        if (!target) {
            StopVideoStream(wm->m_UserId, wm->m_MediaType);
            target = wm;
        }
        // The ids are copied before the tile is vacated. The stream changes windows without being
        // closed, so no new request is needed.
        giveStream(target, dragged->m_UserId, dragged->m_MediaType);
        target->show();
        dragged->vacate();
        SetMediaBottomDisplay();
    } else if (m_Scene == 3 && !wm->m_IsTopMedia) {
        // In scene 3 the window under the drop is the target, even when another one is vacant.
        if (!wm->isVacant())
            StopVideoStream(wm->m_UserId, wm->m_MediaType);
        giveStream(wm, dragged->m_UserId, dragged->m_MediaType);
        dragged->vacate();
    } else if (m_Scene == 3) {
        StopVideoStream(dragged->m_UserId, dragged->m_MediaType);
    }
    finishDrag();
}

// Common end of a drag that changed something. The strip is refilled first, then displayed, and
// m_TeachingKeys finally takes over the new arrangement for later recoveries.
void DialogClassroom::finishDrag()
{
    m_WidgetMediaDrag = nullptr;
    ChangeTopMedia();
    SetWidgetMediaAllDisplay();
    SendVideoModeChange();
    rebuildTeachingKeys();
}

// Switches between one large window and the full layout. m_TeachingKeys is left unchanged while
// one stream is large, as it is what the next double-click restores.
void DialogClassroom::slot_wm_mouseDoubleClick(WidgetMedia *wm)
{
    qDebug() << "DialogClassroom::slot_wm_mouseDoubleClick:wm->objectName()=" << wm->objectName();
    if (m_Scene != 2) {
        qDebug() << "DialogClassroom::slot_wm_mouseDoubleClick:1";
        return;
    }
    if (m_TeachingKeys.size() < 2) {
        qDebug() << "DialogClassroom::slot_wm_mouseDoubleClick:2";
        return;
    }
    int visible = 0;
    for (const WidgetMedia *window : qAsConst(m_TeachingWindows))
        visible += window->isHidden() ? 0 : 1;
    // The layout has at least two streams here, so a single unhidden window means one is already
    // enlarged.
    if (visible == 1) {
        RecoveryVideoBottom();
        ChangeTopMedia();
        SetWidgetMediaAllDisplay();
        SendVideoModeChange();
        return;
    }
    // The key and ids are copied now, because wm may be one of the windows vacated below.
    const QString chosen = keyOf(wm);
    const int userId = wm->m_UserId;
    const int mediaType = wm->m_MediaType;
    WidgetMedia *first = m_TeachingWindows.first();
    // The stream in window 0 has to leave before giveStream overwrites its ids.
    if (!first->isVacant() && keyOf(first) != chosen)
        moveToVacantTile(first);
    // With A, B, C and a double-click on B, A and C go to vacant tiles or end, and B is taken out
    // of window 1 without being stopped, then shown in window 0.
    for (int i = 1; i < m_TeachingWindows.size(); ++i) {
        WidgetMedia *window = m_TeachingWindows.at(i);
        window->hide();
        if (!window->isVacant() && keyOf(window) != chosen)
            moveToVacantTile(window);
        window->vacate();
    }
    giveStream(first, userId, mediaType);
    SetMediaBottomDisplay();
    SetWidgetMediaAllDisplay();
    SendVideoModeChange();
}

// One reward plays at a time; those arriving meanwhile wait in the queue and are played in order
// of arrival.
void DialogClassroom::ListTrophyAdd(QJsonObject obj)
{
    qDebug() << "DialogClassroom::ListTrophyAdd:1:obj=" << obj;
    if (m_pDialogTrophy->isHidden()) {
        showTrophyTip(obj);
        return;
    }
    qDebug() << "DialogClassroom::ListTrophyAdd:2";
    m_TrophyQueue.append(obj);
}

// The animation ended: the next waiting reward, while a class runs.
void DialogClassroom::slot_DialogTrophy_rejected()
{
    qDebug() << "DialogClassroom::slot_DialogTrophy_rejected";
    // Once no class runs, the rewards still waiting are dropped.
    if (m_TrophyQueue.isEmpty() || g_nClassingUserId == -1) {
        m_TrophyQueue.clear();
        m_pDialogTrophy->hide();
        ui->LabelTrophyTip->hide();
        return;
    }
    showTrophyTip(m_TrophyQueue.takeFirst());
}

void DialogClassroom::showTrophyTip(const QJsonObject &obj)
{
    m_pDialogTrophy->play();
    m_pDialogTrophy->show();
    QLabel *tip = ui->LabelTrophyTip;
    tip->setText(QStringLiteral("祝贺%1获得奖励").arg(obj.value("acceptUsername").toString()));
    // The label must take its new size before the move, which uses its width and height.
    tip->adjustSize();
    // Centred, with its lower edge at the height of the picture tool from the bottom: in a 1000 by
    // 700 dialog with a tool 60 high, a 200 by 30 tip goes to x 400, y 610.
    tip->move((width() - tip->width()) / 2, height() - ui->WidgetPictureTool->height() - tip->height());
    tip->show();
    tip->raise();
}
