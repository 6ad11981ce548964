#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// The text forms of the engine API's value types: a composite format text
// ("({0:F1}, {1:F1})") filled with the components through the runtime's
// composite formatting (calvex::FormatComposite, String.Format without a
// format provider), so a value type's text is what a script formatting the
// same components would get. Every value type's ToString goes through Format.
namespace OrvelEngine
{
// One argument, boxed as the component it is: floats as floats, ints as ints,
// bytes as bytes, and the text form of a nested value as a string.
class FormatArgument
{
public:
    FormatArgument(float value) : m_Boxed(calvex::Boxed<float>::New(value).Get()) {}
    FormatArgument(int32_t value) : m_Boxed(calvex::Boxed<int32_t>::New(value).Get()) {}
    FormatArgument(uint8_t value) : m_Boxed(calvex::Boxed<uint8_t>::New(value).Get()) {}
    FormatArgument(const calvex::Ref<calvex::String>& text) : m_Boxed(text.Get()) {}
    const calvex::Ref<calvex::MObject>& Boxed() const { return m_Boxed; }

private:
    calvex::Ref<calvex::MObject> m_Boxed;
};

// The format text of Vector4 and Quaternion.
inline constexpr const char* kFourComponentFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

struct ScriptString
{
    // A malformed format text raises System.FormatException, as the runtime's formatting does.
    static calvex::Ref<calvex::String> Format(std::string_view format,
                                              std::initializer_list<FormatArgument> arguments);
};
} // namespace OrvelEngine
