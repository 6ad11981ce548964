/*
 * Registers the types by name with the class builder, giving each just the members it has:
 * constructors for the marker and the two data assets, empty handlers for the prop and the
 * backdrop, nothing for the entry.
 */
#include "Scripts/Game/SceneDataTypes.h"

namespace TouchGame
{
void StageMarker::Reflect(calvex::ClassBuilder<StageMarker>& r)
{
    r.Method(".ctor", &StageMarker::Ctor);
}

void StageProp::Reflect(calvex::ClassBuilder<StageProp>& r)
{
    r.Method<&StageProp::Start>("Start");
}

void StageBackdrop::Reflect(calvex::ClassBuilder<StageBackdrop>& r)
{
    r.Method<&StageBackdrop::Start>("Start");
    r.Method<&StageBackdrop::Update>("Update");
}

void StageStyle::Reflect(calvex::ClassBuilder<StageStyle>& r)
{
    r.Method(".ctor", &StageStyle::Ctor);
}

void StageLayout::Reflect(calvex::ClassBuilder<StageLayout>& r)
{
    r.Method(".ctor", &StageLayout::Ctor);
}

void StageEntry::Reflect(calvex::ClassBuilder<StageEntry>&)
{
}
} // namespace TouchGame
