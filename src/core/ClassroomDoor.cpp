/*
 * Keeps one maker function for the whole program, so callers get an entrance without this code
 * depending on the class that implements it.
 */
#include "core/ClassroomDoor.h"

#include <QtGlobal>

namespace {

ClassroomDoor::Maker &doorMaker()
{
    // Returned by reference, so setMaker() writes the same slot that forCaller() reads.
    static ClassroomDoor::Maker maker = nullptr;
    return maker;
}

} // namespace

ClassroomDoor::ClassroomDoor(QObject *parent)
    : QObject(parent)
{
}

ClassroomDoor *ClassroomDoor::forCaller(QObject *caller)
{
    const Maker maker = doorMaker();
    if (!maker)
        qFatal("ClassroomDoor::forCaller:no classroom behind the door, ClientAssembly::install() was not called");
    return maker(caller);
}

void ClassroomDoor::setMaker(Maker maker)
{
    doorMaker() = maker;
}
