#include "ClientAssembly.h"

#include "classroom/ClassroomEntrance.h"
#include "classroom_tools/AceSdkZt.h"
#include "core/ClassroomDoor.h"
#include "core/LoginState.h"

// Made during static initialisation: the keypad station may answer before main runs.
AceSdkZt *g_pAceSdk = new AceSdkZt();

void ClientAssembly::install()
{
    ClassroomDoor::setMaker([](QObject *caller) -> ClassroomDoor * { return ClassroomEntrance::forCaller(caller); });
}
