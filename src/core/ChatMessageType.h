#pragma once

// Room ids of the message server.
constexpr unsigned int FriendRoomId = 888; // the user's personal room: friend chats, system events
constexpr unsigned int SpiritRoomId = 666; // every message names its target room in `roomId`
constexpr unsigned int SingleLoginRoomId = 100000; // the single-login watch only

// The kinds of chat messages, the `typeId` of a message.
enum ChatMessageType {
    ChatText = 0,
    ChatPicture = 10,
    ChatVoice = 20,
    ChatGift = 50,
    ChatMemberRemoved = 60,
    ChatMembersChanged = 61,
    ChatNoticeCard = 100,
    ChatClassroomCard = 110,
    ChatNews = 120,
    ChatRecall = 202,
    ChatAnswerCard203 = 203,
    ChatAnswerCard205 = 205,
    ChatAnswerCard206 = 206,
    ChatRemovedByTeacher = 207,
    ChatOtherClassroomAnswers = 304,
    ChatRoomFrozen = 401,
    ChatAssistantsChanged = 402,
    ChatTeacherChanged = 403,
    ChatCloudDiskChanged = 404,
    ChatBalanceChanged = 567,
    ChatWeChatBound = 678,
    ChatFriendDeleted = 789,
    ChatCouponReceived = 790,
    ChatUnknown = 999, // any value outside this list, and a message taken back
};
