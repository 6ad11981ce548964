#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// Attribute classes that engine API members, the UI module and game scripts
// carry but that nothing in the running player reads: each keeps what its
// constructor was given, so that a reflection query sees the literal values.
namespace OrvelEngine
{
// The default value of an optional parameter, as source text ("0", "null",
// "Mathf.Infinity"). Equal to another of the same text; two null texts are equal.
class ParameterDefaultAttribute : public calvex::MObject
{
    CALVEX_CLASS(ParameterDefaultAttribute, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> value) { m_Value = value; }
    calvex::Ref<calvex::String> get_value() { return m_Value; }
    bool Equals(calvex::Ref<calvex::MObject> other);
    // The text's hash, or the object's own one for a null text.
    int32_t GetHashCode();

    calvex::Ref<calvex::String> m_Value;
};

// Where a component appears in the add-component menu.
class ComponentMenuAttribute : public calvex::MObject
{
    CALVEX_CLASS(ComponentMenuAttribute, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> menu) { Ctor(menu, 0); }
    void Ctor(calvex::Ref<calvex::String> menu, int32_t order)
    {
        m_AddComponentMenu = menu;
        m_Ordering = order;
    }
    calvex::Ref<calvex::String> m_AddComponentMenu;
    int32_t m_Ordering = 0;
};

// The result type rule of a generated member, as text.
class ResultTypeRuleAttribute : public calvex::MObject
{
    CALVEX_CLASS(ResultTypeRuleAttribute, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> rule) { m_Rule = rule; }
    calvex::Ref<calvex::String> ToString() { return m_Rule; }
    calvex::Ref<calvex::String> m_Rule;
};

// A label of a context-menu command ("Execute").
class CommandLabelAttribute : public calvex::MObject
{
    CALVEX_CLASS(CommandLabelAttribute, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> label) { m_Label = label; }
    calvex::Ref<calvex::String> m_Label;
};

// A field's help text for the editor's field panel.
class DescriptionTextAttribute : public calvex::MObject
{
    CALVEX_CLASS(DescriptionTextAttribute, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> text) { m_Text = text; }
    calvex::Ref<calvex::String> m_Text;
};

// Space above a field in the editor's field panel, 8 by default.
class SpacingAttribute : public calvex::MObject
{
    CALVEX_CLASS(SpacingAttribute, calvex::MObject);

public:
    void Ctor() { m_Height = 8.0f; }
    void Ctor(float height) { m_Height = height; }
    float m_Height = 0.0f;
};

// The range a numeric field is edited in.
class ValueRangeAttribute : public calvex::MObject
{
    CALVEX_CLASS(ValueRangeAttribute, calvex::MObject);

public:
    void Ctor(float minimum, float maximum)
    {
        m_Min = minimum;
        m_Max = maximum;
    }
    float m_Min = 0.0f;
    float m_Max = 0.0f;
};

// The lines a text field shows.
class LineCountAttribute : public calvex::MObject
{
    CALVEX_CLASS(LineCountAttribute, calvex::MObject);

public:
    void Ctor(int32_t lines) { m_Lines = lines; }
    int32_t m_Lines = 0;
};

// The fewest and most lines a text area shows.
class LineRangeAttribute : public calvex::MObject
{
    CALVEX_CLASS(LineRangeAttribute, calvex::MObject);

public:
    void Ctor(int32_t minLines, int32_t maxLines)
    {
        m_MinLines = minLines;
        m_MaxLines = maxLines;
    }
    int32_t m_MinLines = 0;
    int32_t m_MaxLines = 0;
};

// An ordering value, 0.
class OrderedAttribute : public calvex::MObject
{
    CALVEX_CLASS(OrderedAttribute, calvex::MObject);

public:
    void Ctor() { m_Order = 0; }
    int32_t m_Order = 0;
};

// A flag value, 1.
class FlagAttribute : public calvex::MObject
{
    CALVEX_CLASS(FlagAttribute, calvex::MObject);

public:
    void Ctor() { m_Flag = 1; }
    int32_t m_Flag = 0;
};

// Marks a member of the engine API that the binding generator produced.
class MemberMarkerAttribute : public calvex::MObject
{
    CALVEX_CLASS(MemberMarkerAttribute, calvex::MObject);
};

// Registers these classes with the engine API assembly.
void RegisterInertAttributeClasses(calvex::AssemblyBuilder& assembly);
} // namespace OrvelEngine
