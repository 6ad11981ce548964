/*
 * Registers a one-reference record with the runtime and builds its text form by joining the class
 * name, a separator and the held object's own text.
 */
#include "Scripts/CharacterModel/Runtime/ObjectHolder.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

namespace Puppet
{
void ObjectHolder::Reflect(calvex::ClassBuilder<ObjectHolder>& r)
{
    using Empty = void (ObjectHolder::*)();
    using Holding = void (ObjectHolder::*)(const calvex::Ref<calvex::MObject>&);
    r.Field("value", &ObjectHolder::value, calvex::FA::Public);
    // The two constructors share one name, so a cast has to pick the overload for each
    // registration.
    r.Method(".ctor", static_cast<Empty>(&ObjectHolder::Ctor));
    r.Method(".ctor", static_cast<Holding>(&ObjectHolder::Ctor));
    r.Method("ToString", &ObjectHolder::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

calvex::Ref<calvex::String> ObjectHolder::ToString()
{
    // Class name and separator are UTF-8 and are converted first, because the text is assembled in
    // UTF-16.
    std::u16string text = calvex::Utf8ToUtf16(calvex::FullNameOf(GetClass()));
    text += calvex::Utf8ToUtf16(kHolderSeparator);
    text += calvex::ObjectText(value.Get());
    return calvex::NewString(std::u16string_view(text));
}
} // namespace Puppet
