/*
 * Implements the script classes the UI tests attach or queue in order to watch what the UI module
 * calls, and registers them as one library. The probes either append to the shared HookCalls log
 * or keep counters that a test reads directly. Each class describes its members in Reflect, and
 * RegisterUITestScripts hands the classes to the assembly builder. The Old... classes have no
 * behaviour and only hold data under former field names.
 */
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Tests/Scripts/EngineUI/ControlTestScripts.h"
#include "Tests/Scripts/EngineUI/EventTestScripts.h"
#include "Tests/Scripts/EngineUI/LayoutTestScripts.h"

namespace UITest
{
// The list is created on first use and handed out by reference, so tests can clear it. HookProbe
// and ElementProbe write to the same list, which shows how their calls interleave.
std::vector<std::string>& HookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Nothing is registered for the overrides below; the engine's messages reach them through the
// hooks registered by the base class.
void HookProbe::Reflect(calvex::ClassBuilder<HookProbe>&)
{
}
// This and the other hook overrides only log their own name and do not call the base version.
void HookProbe::Awake()
{
    HookCalls().push_back("Awake");
}
void HookProbe::OnEnable()
{
    HookCalls().push_back("OnEnable");
}
void HookProbe::Start()
{
    HookCalls().push_back("Start");
}
void HookProbe::OnDisable()
{
    HookCalls().push_back("OnDisable");
}
void HookProbe::OnDestroy()
{
    HookCalls().push_back("OnDestroy");
}
void HookProbe::OnRectTransformDimensionsChange()
{
    HookCalls().push_back("OnRectTransformDimensionsChange");
}
void HookProbe::OnBeforeTransformParentChanged()
{
    HookCalls().push_back("OnBeforeTransformParentChanged");
}
void HookProbe::OnTransformParentChanged()
{
    HookCalls().push_back("OnTransformParentChanged");
}
void HookProbe::OnDidApplyAnimationProperties()
{
    HookCalls().push_back("OnDidApplyAnimationProperties");
}
void HookProbe::OnCanvasGroupChanged()
{
    HookCalls().push_back("OnCanvasGroupChanged");
}
void HookProbe::OnCanvasHierarchyChanged()
{
    HookCalls().push_back("OnCanvasHierarchyChanged");
}

void TestQuad::Reflect(calvex::ClassBuilder<TestQuad>& r)
{
    r.Native(&TestQuad::populated);
    r.Native(&TestQuad::forgetClear);
    r.Method(".ctor", &TestQuad::Ctor);
}

// The counters have no initialisers in the class, so they get their values here.
void TestQuad::Ctor()
{
    populated = 0;
    forgetClear = false;
    Graphic::Ctor();
    // Must follow Graphic::Ctor, so that nothing the base constructor sets can replace it.
    set_useLegacyMeshGeneration(false);
}

// Counts every call, then either fills the mesh as a plain graphic does or, with forgetClear,
// appends three vertices and one triangle to whatever the helper already holds.
void TestQuad::OnPopulateMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh)
{
    ++populated;
    if (!forgetClear)
    {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    // Taken before the vertices are added, so the triangle points at the new ones: a helper
    // already holding 4 vertices gets the triangle 4, 5, 6, an empty one 0, 1, 2.
    const int32_t start = vh->vertexCount();
    const OrvelEngine::Color32 white{255, 255, 255, 255};
    vh->AddVertex(OrvelEngine::Vector3{0, 0, 0}, white, OrvelEngine::Vector2{0, 0});
    vh->AddVertex(OrvelEngine::Vector3{0, 1, 0}, white, OrvelEngine::Vector2{0, 1});
    vh->AddVertex(OrvelEngine::Vector3{1, 1, 0}, white, OrvelEngine::Vector2{1, 1});
    vh->AddTriangle(start, start + 1, start + 2);
}

void CullCountingImage::Reflect(calvex::ClassBuilder<CullCountingImage>& r)
{
    r.Native(&CullCountingImage::culls);
    r.Method(".ctor", &CullCountingImage::Ctor);
}

void CullCountingImage::Ctor()
{
    culls = 0;
    Image::Ctor();
}

// The count goes up before the image culls, so it covers calls with an invalid rect as well.
void CullCountingImage::CullToClipRect(OrvelEngine::Rect clipRect, bool validRect)
{
    ++culls;
    Image::CullToClipRect(clipRect, validRect);
}

void CountingEffect::Reflect(calvex::ClassBuilder<CountingEffect>& r)
{
    r.Native(&CountingEffect::vertices);
    r.Native(&CountingEffect::indices);
    r.Method(".ctor", &CountingEffect::Ctor);
}

// -1 means ModifyMesh has not run yet, which a test can tell from an empty mesh, recorded as 0.
void CountingEffect::Ctor()
{
    vertices = indices = -1;
    BaseMeshEffect::Ctor();
}

// Leaves the mesh unchanged. Each call overwrites the counts, so they describe the latest mesh
// only.
void CountingEffect::ModifyMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh)
{
    vertices = vh->vertexCount();
    indices = vh->indexCount();
}

void ElementProbe::Reflect(calvex::ClassBuilder<ElementProbe>& r)
{
    r.Implements<OrvelEngine::UI::ICanvasElement>();
    r.Field("transform", &ElementProbe::transform, calvex::FA::Public);
    r.Field("queued", &ElementProbe::queued, calvex::FA::Public);
    r.Native(&ElementProbe::name);
    r.Native(&ElementProbe::failStage);
    r.Native(&ElementProbe::queueStage);
    r.Native(&ElementProbe::nestStage);
    r.Native(&ElementProbe::destroyed);
    r.Method(".ctor", &ElementProbe::Ctor);
}

// The three stage numbers are compared independently, so one stage can queue, nest and fail, in
// that order. A probe named "a" that queues in stage 2 logs "a:2" and then "a queued" or "a
// refused". Ctor sets all three numbers to -1.
void ElementProbe::Rebuild(OrvelEngine::UI::CanvasUpdateStage stage)
{
    const int32_t s = static_cast<int32_t>(stage);
    HookCalls().push_back(name + ":" + std::to_string(s));
    // Registers `queued`, not this probe, and logs whether the registry accepted it. The call runs
    // while the text is built, so the entry follows anything the registration itself logs.
    if (s == queueStage)
        HookCalls().push_back(name +
                              (OrvelEngine::UI::CanvasUpdateRegistry::RegisterForGraphicRebuild(
                                   calvex::Ref<OrvelEngine::UI::ICanvasElement>::FromObject(queued.Get()))
                                   ? " queued"
                                   : " refused"));
    // Runs a canvas pass from inside the current one; whatever it logs lands after this stage's
    // own entry.
    if (s == nestStage)
        OrvelEngine::Canvas::UpdateCanvasesNow();
    // Comes last, so a failing stage has already logged itself and done its queuing and nesting
    // when it raises.
    if (s == failStage)
        calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                               "stage failed");
}

void ElementProbe::LayoutComplete()
{
    HookCalls().push_back(name + ":layout done");
}

void ElementProbe::GraphicUpdateComplete()
{
    HookCalls().push_back(name + ":graphic done");
}

void TestFilter::Reflect(calvex::ClassBuilder<TestFilter>& r)
{
    r.Implements<OrvelEngine::ICanvasRaycastFilter>();
    r.Native(&TestFilter::answer);
    r.Native(&TestFilter::asked);
    r.Method(".ctor", &TestFilter::Ctor);
    r.Method("IsRaycastLocationValid", &TestFilter::IsRaycastLocationValid);
}

// The filter accepts every location until a test sets `answer` to false.
void TestFilter::Ctor()
{
    answer = true;
    asked = 0;
    MonoBehaviour::Ctor();
}

// Ignores the point and the camera; the result depends on `answer` alone.
bool TestFilter::IsRaycastLocationValid(OrvelEngine::Vector2, calvex::Ref<OrvelEngine::Camera>)
{
    ++asked;
    return answer;
}

// The strings here and in the other Old... classes are the former field names that the old data is
// stored under. They must not follow later renames in the UI module.
void OldMaskingData::Reflect(calvex::ClassBuilder<OldMaskingData>& r)
{
    r.Field("m_Frame", &OldMaskingData::m_Frame, calvex::FA::Public);
    r.Field("m_ShowGraphic", &OldMaskingData::m_ShowGraphic, calvex::FA::Public);
    r.Field("m_Tex", &OldMaskingData::m_Tex, calvex::FA::Public);
}

void OldGraphicData::Reflect(calvex::ClassBuilder<OldGraphicData>& r)
{
    r.Field("m_Mat", &OldGraphicData::m_Mat, calvex::FA::Public);
    r.Field("m_Color", &OldGraphicData::m_Color, calvex::FA::Public);
}

void OldFontRecord::Reflect(calvex::ClassBuilder<OldFontRecord>& r)
{
    r.Field("fontSize", &OldFontRecord::fontSize, calvex::FA::Public);
    r.Field("fontStyle", &OldFontRecord::fontStyle, calvex::FA::Public);
    r.Field("alignment", &OldFontRecord::alignment, calvex::FA::Public);
    r.Field("richText", &OldFontRecord::richText, calvex::FA::Public);
    r.Field("m_MinSize", &OldFontRecord::m_MinSize, calvex::FA::Public);
    r.Field("m_MaxSize", &OldFontRecord::m_MaxSize, calvex::FA::Public);
}

// m_FontData refers to an OldFontRecord, so the font values sit one level below the text's own
// fields.
void OldTextData::Reflect(calvex::ClassBuilder<OldTextData>& r)
{
    r.Field("m_FontData", &OldTextData::m_FontData, calvex::FA::Public);
    r.Field("m_Content", &OldTextData::m_Content, calvex::FA::Public);
}

void OldInputFieldData::Reflect(calvex::ClassBuilder<OldInputFieldData>& r)
{
    r.Field("characterLimit", &OldInputFieldData::characterLimit, calvex::FA::Public);
    r.Field("inputType", &OldInputFieldData::inputType, calvex::FA::Public);
    r.Field("hideMobileInput", &OldInputFieldData::hideMobileInput, calvex::FA::Public);
    r.Field("mValue", &OldInputFieldData::mValue, calvex::FA::Public);
}

void RegisterUITestScripts(calvex::AssemblyBuilder& a)
{
    // The font record is a plain object held by OldTextData, not a component, and is registered
    // with an explicit Serializable flag.
    a.Class<OldFontRecord>(kNamespace, "OldFontRecord", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<OldTextData>(kNamespace, "OldTextData");
    a.Class<OldInputFieldData>(kNamespace, "OldInputFieldData");
    a.Class<OldGraphicData>(kNamespace, "OldGraphicData");
    a.Class<OldMaskingData>(kNamespace, "OldMaskingData");
    a.Class<TestFilter>(kNamespace, "TestFilter");
    a.Class<ElementProbe>(kNamespace, "ElementProbe");
    a.Class<HookProbe>(kNamespace, "HookProbe");
    a.Class<TestQuad>(kNamespace, "TestQuad");
    a.Class<CullCountingImage>(kNamespace, "CullCountingImage");
    a.Class<CountingEffect>(kNamespace, "CountingEffect");
    // These add the event, layout and control test classes to the same builder, so they all end up
    // in one library.
    RegisterEventTestScripts(a);
    RegisterLayoutTestScripts(a);
    RegisterControlTestScripts(a);
}
} // namespace UITest
