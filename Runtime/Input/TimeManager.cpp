#include "Runtime/Input/TimeManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"

TimeManager::TimeManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
}

void TimeManager::Reset()
{
    m_FixedTimestep = 0.02f;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
}

void TimeManager::BeginFrame(double frameTime)
{
    m_FrameTime = frameTime;
    m_InsideFixedStep = false;
    ++m_FrameCount;
}

void TimeManager::BeginFixedStep(double fixedTime)
{
    m_FixedTime = fixedTime;
    m_InsideFixedStep = true;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerTable().GetManagerIfExists(kTimeManagerSlot));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

void RegisterClass_TimeManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(TimeManager::kClassID, GlobalGameManager::kClassID, "TimeManager",
                          sizeof(TimeManager), &ProduceObject<TimeManager>, false);
}
