/*
 * Gives scripts the contents of a text asset, either as a managed string or as a byte array, both
 * read from the same native string. The byte form copies the full length, so data with zero bytes
 * inside is complete there.
 */
#include "Platform/Calvex/Array.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstring>

namespace
{
// Up to the first NUL: the text as a C string sees it.
ScriptingStringPtr Text(ScriptingObjectPtr self)
{
    return NewScriptingString(GetNativeObjectOrThrow<TextAsset>(self)->GetText().c_str());
}

ScriptingArrayPtr Bytes(ScriptingObjectPtr self)
{
    const String& text = GetNativeObjectOrThrow<TextAsset>(self)->GetText();
    ScriptingArrayPtr bytes =
        NewScriptingArray(GetCommonScriptingClasses().byteClass, 1, int64_t(text.size()));
    // An empty asset gives an array of length 0 and skips the copy; if no array could be made,
    // null is returned.
    if (bytes != nullptr && !text.empty())
        std::memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}
} // namespace

void RegisterTextAssetBindings()
{
    RegisterBinding("OrvelEngine.TextAsset::get_text", &Text);
    RegisterBinding("OrvelEngine.TextAsset::get_bytes", &Bytes);
}
