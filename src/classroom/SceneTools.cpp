#include "classroom/SceneTools.h"

bool SceneTools::Set::operator==(const Set &other) const
{
    return boardTools == other.boardTools && shareDesktop == other.shareDesktop
           && cloudShareVA == other.cloudShareVA && closeShareVA == other.closeShareVA && answer == other.answer
           && cloud == other.cloud && userList == other.userList && answerMachine == other.answerMachine;
}

SceneTools::Set SceneTools::after(Event event, int scene, bool isOperator, bool isRunner)
{
    Set tools;  // the answer and member-list buttons stay in every case
    if (event == ClassState)
        return tools;
    // The board belongs to the operator, and only in the coaching scene.
    if (scene == 1 && isOperator) {
        tools.boardTools = true;
        tools.cloud = true;
    }
    if (event == OwnChange) {
        tools.answerMachine = isRunner;
        if (scene == 2) {
            tools.shareDesktop = true;
            tools.cloudShareVA = true;
        }
    }
    return tools;
}
