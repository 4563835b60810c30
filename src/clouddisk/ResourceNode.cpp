/*
 * Makes the node types known to Qt's meta-type system by name, for queued signals.
 */
#include "clouddisk/ResourceNode.h"

void registerResourceNodeMetaType()
{
    qRegisterMetaType<ResourceNode>("ResourceNode");
    qRegisterMetaType<ResourceNode>("ResourceNode&");
    qRegisterMetaType<ResourceNode *>("ResourceNode*");
}
