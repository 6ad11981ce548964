#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/MemberReference.h"

#include <cstdint>

namespace WidgetKit
{
// Keeps two members in step: copies source to destination, the other way, or
// both ways (members of one type only; a change on the source side wins), at
// start and then every frame, late frame or fixed step, or only once at start
// (then it disables itself). Nothing happens unless both references are valid.
class PropertyBinding : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PropertyBinding, OrvelEngine::MonoBehaviour);

    enum class Direction : int32_t
    {
        SourceToTarget = 0,
        TargetToSource = 1,
        TwoWay = 2,
    };
    enum class UpdateTiming : int32_t
    {
        OnceAtStart = 0,
        EveryUpdate = 1,
        EveryLateUpdate = 2,
        EveryFixedUpdate = 3,
    };

    calvex::Ref<MemberReference> source;
    calvex::Ref<MemberReference> destination;
    Direction direction;
    UpdateTiming timing;
    calvex::Ref<calvex::MObject> lastValue;

    void Ctor();
    // One copy now (the "Update Now" command).
    void UpdateTarget();
    void Start();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnValidate();
};
} // namespace WidgetKit
