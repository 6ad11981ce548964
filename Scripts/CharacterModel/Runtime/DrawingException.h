#pragma once

#include "Platform/Calvex/Calvex.h"

// The error the mesh drawable raises when it cannot draw: no message of its
// own (an empty one), the text of the affected identifier and a message text
// in fields of its own.
namespace Puppet
{
class DrawingException : public calvex::Exception
{
    CALVEX_CLASS(DrawingException, calvex::Exception);

    calvex::Ref<calvex::String> idText;
    calvex::Ref<calvex::String> messageText;

    void Ctor(const calvex::Ref<calvex::String>& id, const calvex::Ref<calvex::String>& message);
};
} // namespace Puppet
