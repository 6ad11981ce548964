#pragma once

#include "Platform/Calvex/Calvex.h"

#include <string>

// Small conversions the engine API's classes share when they pass what an
// internal call returned back to scripts.
namespace OrvelEngine
{
// The raw forms internal calls take and return.
using ObjectPtr = calvex::MObject*;
using StringPtr = calvex::String*;
using ArrayPtr = calvex::ArrayBase*;

// An internal call's raw result as a reference to the class the call promises.
template <class T> calvex::Ref<T> As(calvex::MObject* object)
{
    return calvex::Ref<T>(static_cast<T*>(object));
}

// A script string as UTF-8; null reads as empty.
inline std::string Utf8(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace OrvelEngine
