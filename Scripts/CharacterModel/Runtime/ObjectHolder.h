#pragma once

#include "Platform/Calvex/Calvex.h"

// A record holding one reference to any object. Its text form is the type's
// name, kHolderSeparator and the text form of the object ("" for none).
namespace Puppet
{
class ObjectHolder : public calvex::MObject
{
    CALVEX_CLASS(ObjectHolder, calvex::MObject);

    calvex::Ref<calvex::MObject> value;

    void Ctor() {}
    void Ctor(const calvex::Ref<calvex::MObject>& held) { value = held; }

    calvex::Ref<calvex::String> ToString();
};
} // namespace Puppet
