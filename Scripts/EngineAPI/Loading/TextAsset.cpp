/*
 * Reads a text asset's text and bytes by handing the asset object to the engine through two
 * internal-call slots, with ToString sharing the path of get_text.
 */
#include "Scripts/EngineAPI/Loading/TextAsset.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<String*(MObject*)> s_GetText{"OrvelEngine.TextAsset::get_text()"};
InternalCall<ArrayBase*(MObject*)> s_GetBytes{"OrvelEngine.TextAsset::get_bytes()"};
} // namespace

void TextAsset::Reflect(calvex::ClassBuilder<TextAsset>& r)
{
    r.Method(".ctor", &TextAsset::Ctor);
    r.Property("text", &TextAsset::get_text);
    r.Property("bytes", &TextAsset::get_bytes);
    r.Method("ToString", &TextAsset::ToString, Public);
}

Ref<String> TextAsset::get_text()
{
    return Ref<String>(s_GetText(this));
}

Ref<calvex::Array<uint8_t>> TextAsset::get_bytes()
{
    // The slot is typed as a plain ArrayBase, so this unchecked cast relies on the engine
    // answering with an array of bytes.
    return Ref<calvex::Array<uint8_t>>(static_cast<calvex::Array<uint8_t>*>(s_GetBytes(this)));
}

Ref<String> TextAsset::ToString()
{
    return get_text();
}
} // namespace OrvelEngine
