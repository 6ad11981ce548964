/*
 * Supplies the plain-text behaviour that subclasses override, and the class registration.
 */
#include "Runtime/Mono/TextAsset.h"

bool TextAsset::SetScriptText(std::string_view text, bool)
{
    AssignText(text);
    return true;
}

const String& TextAsset::GetScriptClassName() const
{
    static const String kEmpty;
    return kEmpty;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void RegisterClass_TextAsset()
{
    // The base class is registered first, and only when it is not yet known.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(TextAsset::kClassID, NamedObject::kClassID, "TextAsset", sizeof(TextAsset),
                          &ProduceObject<TextAsset>, false);
}
