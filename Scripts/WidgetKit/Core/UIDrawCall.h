#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>

namespace WidgetKit
{
class UIPanel;
class UIDrawCall;

// Where one draw call's placement goes when its panel places its batches.
struct DrawCallPlacement
{
    OrvelEngine::Vector3 position;
    OrvelEngine::Quaternion rotation;
    OrvelEngine::Vector3 scale;
    int32_t sortingOrder;
};

// What turns a panel's batches into drawing: the device the images code
// installs at start-up. Without one a draw call keeps its state, and its
// uploads only count widgets, so layout runs and nothing is drawn. Every
// call is on the main thread; the draw call passed in is always live.
class DrawCallDevice
{
public:
    virtual ~DrawCallDevice() = default;
    // A draw call for the panel's batch of this material, texture and shader,
    // reused or made; the device owns its objects.
    virtual calvex::Ref<UIDrawCall> Acquire(const calvex::Ref<UIPanel>& panel,
                                            const calvex::Ref<OrvelEngine::Material>& material,
                                            const calvex::Ref<OrvelEngine::Texture>& texture,
                                            const calvex::Ref<OrvelEngine::Shader>& shader) = 0;
    // The batch no longer draws; the device may pool it.
    virtual void Release(UIDrawCall& drawCall) = 0;
    // The streams hold the batch's geometry; they are cleared after the call.
    virtual void Upload(UIDrawCall& drawCall) = 0;
    virtual void SetRenderQueue(UIDrawCall& drawCall, int32_t renderQueue) = 0;
    virtual void SetLayer(UIDrawCall& drawCall, int32_t layer) = 0;
    virtual void Place(UIDrawCall& drawCall, const DrawCallPlacement& placement) = 0;
    // The last panel went away: every draw call may be destroyed.
    virtual void Shutdown() = 0;
};

// One batch of a panel's widgets that share material, texture and shader:
// the depth range it covers, the five vertex streams the widgets write into
// (four vertices a quad) and the render queue and callbacks it draws with.
// Panels create, fill, place and release draw calls only through the static
// and member operations here, which forward to the installed device.
class UIDrawCall : public calvex::MObject
{
    CALVEX_CLASS(UIDrawCall, calvex::MObject);

public:
    using RenderCallback = calvex::Delegate<void(calvex::Ref<OrvelEngine::Material>)>;

    int32_t widgetCount;
    int32_t depthStart; // int maximum while empty
    int32_t depthEnd;   // int minimum while empty
    calvex::Ref<UIPanel> manager;
    calvex::Ref<UIPanel> panel;
    calvex::Ref<OrvelEngine::Texture2D> clipTexture;
    bool alwaysOnScreen;
    calvex::Ref<BufferList<OrvelEngine::Vector3>> verts;
    calvex::Ref<BufferList<OrvelEngine::Vector3>> norms;
    calvex::Ref<BufferList<OrvelEngine::Vector4>> tans;
    calvex::Ref<BufferList<OrvelEngine::Vector2>> uvs;
    calvex::Ref<BufferList<OrvelEngine::Color32>> cols;
    calvex::Ref<OrvelEngine::Material> baseMaterial;
    calvex::Ref<OrvelEngine::Texture> mainTexture;
    calvex::Ref<OrvelEngine::Shader> shader;
    int32_t renderQueue;
    int32_t sortingOrder;
    int32_t layer;
    bool isDirty;
    calvex::Ref<calvex::DelegateList> onRender; // RenderCallback entries

    void Ctor();

    calvex::Ref<OrvelEngine::Material> GetBaseMaterial() { return baseMaterial; }
    calvex::Ref<OrvelEngine::Texture> GetMainTexture() { return mainTexture; }
    calvex::Ref<OrvelEngine::Shader> GetShader() { return shader; }
    int32_t GetRenderQueue() { return renderQueue; }
    // An unchanged queue is not passed on.
    void SetRenderQueue(int32_t queue);
    void SetLayer(int32_t newLayer);
    void Place(const DrawCallPlacement& placement);
    // Hands the streams to the device for the given number of widgets, then
    // empties them (their storage is kept for the next fill).
    void UpdateGeometry(int32_t count);

    // A draw call of the panel for the key, in the panel's layer and with its
    // starting render queue and sorting order.
    static calvex::Ref<UIDrawCall> Create(const calvex::Ref<UIPanel>& panel,
                                          const calvex::Ref<OrvelEngine::Material>& material,
                                          const calvex::Ref<OrvelEngine::Texture>& texture,
                                          const calvex::Ref<OrvelEngine::Shader>& shader);
    // Nothing for a null draw call; drops its render callbacks.
    static void Release(const calvex::Ref<UIDrawCall>& drawCall);
    static void Shutdown();

    // Null restores the default: no drawing. The caller keeps the device alive.
    static void InstallDevice(DrawCallDevice* device);
};
} // namespace WidgetKit
