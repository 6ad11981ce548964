#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Core/Object.h"

#include <string>

// The texts of the event system's text forms: an engine object or value as scripts print it, "Null" for
// none, so that a log line shows what a pointer was over.
namespace OrvelEngine::UI
{
std::string TextOf(const calvex::Ref<calvex::String>& text);
template <class T> std::string ObjectText(const calvex::Ref<T>& object)
{
    if (object == nullptr)
        return "Null";
    return TextOf(calvex::Ref<Object>(object)->ToString());
}
template <class V> std::string ValueText(const V& value)
{
    return TextOf(value.ToString());
}
} // namespace OrvelEngine::UI
