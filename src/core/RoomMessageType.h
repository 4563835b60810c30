#pragma once

// Codes (`typeId`) of the in-room messages that travel over the media link.
enum RoomMessageType : int {
    // Board messages: the classroom only routes them to the blackboard.
    RoomBoardStateRequest = 71,
    RoomBoardShowPicture = 72,
    RoomBoardRotate = 73,
    RoomBoardDragOffset = 75,
    RoomBoardDisplayMode = 76,
    RoomBoardStroke = 100,
    RoomBoardOperation = 103,
    RoomBoardPenColor = 104,
    RoomBoardPenWidth = 105,
    RoomBoardShapesRequest = 108,
    RoomBoardStoredShape = 109,
    RoomBoardPenState = 111,
    RoomBoardReset = 200,
    RoomBoardLaser = 305,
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
