#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// The controls' data as older stored files hold it: leaf fields under their former names (the records
// themselves under their current ones: the read pass carries former names of leaf fields only).
namespace UITest
{
struct OldColorData
{
    OrvelEngine::Color normalColor;
    OrvelEngine::Color m_SelectedColor;
    float fadeDuration;
};

class OldTriggerData : public calvex::MObject
{
    CALVEX_CLASS(OldTriggerData, calvex::MObject);

public:
    calvex::Ref<calvex::String> m_SelectedTrigger;
};

class OldToggleData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldToggleData, OrvelEngine::MonoBehaviour);

public:
    int32_t transition;
    OldColorData colors;
    calvex::Ref<OldTriggerData> animationTriggers;
    bool m_IsActive;
};

void RegisterControlTestScripts(calvex::AssemblyBuilder& a);
} // namespace UITest
