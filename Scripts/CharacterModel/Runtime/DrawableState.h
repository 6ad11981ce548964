#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// One model's frame values of one drawable: the part it belongs to, this
// frame's interpolated draw order and opacity, the outside flag its key grid
// writes (a one-element array: set while a parameter lies outside its keys),
// the part and deformer opacities it is drawn with, whether its deformer
// could place it, and the clip context the mask manager gave it. A state
// whose outside flag is set is never available.
namespace Puppet
{
class Drawable;

class DrawableState : public calvex::MObject
{
    CALVEX_CLASS(DrawableState, calvex::MObject);

public:
    calvex::Ref<Drawable> drawable;
    int32_t partIndex;
    int32_t drawOrder;
    float opacity;
    calvex::Ref<calvex::Array<bool>> outside;
    float partOpacity;
    bool available;
    float deformerOpacity;
    calvex::Ref<calvex::MObject> clipContext;

    void Ctor(const calvex::Ref<Drawable>& owner);

    bool IsOutside() const { return (*outside)[0]; }
    bool IsAvailable() const { return available && !IsOutside(); }
};
} // namespace Puppet
