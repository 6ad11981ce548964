#pragma once

#include "Scripts/EngineAPI/Rendering/Sprite.h"

#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineUI/Core/BaseMeshEffect.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/UIComponentBase.h"

#include <string>
#include <vector>

// "EngineUITestScripts.dll": subclasses of the UI module's classes in a library of their own, as a game
// derives them, recording what reaches them.
namespace UITest
{
inline constexpr const char* kAssembly = "EngineUITestScripts.dll";
inline constexpr const char* kNamespace = "UITest";

// Every hook of the component base it receives, by name, in order (process-wide; tests clear it).
std::vector<std::string>& HookCalls();

class HookProbe : public OrvelEngine::UI::UIComponentBase
{
    CALVEX_CLASS(HookProbe, OrvelEngine::UI::UIComponentBase);

public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasGroupChanged() override;
    void OnCanvasHierarchyChanged() override;
};

// A graphic counting its OnPopulateMesh calls; with forgetClear it adds one quad without clearing first.
class TestQuad : public OrvelEngine::UI::Graphic
{
    CALVEX_CLASS(TestQuad, OrvelEngine::UI::Graphic);

public:
    void Ctor();
    void OnPopulateMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh) override;
    using OrvelEngine::UI::Graphic::OnPopulateMesh;

    int32_t populated;
    bool forgetClear;
};

// A game's image with its own culling, overridden in C++ only as a game may: counts every call it gets, then
// culls as an image does.
class CullCountingImage : public OrvelEngine::UI::Image
{
    CALVEX_CLASS(CullCountingImage, OrvelEngine::UI::Image);

public:
    void Ctor();
    void CullToClipRect(OrvelEngine::Rect clipRect, bool validRect) override;

    int32_t culls;
};

// Records the vertex and index counts that reach it.
class CountingEffect : public OrvelEngine::UI::BaseMeshEffect
{
    CALVEX_CLASS(CountingEffect, OrvelEngine::UI::BaseMeshEffect);

public:
    void Ctor();
    void ModifyMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh) override;
    using OrvelEngine::UI::BaseMeshEffect::ModifyMesh;

    int32_t vertices;
    int32_t indices;
};

// A plain canvas element that logs "name:stage", "name:layout done" and "name:graphic done" to HookCalls;
// a stage it is told to fail raises, and a stage it is told to queue from registers `queued` for graphics.
class ElementProbe : public calvex::MObject, public OrvelEngine::UI::ICanvasElement
{
    CALVEX_CLASS(ElementProbe, calvex::MObject);

public:
    void Ctor() { failStage = queueStage = nestStage = -1; }
    void Rebuild(OrvelEngine::UI::CanvasUpdateStage stage) override;
    calvex::Ref<OrvelEngine::Transform> get_transform() override { return transform; }
    void LayoutComplete() override;
    void GraphicUpdateComplete() override;
    bool IsDestroyed() override { return destroyed; }

    calvex::Ref<OrvelEngine::Transform> transform;
    calvex::Ref<ElementProbe> queued;
    std::string name;
    int32_t failStage;
    int32_t queueStage;
    // A stage that runs the canvas pass again, as Canvas.UpdateCanvasesNow from a rebuild does.
    int32_t nestStage;
    bool destroyed = false;
};

// A raycast filter answering `answer`, counting the times it is asked.
class TestFilter : public OrvelEngine::MonoBehaviour, public OrvelEngine::ICanvasRaycastFilter
{
    CALVEX_CLASS(TestFilter, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    bool IsRaycastLocationValid(OrvelEngine::Vector2, calvex::Ref<OrvelEngine::Camera>) override;

    bool answer;
    int32_t asked;
};

// A graphic's data as older stored files hold it: the material under "m_Mat".
class OldGraphicData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldGraphicData, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Material> m_Mat;
    OrvelEngine::Color m_Color;
};

// Data of an image, a mask and a raw image stored under their fields' former names.
class OldMaskingData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldMaskingData, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Sprite> m_Frame;
    bool m_ShowGraphic;
    calvex::Ref<OrvelEngine::Texture> m_Tex;
};

// A text's font record and an input field stored under their fields' former names.
class OldFontRecord : public calvex::MObject
{
    CALVEX_CLASS(OldFontRecord, calvex::MObject);

public:
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool richText = false;
    int32_t m_MinSize = 0;
    int32_t m_MaxSize = 0;
};
class OldTextData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldTextData, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OldFontRecord> m_FontData;
    calvex::Ref<calvex::String> m_Content;
};
class OldInputFieldData : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(OldInputFieldData, OrvelEngine::MonoBehaviour);

public:
    int32_t characterLimit = 0;
    int32_t inputType = 0;
    bool hideMobileInput = false;
    calvex::Ref<calvex::String> mValue;
};

void RegisterUITestScripts(calvex::AssemblyBuilder& a);
} // namespace UITest
