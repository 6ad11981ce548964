/*
 * Registers the analytics manager class with the object system, first registering its base class
 * if that has not been done, because registration names the parent.
 */
#include "Runtime/CloudWebService/AnalyticsManager.h"

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(OrvelAnalyticsManager)

void RegisterClass_OrvelAnalyticsManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(OrvelAnalyticsManager::kClassID, GlobalGameManager::kClassID,
                          "OrvelAnalyticsManager", sizeof(OrvelAnalyticsManager),
                          &ProduceObject<OrvelAnalyticsManager>, false);
}
