#pragma once

class QString;
class WidgetUser;

// What the member list needs of its classroom window: two values it reads each time it
// needs them, the hand-up status text, the receivers of the list's own events and of
// every member row's controls. The classroom window implements it and performs each
// member operation, setting the row's state once the operation has succeeded. The list
// never owns it. GUI thread only.
class MemberListClassroom
{
public:
    virtual ~MemberListClassroom() = default;

    // ClassScene: 1 coaching, 2 teaching, 3 high definition.
    virtual int currentScene() const = 0;
    // A classroom whose chat goes through the personal room 888 instead of the course room.
    virtual bool isTemporary() const = 0;
    virtual void SetLabelHandupStatusText(const QString &st) = 0;

    // The list's own events.
    virtual void slot_SelfAddComplete() = 0;
    virtual void slot_UserEnterRoomComplete(int userId) = 0;
    virtual void slot_GetUserInfoComplete(int userId) = 0;
    // The close-all button; the list does nothing else for it.
    virtual void slot_PButtonAllDown_clicked() = 0;

    // The controls of a member row.
    virtual void slot_VideoOpen(int UserId, int VideoType, bool IsSelf) = 0;
    virtual void slot_VideoClose(int UserId, int VideoType, bool IsSelf) = 0;
    virtual void slot_AudioInOpen(int UserId) = 0;
    // Also called by the list itself to close microphones.
    virtual void slot_AudioInClose(int UserId) = 0;
    virtual void slot_AuthorizeOperate(int UserId, bool IfAllow) = 0;
    virtual void slot_wu_RevokePromote(int cjuId, bool bl) = 0;
    virtual void slot_wu_Reward(WidgetUser *wu) = 0;
    virtual void slot_wu_Delete(WidgetUser *wu) = 0;
    virtual void slot_wu_Forbid(WidgetUser *wu, bool bl) = 0;
};
