#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Runtime/Transfer/TransferFlags.h"

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongPPtrMask) == 0)
        return instanceID;
    Object* object = DereferenceInstanceID(instanceID);
    if (object == nullptr || !m_Collected->insert(instanceID).second)
        return instanceID;
    PPtrRemapper remapper(this, false);
    object->VirtualTransferRemap(remapper);
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongPPtrMask);
}
