#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

// A text asset as scripts see it: its text read up to the first NUL byte,
// and all its bytes, NUL bytes included. A null or destroyed asset raises
// NullReferenceException.
namespace OrvelEngine
{
class TextAsset : public Object
{
    CALVEX_CLASS(TextAsset, Object);

public:
    void Ctor() {}
    calvex::Ref<calvex::String> get_text();
    calvex::Ref<calvex::Array<uint8_t>> get_bytes();
    // The text.
    calvex::Ref<calvex::String> ToString();
};
} // namespace OrvelEngine
