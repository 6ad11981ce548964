#pragma once

#include "Platform/Calvex/Calvex.h"

// What a model state keeps per part: the part and the opacity the
// application gives it (not clamped), by which every drawable of the part is
// multiplied when drawn. A new state has opacity 0; a part makes its state
// at 1 when it is visible.
namespace Puppet
{
class PuppetPart;

class PartState : public calvex::MObject
{
    CALVEX_CLASS(PartState, calvex::MObject);

public:
    float opacity;
    calvex::Ref<PuppetPart> part;

    void Ctor(const calvex::Ref<PuppetPart>& owner);

    float get_Opacity() const { return opacity; }
    void set_Opacity(float value) { opacity = value; }
};
} // namespace Puppet
