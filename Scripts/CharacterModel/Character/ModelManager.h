#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"

#include <cstdint>

// The process's registry of character components, made on first use (which
// prints the runtime's banner and registers the resource platform manager).
// Components register once, at their start, and are never removed. The
// active ones are those whose manager index equals the current index;
// ChangeModel steps the index and wraps to 0 past the indexes in use. Touch
// phases (screen x, y, z) go to every active component's model. Main thread
// only.
namespace Puppet
{
class CharacterModelComponent;

class ModelManager : public calvex::MObject
{
    CALVEX_CLASS(ModelManager, calvex::MObject);

public:
    calvex::Ref<calvex::List<calvex::Ref<CharacterModelComponent>>> components;
    bool screenSpaceTouch;
    int32_t currentIndex;

    // The one instance; tests save and restore it.
    static inline calvex::Ref<ModelManager> instance;

    void Ctor();
    static calvex::Ref<ModelManager> GetInstance();

    void Add(calvex::Ref<CharacterModelComponent> component);
    void SetScreenSpaceTouch(bool value) { screenSpaceTouch = value; }
    bool IsScreenSpaceTouch() const { return screenSpaceTouch; }
    void UpdateActive();
    void ChangeModel();
    void TouchBegan(float x, float y, float z);
    void TouchMoved(float x, float y, float z);
    void TouchEnded(float x, float y, float z);
};
} // namespace Puppet
