#pragma once

#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Input/VirtualClock.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Startup/IncludedClasses.h"

// A time manager and an input manager in their slots, over a virtual clock,
// and the player loop's input steps one frame at a time.
class InputFrameTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        m_Time = static_cast<TimeManager*>(Produce(TimeManager::kClassID));
        m_Input = static_cast<InputManager*>(Produce(InputManager::kClassID));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        GetManagerTable().SetManager(kInputManagerSlot, m_Input);
        m_Time->ResetTime(true);
        m_Time->Update(); // the frame after a reset only counts
        m_Time->Update(); // and the next takes a fixed short step; from here on real time
    }

    void TearDown() override
    {
        for (Object* object : m_Produced)
        {
            if (Find(object->GetInstanceID()) == object)
                DestroyObjectInstance(object);
        }
        FreshObjectRegistry::TearDown();
    }

    Object* Produce(int32_t classID)
    {
        m_Produced.push_back(Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal));
        return m_Produced.back();
    }

    // The start of a frame that took seconds: the clock, then the axes.
    void BeginFrame(double seconds)
    {
        m_Clock.Advance(seconds);
        m_Time->Update();
        m_Input->MergeJoystickAxes();
    }
    void EndFrame() { m_Input->NewFrame(); }

    VirtualClock m_Clock{10.0};
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
    std::vector<Object*> m_Produced;
};
