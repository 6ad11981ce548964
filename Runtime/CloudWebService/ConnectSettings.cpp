/*
 * Holds the stored project settings for analytics and finds the manager that carries them through
 * its slot, giving null when the slot is empty or filled by another class.
 */
#include "Runtime/CloudWebService/ConnectSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(OrvelConnectSettings)

void OrvelConnectSettings::Reset()
{
    GlobalGameManager::Reset();
    m_AnalyticsSettings.m_Enabled = false;
    m_AnalyticsSettings.m_InitializeOnStartup = true;
    m_AnalyticsSettings.m_TestMode = false;
}

OrvelConnectSettings* GetConnectSettingsPtr()
{
    GameManager* manager = GetManagerTable().GetManagerIfExists(kConnectSettingsSlot);
    return manager != nullptr && manager->GetClassID() == OrvelConnectSettings::kClassID
               ? static_cast<OrvelConnectSettings*>(manager)
               : nullptr;
}

void RegisterClass_OrvelConnectSettings()
{
    // The base class has to be registered first; doing it on demand here frees the caller from any
    // order among the registration functions.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(OrvelConnectSettings::kClassID, GlobalGameManager::kClassID, "OrvelConnectSettings",
                          sizeof(OrvelConnectSettings), &ProduceObject<OrvelConnectSettings>, false);
}
