#pragma once

#include "Platform/Calvex/Calvex.h"

#include <string_view>

// Interned names of parameters, parts, drawables and deformers: for one kind
// and one text there is exactly one object for the life of the process, so
// callers compare identifiers by identity, never by text. Texts compare
// exactly (case matters; "" is a valid name); the same text of two kinds
// gives two unequal objects. Registries only grow. A null text raises
// ArgumentNullException. Main thread only.
namespace Puppet
{
class PuppetId : public calvex::MObject
{
    CALVEX_CLASS(PuppetId, calvex::MObject);

    calvex::Ref<calvex::String> text;

    calvex::Ref<calvex::String> ToString() { return text; }
};

class ParameterId : public PuppetId
{
    CALVEX_CLASS(ParameterId, PuppetId);

    static calvex::Ref<ParameterId> Get(const calvex::Ref<calvex::String>& text);
    static calvex::Ref<ParameterId> Get(std::string_view utf8);
};

class PartId : public PuppetId
{
    CALVEX_CLASS(PartId, PuppetId);

    static calvex::Ref<PartId> Get(const calvex::Ref<calvex::String>& text);
    static calvex::Ref<PartId> Get(std::string_view utf8);
};

class DrawableId : public PuppetId
{
    CALVEX_CLASS(DrawableId, PuppetId);

    static calvex::Ref<DrawableId> Get(const calvex::Ref<calvex::String>& text);
    static calvex::Ref<DrawableId> Get(std::string_view utf8);
};

class DeformerId : public PuppetId
{
    CALVEX_CLASS(DeformerId, PuppetId);

    static calvex::Ref<DeformerId> Get(const calvex::Ref<calvex::String>& text);
    static calvex::Ref<DeformerId> Get(std::string_view utf8);
    // The deformer of things attached to none (the canvas): Get of the root
    // name, the same object whichever of the two came first.
    static calvex::Ref<DeformerId> Root();
};
} // namespace Puppet
