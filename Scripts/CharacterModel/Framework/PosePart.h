#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One part of a pose group: its id, the index of its visibility parameter
// (the visibility prefix and the id) and of the part in the model (−1 until
// Init finds it, and after when the model lacks it), and the parts whose
// opacity follows its own (null when none). Init also sets the visibility
// parameter to 1.
namespace Puppet
{
class PuppetModel;

class PosePart : public calvex::MObject
{
    CALVEX_CLASS(PosePart, calvex::MObject);

public:
    using Parts = calvex::List<calvex::Ref<PosePart>>;

    calvex::Ref<calvex::String> id;
    int32_t paramIndex;
    int32_t partsIndex;
    calvex::Ref<Parts> link;

    void Ctor(const calvex::Ref<calvex::String>& partId);

    void Init(const calvex::Ref<PuppetModel>& model);
};
} // namespace Puppet
