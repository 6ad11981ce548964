#include "Tests/Scripts/EngineUI/EventSystemFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"

using calvex::Ref;
using OrvelEngine::GameObject;

void EventSystemFixture::SetUp()
{
    EngineUIFixture::SetUp();
    m_Input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kInputManagerSlot, m_Input);
    UITest::EventLog().clear();
    m_SystemObject = UIObject("EventSystem");
    m_System = AddUI<OrvelEngine::UI::EventSystem>(m_SystemObject, "EventSystem");
    m_Module = AddUI<OrvelEngine::UI::StandaloneInputModule>(m_SystemObject, "StandaloneInputModule");
}

void EventSystemFixture::TearDown()
{
    SetActive(m_SystemObject, false);
    m_System = nullptr;
    m_Module = nullptr;
    m_SystemObject = nullptr;
    GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    DestroyObjectInstance(m_Input);
    EngineUIFixture::TearDown();
}

Ref<UITest::EventProbe> EventSystemFixture::Probe(const char* name, const Ref<GameObject>& parent)
{
    return AddUI<UITest::EventProbe>(UIObject(name, parent), "EventProbe", true);
}

Ref<OrvelEngine::UI::PointerEventRecord> EventSystemFixture::Pointer(int32_t id, const Ref<GameObject>& over)
{
    Ref<OrvelEngine::UI::PointerEventRecord> record;
    m_Module->GetPointerRecord(id, record, true);
    record->pointerCurrentRaycast.m_HitObject = over;
    return record;
}

void EventSystemFixture::Frame(double dt)
{
    RunFrame(dt);
    m_Input->NewFrame();
}

std::vector<std::string> EventSystemFixture::TakeEvents()
{
    std::vector<std::string> events;
    events.swap(UITest::EventLog());
    return events;
}
