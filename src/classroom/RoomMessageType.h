#pragma once

// Codes (`typeId`) of the in-room messages that travel over the media link.
enum RoomMessageType : int {
    // Board messages: the classroom only routes them to the blackboard.
    RoomBoardAllPages = 71,
    RoomBoardPage = 72,
    RoomBoardClear = 73,
    RoomBoardPicture = 75,
    RoomBoardDocument = 76,
    RoomBoardPoint = 100,
    RoomBoardRevoke = 103,
    RoomBoardLaser = 104,
    RoomBoardWords = 105,
    RoomBoardShapesRequest = 108,
    RoomBoardStoredShape = 109,
    RoomBoardPen = 111,
    RoomBoardScale = 200,
    RoomBoardMode = 305,
    RoomBoardSize = 1111,

    RoomHandUp = 30,
    RoomAssistantRole = 53,
    RoomOperateGranted = 107,
    RoomTrophy = 204,
    RoomClassStarted = 304,
    RoomMemberLeaves = 310,
    RoomClassStateRequest = 311,
    RoomClassState = 312,
    RoomMediaAnnouncement = 408,
};
