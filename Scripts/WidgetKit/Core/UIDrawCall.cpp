#include "Scripts/WidgetKit/Core/UIDrawCall.h"

#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <limits>

namespace WidgetKit
{
using calvex::Ref;
using OrvelEngine::Material;
using OrvelEngine::Shader;
using OrvelEngine::Texture;

namespace
{
DrawCallDevice* s_Device = nullptr;
}

void UIDrawCall::Ctor()
{
    calvex::MObject::Ctor();
    depthStart = std::numeric_limits<int32_t>::max();
    depthEnd = std::numeric_limits<int32_t>::min();
    verts = calvex::New<BufferList<OrvelEngine::Vector3>>();
    norms = calvex::New<BufferList<OrvelEngine::Vector3>>();
    tans = calvex::New<BufferList<OrvelEngine::Vector4>>();
    uvs = calvex::New<BufferList<OrvelEngine::Vector2>>();
    cols = calvex::New<BufferList<OrvelEngine::Color32>>();
    renderQueue = 3000;
    layer = -1;
}

void UIDrawCall::SetRenderQueue(int32_t queue)
{
    if (queue == renderQueue)
        return;
    renderQueue = queue;
    if (s_Device != nullptr)
        s_Device->SetRenderQueue(*this, queue);
}

void UIDrawCall::SetLayer(int32_t newLayer)
{
    layer = newLayer;
    if (s_Device != nullptr)
        s_Device->SetLayer(*this, newLayer);
}

void UIDrawCall::Place(const DrawCallPlacement& placement)
{
    sortingOrder = placement.sortingOrder;
    if (s_Device != nullptr)
        s_Device->Place(*this, placement);
}

void UIDrawCall::UpdateGeometry(int32_t count)
{
    widgetCount = count;
    if (s_Device != nullptr)
        s_Device->Upload(*this);
    verts->Clear();
    norms->Clear();
    tans->Clear();
    uvs->Clear();
    cols->Clear();
}

Ref<UIDrawCall> UIDrawCall::Create(const Ref<UIPanel>& panel, const Ref<Material>& material,
                                   const Ref<Texture>& texture, const Ref<Shader>& shader)
{
    Ref<UIDrawCall> drawCall =
        s_Device != nullptr ? s_Device->Acquire(panel, material, texture, shader) : calvex::New<UIDrawCall>();
    drawCall->baseMaterial = material;
    drawCall->mainTexture = texture;
    drawCall->shader = shader;
    drawCall->manager = panel;
    drawCall->SetLayer(panel->GetCachedGameObject()->get_layer());
    // Forced through: a pooled draw call may still hold its last queue. Any other value does, and one
    // below the lowest queue would not be an int.
    drawCall->renderQueue = panel->startRenderQueue ^ 1;
    drawCall->SetRenderQueue(panel->startRenderQueue);
    drawCall->sortingOrder = panel->GetSortingOrder();
    return drawCall;
}

void UIDrawCall::Release(const Ref<UIDrawCall>& drawCall)
{
    if (drawCall.IsNull())
        return;
    drawCall->onRender = nullptr;
    if (s_Device != nullptr)
        s_Device->Release(*drawCall);
}

void UIDrawCall::Shutdown()
{
    if (s_Device != nullptr)
        s_Device->Shutdown();
}

void UIDrawCall::InstallDevice(DrawCallDevice* device)
{
    s_Device = device;
}

void UIDrawCall::Reflect(calvex::ClassBuilder<UIDrawCall>& r)
{
    // Nothing of a draw call is stored: panels make them as they run.
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Native(&UIDrawCall::widgetCount);
    r.Native(&UIDrawCall::depthStart);
    r.Native(&UIDrawCall::depthEnd);
    r.Field("manager", &UIDrawCall::manager, kState);
    r.Field("panel", &UIDrawCall::panel, kState);
    r.Field("clipTexture", &UIDrawCall::clipTexture, kState);
    r.Native(&UIDrawCall::alwaysOnScreen);
    r.Field("verts", &UIDrawCall::verts, kState);
    r.Field("norms", &UIDrawCall::norms, kState);
    r.Field("tans", &UIDrawCall::tans, kState);
    r.Field("uvs", &UIDrawCall::uvs, kState);
    r.Field("cols", &UIDrawCall::cols, kState);
    r.Field("baseMaterial", &UIDrawCall::baseMaterial, kState);
    r.Field("mainTexture", &UIDrawCall::mainTexture, kState);
    r.Field("shader", &UIDrawCall::shader, kState);
    r.Native(&UIDrawCall::renderQueue);
    r.Native(&UIDrawCall::sortingOrder);
    r.Native(&UIDrawCall::layer);
    r.Native(&UIDrawCall::isDirty);
    r.Field("onRender", &UIDrawCall::onRender, kState);
    r.Method(".ctor", &UIDrawCall::Ctor);
    r.Method("get_renderQueue", &UIDrawCall::GetRenderQueue);
    r.Method("set_renderQueue", &UIDrawCall::SetRenderQueue);
    r.Method("UpdateGeometry", &UIDrawCall::UpdateGeometry);
}
} // namespace WidgetKit
