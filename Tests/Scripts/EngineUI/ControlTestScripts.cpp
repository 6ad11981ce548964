/*
 * Describes the toggle data records to the scripting runtime under the names older stored files
 * use. The two record types are registered under the names "TransitionColors" and
 * "AnimationTriggerNames", while their fields keep the older names, so a read has to carry old
 * field values across. RegisterControlTestScripts ties each type to its namespace, name and flags.
 */
#include "Tests/Scripts/EngineUI/ControlTestScripts.h"

#include "Tests/Scripts/EngineUI/UITestScripts.h"

namespace UITest
{
namespace
{
// A free function because OldColorData is a plain struct without CALVEX_CLASS; it is handed to
// a.Struct explicitly.
void ReflectOldColorData(calvex::ClassBuilder<OldColorData>& r)
{
    r.Field("normalColor", &OldColorData::normalColor, calvex::FA::Public);
    r.Field("m_SelectedColor", &OldColorData::m_SelectedColor, calvex::FA::Public);
    r.Field("fadeDuration", &OldColorData::fadeDuration, calvex::FA::Public);
}
} // namespace

void OldTriggerData::Reflect(calvex::ClassBuilder<OldTriggerData>& r)
{
    r.Field("m_SelectedTrigger", &OldTriggerData::m_SelectedTrigger, calvex::FA::Public);
}

void OldToggleData::Reflect(calvex::ClassBuilder<OldToggleData>& r)
{
    r.Field("transition", &OldToggleData::transition, calvex::FA::Public);
    // The string is the reflected name, so it may differ from the member: "m_Colors" maps to
    // colors.
    r.Field("m_Colors", &OldToggleData::colors, calvex::FA::Public);
    r.Field("m_AnimationTriggers", &OldToggleData::animationTriggers, calvex::FA::Public);
    r.Field("m_IsActive", &OldToggleData::m_IsActive, calvex::FA::Public);
}

void RegisterControlTestScripts(calvex::AssemblyBuilder& a)
{
    constexpr uint32_t kRecord = calvex::TA::Public | calvex::TA::Sealed | calvex::TA::Serializable;
    a.Struct<OldColorData>(kNamespace, "TransitionColors", &ReflectOldColorData, kRecord);
    a.Class<OldTriggerData>(kNamespace, "AnimationTriggerNames",
                            calvex::TA::Public | calvex::TA::Serializable);
    a.Class<OldToggleData>(kNamespace, "OldToggleData");
}
} // namespace UITest
