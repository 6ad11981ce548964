/*
 * Wraps the deferred Object::Destroy with a null check; only SafeDestroy also detaches a game
 * object.
 */
#include "Scripts/EngineUI/Core/UIDestroy.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace OrvelEngine::UI
{
void UIDestroy::SafeDestroy(calvex::Ref<Object> object)
{
    if (object == nullptr)
        return;
    // The exact class match makes the cast below valid; a component passed here is destroyed
    // without detaching its object.
    if (object->GetClass() == calvex::ClassOf<GameObject>())
        static_cast<GameObject*>(object.Get())->get_transform()->SetParent(nullptr);
    Object::Destroy(object);
}

void UIDestroy::SafeDestroyImmediate(calvex::Ref<Object> object)
{
    if (object == nullptr)
        return;
    Object::Destroy(object);
}
} // namespace OrvelEngine::UI
