/*
 * Checks stencil masks, rectangular masks and the rect helpers by building small canvas trees,
 * running canvas passes and reading back what the graphics ended up with. Stencil tests read
 * floats from the material a graphic renders with, which the stencil cache derives from one shared
 * base material; clipping tests read the renderer's cull flag and the mask's count of targets. The
 * fixture loads a shader from generated source for that base and destroys the native objects
 * itself. Cull listeners are plain functions, so they communicate with the tests through
 * file-level statics.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/GUI/UIStencilProperties.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/MaskingUtility.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"
#include "Scripts/EngineUI/Core/StencilMaterialCache.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Material;
using OrvelEngine::Rect;
using OrvelEngine::RectTransformUtility;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::UI::ClipRectUtility;
using OrvelEngine::UI::Image;
using OrvelEngine::UI::Mask;
using OrvelEngine::UI::MaskingUtility;
using OrvelEngine::UI::Rect2DMask;
using OrvelEngine::UI::StencilMaterialCache;

// The view is measured up to the terminating null, so text must not be a null pointer.
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// The canvas shader's stencil and colour-mask properties, all of them or all but one.
std::string StencilShader(const char* without = "")
{
    // Each property defaults to 0, so a nonzero value read from a derived material later was
    // written there by the code under test.
    std::string properties;
    // The names are compared as strings, not as pointers, so a caller may pass any text equal to
    // the property to leave out.
    for (const char* p : {OrvelEngine::kStencilRefProperty, OrvelEngine::kStencilCompareProperty,
                          OrvelEngine::kStencilPassProperty, OrvelEngine::kStencilReadMaskProperty,
                          OrvelEngine::kStencilWriteMaskProperty, OrvelEngine::kColourWriteMaskProperty,
                          OrvelEngine::kAlphaClipProperty})
        if (std::string(p) != without)
            properties += std::string(p) + " (\"x\", Float) = 0\n";
    // The pass refers to its vertex and fragment programs by index, 0 and 1; MaterialOf stores a
    // blob of programs alongside this text.
    return "Shader \"Tests/Stencil\" {\nProperties {\n" + properties +
           "}\nSubShader { Pass {\nProgram \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
           "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } }\n}\n";
}

// The flat test shader's stored programs under a source of our own.
struct StoredShader : ShaderAssetTesting::ShaderAssetTest
{
    using ShaderAssetTest::FlatRecords;
    using ShaderAssetTest::StoredShaderBytes;
};

// Outlives a single test, so a test sets it to 0 before it subscribes CountCull.
int s_Culls = 0;
// Adds one for a change to culled and nothing for a change back, so the total is the number of
// times a graphic disappeared.
void CountCull(bool culled)
{
    s_Culls += culled ? 1 : 0;
}

class MaskingTests : public EngineUIFixture
{
protected:
    // The order matters: the engine fixture comes first, then the device and the shader class, and
    // last the material, whose shader needs both.
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_Device = std::make_unique<ShaderDeviceTesting::ScopedShaderTestDevice>();
        InitializeShaderClass();
        m_Canvas = CanvasObject("Canvas");
        m_Base = MaterialOf(StencilShader());
        m_Base->set_name(Text("Base"));
    }
    void TearDown() override
    {
        // The cached copies go first, while the base materials and shaders they were made from
        // still exist.
        StencilMaterialCache::DestroyAll();
        // Drops the script reference before the loop below destroys the native material behind it.
        m_Base = nullptr;
        // MaterialOf pushes a material ahead of its shader, so going forward through the list
        // destroys the user before what it uses.
        for (::Object* object : m_Produced)
            DestroyObjectInstance(object);
        // The rest undoes SetUp: scene objects go before the material and shader classes are
        // cleaned up, and the device is released last.
        EngineUIFixture::TearDown();
        CleanupMaterialClass();
        CleanupShaderClass();
        m_Device.reset();
    }
    // Without a rect the image covers 100 by 100 units from its parent's lower left corner.
    Ref<Image> MakeImage(const char* name, const Ref<GameObject>& parent, Rect rect = {0, 0, 100, 100})
    {
        Ref<Image> image = AddUI<Image>(ElementObject(name, parent), "Image");
        Place(image, rect);
        return image;
    }
    // With both anchors and the pivot at (0, 0), the anchored position is the offset of the lower
    // left corners and the size delta is the size itself. So {50, 50, 100, 100} covers 50 to 150
    // of the parent on both axes.
    void Place(const Ref<Image>& image, Rect rect)
    {
        Ref<OrvelEngine::RectTransform> t = image->get_rectTransform();
        t->set_anchorMin(Vector2{0, 0});
        t->set_anchorMax(Vector2{0, 0});
        t->set_pivot(Vector2{0, 0});
        t->set_anchoredPosition(Vector2{rect.x, rect.y});
        t->set_sizeDelta(Vector2{rect.width, rect.height});
        // Placing also assigns the base material, so an image that no mask affects can be
        // recognised by getting m_Base back.
        image->set_material(m_Base);
    }
    Ref<Mask> MaskOn(const Ref<Image>& image) { return AddUI<Mask>(image->get_gameObject(), "Mask"); }
    Ref<Material> MaterialOf(const std::string& source)
    {
        // The blob is stored compressed, while the size passed along with it below is the one
        // before compression.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(StoredShader::FlatRecords());
        auto* shader =
            static_cast<Shader*>(::Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // An EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(
            *shader, StoredShader::StoredShaderBytes(source, uint32_t(blob.size()),
                                                     ShaderBlobWriter::Compress(blob))));
        // Both load steps run, the threaded one first, before a material is created from the
        // shader.
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        Orvel::Material* material = Orvel::Material::CreateMaterial(shader, 0);
        // Material before shader: TearDown destroys them in this order.
        m_Produced.push_back(material);
        m_Produced.push_back(shader);
        return Ref<Material>(static_cast<Material*>(GetOrCreateScriptingObject(material)));
    }
    static float Get(const Ref<Material>& m, const char* property) { return m->GetFloat(Text(property)); }

    std::unique_ptr<ShaderDeviceTesting::ScopedShaderTestDevice> m_Device;
    Ref<GameObject> m_Canvas;
    Ref<Material> m_Base;
    // Raw native pointers which the fixture must destroy; each MaterialOf call adds two.
    std::vector<::Object*> m_Produced;
};

TEST_F(MaskingTests, TheCacheSharesCopiesByKeyAndDestroysTheLastOne)
{
    // After the base come the stencil id, operation, compare function and colour mask, then
    // optionally the read and write masks. Id 0 with the full colour mask asks for nothing
    // special, so the base itself comes back and no entry is made.
    EXPECT_EQ(StencilMaterialCache::Add(m_Base, 0, 0, 8, 15).Get(), m_Base.Get()) << "nothing to change";
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 0);
    // A null base gives null back and adds no entry, as the count of four below confirms.
    EXPECT_EQ(StencilMaterialCache::Add(nullptr, 1, 0, 3, 15).Get(), nullptr);

    const Ref<Material> noColour = StencilMaterialCache::Add(m_Base, 0, 0, 8, 0);
    EXPECT_NE(noColour.Get(), m_Base.Get()) << "colour mask 0 needs a copy even without a stencil id";
    // Equal arguments give one entry with two users, which is why it takes two removals further
    // down to drop it.
    const Ref<Material> a = StencilMaterialCache::Add(m_Base, 1, 2, 8, 15);
    const Ref<Material> b = StencilMaterialCache::Add(m_Base, 1, 2, 8, 15);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(StencilMaterialCache::Add(m_Base, 1, 2, 8, 15, 1, 255).Get(), a.Get()) << "read mask is keyed";
    EXPECT_NE(StencilMaterialCache::Add(m_Base, 1, 2, 8, 15, 255, 1).Get(), a.Get()) << "write mask is keyed";
    // The four are the colourless copy, the one shared by a and b, and the two with a different
    // read or write mask.
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 4);

    EXPECT_FLOAT_EQ(Get(a, OrvelEngine::kStencilRefProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(a, OrvelEngine::kStencilPassProperty), 2.0f);
    EXPECT_FLOAT_EQ(Get(a, OrvelEngine::kStencilCompareProperty), 8.0f);
    EXPECT_FLOAT_EQ(Get(a, OrvelEngine::kAlphaClipProperty), 1.0f) << "an operation with a write mask clips";
    // The fifth entry: the same operation with write mask 0 changes no stencil bits, so alpha
    // clipping stays off.
    const Ref<Material> noWrite = StencilMaterialCache::Add(m_Base, 1, 2, 8, 15, 255, 0);
    EXPECT_FLOAT_EQ(Get(noWrite, OrvelEngine::kAlphaClipProperty), 0.0f);

    // Takes away one of the two users, so all five entries remain; removing b, the same material,
    // takes away the second and destroys the copy.
    StencilMaterialCache::Remove(a);
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 5) << "one user left";
    StencilMaterialCache::Remove(b);
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 4);
    // None of these three has an entry: b's is already gone, null never had one, and the base is
    // not a copy.
    StencilMaterialCache::Remove(b);
    StencilMaterialCache::Remove(nullptr);
    StencilMaterialCache::Remove(m_Base);
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 4) << "a material no entry holds is ignored";
}

TEST_F(MaskingTests, ABaseWithoutAStencilPropertyIsUsedUnchangedWithAWarning)
{
    // Everything but the write-mask property is declared, so a single missing property is enough
    // to make the cache fall back to the base.
    const Ref<Material> partial = MaterialOf(StencilShader(OrvelEngine::kStencilWriteMaskProperty));
    EXPECT_EQ(StencilMaterialCache::Add(partial, 1, 2, 8, 15).Get(), partial.Get());
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 0);
    EXPECT_EQ(LogsContaining("no stencil write-mask property").size(), 1u);
}

// One mask writes bit 0 and its children test it; an inner mask writes bit 1 where bit 0 is set.
TEST_F(MaskingTests, MasksAtDepthsOneAndTwoWriteAndTestTheirBits)
{
    // The tree is Outer with Child and Inner below it, and GrandChild below Inner; Outer and Inner
    // carry masks.
    Ref<Image> outer = MakeImage("Outer", m_Canvas);
    Ref<Mask> outerMask = MaskOn(outer);
    Ref<Image> child = MakeImage("Child", outer->get_gameObject());
    Ref<Image> inner = MakeImage("Inner", outer->get_gameObject());
    Ref<Mask> innerMask = MaskOn(inner);
    Ref<Image> grandChild = MakeImage("GrandChild", inner->get_gameObject());
    RunCanvasPass();

    const Ref<Material> outerWrite = outer->get_materialForRendering();
    // No mask lies above Outer, so its bit is 1 << 0 = 1.
    EXPECT_FLOAT_EQ(Get(outerWrite, OrvelEngine::kStencilRefProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(outerWrite, OrvelEngine::kStencilPassProperty), 2.0f);
    EXPECT_FLOAT_EQ(Get(outerWrite, OrvelEngine::kStencilCompareProperty), 8.0f);
    EXPECT_FLOAT_EQ(Get(outerMask->m_StencilPopMaterial, OrvelEngine::kStencilPassProperty), 1.0f) << "zero";

    // One mask above gives the value (1 << 1) - 1 = 1. The child compares that bit and has write
    // mask 0, so it leaves the stencil as the mask drew it.
    const Ref<Material> childMaterial = child->get_materialForRendering();
    EXPECT_FLOAT_EQ(Get(childMaterial, OrvelEngine::kStencilRefProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(childMaterial, OrvelEngine::kStencilReadMaskProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(childMaterial, OrvelEngine::kStencilWriteMaskProperty), 0.0f);
    EXPECT_FLOAT_EQ(Get(childMaterial, OrvelEngine::kStencilCompareProperty), 3.0f);

    const Ref<Material> innerWrite = inner->get_materialForRendering();
    // Inner's own bit is 1 << 1 = 2, and with Outer's bit the reference is 2 | 1 = 3. Read mask 1
    // limits the test to Outer's bit, because Inner's is not set yet when it draws; write mask 3
    // covers both.
    EXPECT_FLOAT_EQ(Get(innerWrite, OrvelEngine::kStencilRefProperty), 3.0f);
    EXPECT_FLOAT_EQ(Get(innerWrite, OrvelEngine::kStencilReadMaskProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(innerWrite, OrvelEngine::kStencilWriteMaskProperty), 3.0f);
    EXPECT_FLOAT_EQ(Get(innerWrite, OrvelEngine::kStencilCompareProperty), 3.0f);
    // Reference 1 under write mask 3 has bit 0 set and bit 1 clear, which is the state Outer left:
    // undoing Inner must not undo Outer.
    EXPECT_FLOAT_EQ(Get(innerMask->m_StencilPopMaterial, OrvelEngine::kStencilRefProperty), 1.0f);
    EXPECT_FLOAT_EQ(Get(innerMask->m_StencilPopMaterial, OrvelEngine::kStencilWriteMaskProperty), 3.0f);

    // Two masks above give (1 << 2) - 1 = 3 for both reference and read mask, so both bits must be
    // set.
    const Ref<Material> deepest = grandChild->get_materialForRendering();
    EXPECT_FLOAT_EQ(Get(deepest, OrvelEngine::kStencilRefProperty), 3.0f);
    EXPECT_FLOAT_EQ(Get(deepest, OrvelEngine::kStencilReadMaskProperty), 3.0f);

    // Hiding the mask's graphic changes the colour mask to 0; the mask itself stays enabled.
    outerMask->set_drawMaskGraphic(false);
    EXPECT_FLOAT_EQ(Get(outer->get_materialForRendering(), OrvelEngine::kColourWriteMaskProperty), 0.0f);
}

// A graphic that is no maskable one finds no material modifier of its own, and the search is then
// skipped while its object's components stay the same: a mask added later must still count.
TEST_F(MaskingTests, AMaskAddedBesideAPlainGraphicAfterItsMaterialWasAskedMasksIt)
{
    Ref<UITest::TestQuad> quad = AddUI<UITest::TestQuad>(ElementObject("Quad", m_Canvas), "TestQuad", true);
    quad->set_material(m_Base);
    EXPECT_EQ(quad->get_materialForRendering().Get(), m_Base.Get());
    // Asked twice so that the second request comes after a search that found nothing, the state in
    // which the search may be skipped.
    EXPECT_EQ(quad->get_materialForRendering().Get(), m_Base.Get());
    AddUI<Mask>(quad->get_gameObject(), "Mask");
    const Ref<Material> written = quad->get_materialForRendering();
    ASSERT_NE(written.Get(), m_Base.Get());
    EXPECT_FLOAT_EQ(Get(written, OrvelEngine::kStencilRefProperty), 1.0f);
}

TEST_F(MaskingTests, DepthsCountActiveMasksWithGraphicsUpToTheStencilRoot)
{
    Ref<Image> a = MakeImage("A", m_Canvas);
    MaskOn(a);
    Ref<Image> b = MakeImage("B", a->get_gameObject());
    Ref<Mask> bMask = MaskOn(b);
    Ref<Image> leaf = MakeImage("Leaf", b->get_gameObject());
    // No canvas pass runs in this test; asking for the material brings the depth up to date before
    // it is read.
    leaf->get_materialForRendering();
    EXPECT_EQ(leaf->get_stencilDepth(), 2);

    // A graphic that is not maskable gets the plain base even with two active masks above it.
    leaf->set_maskable(false);
    EXPECT_EQ(leaf->get_materialForRendering().Get(), m_Base.Get());
    leaf->set_maskable(true);

    bMask->set_enabled(false);
    leaf->get_materialForRendering();
    EXPECT_EQ(leaf->get_stencilDepth(), 1) << "a disabled mask does not count";
    bMask->set_enabled(true);
    // Mask B is enabled again here, so the drop to 1 comes from its image alone.
    b->set_enabled(false);
    leaf->get_materialForRendering();
    EXPECT_EQ(leaf->get_stencilDepth(), 1) << "nor one whose graphic is disabled";
    b->set_enabled(true);

    // A sorting canvas on B makes B the root: the mask above it stops counting, B's own still counts.
    auto sorting = AddEngine<OrvelEngine::Canvas>(b->get_gameObject(), "Canvas");
    sorting->set_overrideSorting(true);
    EXPECT_EQ(MaskingUtility::FindStencilRoot(leaf->get_transform()).Get(), b->get_transform().Get());
    // The count includes the root it stops at: B's mask gives 1, and A, above the root, is not
    // reached.
    EXPECT_EQ(MaskingUtility::CountMasksAbove(leaf->get_transform(), b->get_transform()), 1);
}

// Twelve nested masks: the ninth and deeper log and draw plainly, and a graphic at the bottom tests the
// eight bits a stencil has instead of shifting past them.
TEST_F(MaskingTests, MasksDeeperThanEightAreCappedAndLogged)
{
    // Each mask becomes the parent of the next, so M0 has no mask above it and Mi has i.
    Ref<GameObject> parent = m_Canvas;
    std::vector<Ref<Image>> masks;
    for (int i = 0; i < 12; ++i)
    {
        masks.push_back(MakeImage(("M" + std::to_string(i)).c_str(), parent));
        MaskOn(masks.back());
        parent = masks.back()->get_gameObject();
    }
    Ref<Image> leaf = MakeImage("Leaf", parent);
    // Twelve masks lie above the leaf, but the value stops at (1 << 8) - 1 = 255 rather than going
    // on to 4095.
    EXPECT_FLOAT_EQ(Get(leaf->get_materialForRendering(), OrvelEngine::kStencilRefProperty), 255.0f);
    // M8 is the ninth mask: the eight above it have used bits 0 to 7, so it renders with the base
    // unchanged.
    EXPECT_EQ(masks[8]->get_materialForRendering().Get(), m_Base.Get());
    EXPECT_GE(LogsContaining("eight or more masks deep").size(), 1u);
}

TEST_F(MaskingTests, RectMasksIntersectTheirChainAndCullWhatLiesOutside)
{
    // Outer covers 0 to 100 and Inner 50 to 150, which intersect in 50 to 100 on both axes. The
    // leaf starts at 50 to 60, inside.
    Ref<Image> outerImage = MakeImage("Outer", m_Canvas, {0, 0, 100, 100});
    Ref<Rect2DMask> outer = AddUI<Rect2DMask>(outerImage->get_gameObject(), "Rect2DMask");
    Ref<Image> innerImage = MakeImage("Inner", outerImage->get_gameObject(), {50, 50, 100, 100});
    Ref<Rect2DMask> inner = AddUI<Rect2DMask>(innerImage->get_gameObject(), "Rect2DMask");
    Ref<Image> leaf = MakeImage("Leaf", innerImage->get_gameObject(), {0, 0, 10, 10});
    s_Culls = 0;
    leaf->get_onCullChanged()->AddListener(OrvelEngine::EventCallbackOf<bool>::Bind<&CountCull>());
    RunCanvasPass();
    EXPECT_EQ(inner->ClippedCount(), 1) << "the leaf joins the nearest mask only";
    EXPECT_EQ(outer->ClippedCount(), 1) << "the inner mask's image is the outer's target";
    EXPECT_FALSE(leaf->get_canvasRenderer()->get_cull());

    // Relative to Inner at 50, this puts the leaf at 250 to 260.
    leaf->get_rectTransform()->set_anchoredPosition(Vector2{200, 200});
    RunCanvasPass();
    EXPECT_TRUE(leaf->get_canvasRenderer()->get_cull()) << "moved out of the intersection";
    // A further pass with nothing moved, to show that staying culled raises no second event.
    RunCanvasPass();
    EXPECT_EQ(s_Culls, 1) << "the event is raised once, on the change";

    // Masks that only touch leave a zero-width intersection: invalid, so the leaf is culled inside either.
    leaf->get_rectTransform()->set_anchoredPosition(Vector2{0, 0});
    // Outer ends at x = 100, where Inner now begins. The leaf at 100 to 110 lies within Inner and
    // is still culled.
    innerImage->get_rectTransform()->set_anchoredPosition(Vector2{100, 0});
    RunCanvasPass();
    EXPECT_TRUE(leaf->get_canvasRenderer()->get_cull());

    // Starts as true, so the false expected below must have been written by the call.
    bool valid = true;
    const Ref<calvex::List<Ref<Rect2DMask>>> none = calvex::List<Ref<Rect2DMask>>::New();
    EXPECT_TRUE(Rect::AreEqual(ClipRectUtility::CombineMaskRects(none, valid), Rect{0, 0, 0, 0}));
    EXPECT_FALSE(valid);
    // The overlap runs from max(0, 10) = 10 to min(10, 20) = 10, hence the width of 0. Rectangles
    // truly apart, as in the next check, give an all-zero rect instead.
    const Rect touching = ClipRectUtility::IntersectRects(Rect{0, 0, 10, 10}, Rect{10, 0, 10, 10});
    EXPECT_EQ(touching.width, 0.0f) << "touching rectangles share an edge of zero width";
    EXPECT_TRUE(Rect::AreEqual(ClipRectUtility::IntersectRects(Rect{0, 0, 1, 1}, Rect{5, 5, 1, 1}),
                               Rect{0, 0, 0, 0}));
}

// The module's images are asked without the virtual call; a game's class deriving from one may override the
// culling in C++ alone, and must still be asked on every pass, moved or not.
TEST_F(MaskingTests, AGameImageOverridingTheCullingIsAskedOnEveryPass)
{
    Ref<Image> clip = MakeImage("Clip", m_Canvas, {0, 0, 100, 100});
    Ref<Rect2DMask> mask = AddUI<Rect2DMask>(clip->get_gameObject(), "Rect2DMask");
    Ref<Image> plain = MakeImage("Plain", clip->get_gameObject(), {0, 0, 10, 10});
    Ref<UITest::CullCountingImage> own = AddUI<UITest::CullCountingImage>(
        ElementObject("Own", clip->get_gameObject()), "CullCountingImage", true);
    // Own is not made by MakeImage, so it gets its rect and base material here, the same as
    // Plain's.
    Place(own, {0, 0, 10, 10});
    RunCanvasPass();
    // Plain and Own; the image on the mask's own object is not among its targets.
    ASSERT_EQ(mask->ClippedCount(), 2);
    // How often joining asks is left open, so later counts are relative to this one.
    const int32_t joined = own->culls;
    EXPECT_GE(joined, 1) << "asked when it joins";
    for (int pass = 1; pass <= 3; ++pass)
    {
        RunCanvasPass();
        EXPECT_EQ(own->culls, joined + pass) << "unmoved, pass " << pass;
    }
    EXPECT_FALSE(plain->get_canvasRenderer()->get_cull());
    EXPECT_FALSE(own->get_canvasRenderer()->get_cull());

    // Out of the mask and back in, so that both changes of the cull flag are compared between the
    // plain image and the override.
    for (const Vector2 position : {Vector2{500, 500}, Vector2{0, 0}})
    {
        plain->get_rectTransform()->set_anchoredPosition(position);
        own->get_rectTransform()->set_anchoredPosition(position);
        RunCanvasPass();
        const bool outside = position.x > 100;
        EXPECT_EQ(plain->get_canvasRenderer()->get_cull(), outside) << position.x;
        EXPECT_EQ(own->get_canvasRenderer()->get_cull(), outside) << "the override culls as an image does";
    }
    // Three unmoved passes and two moved ones, each asking once.
    EXPECT_EQ(own->culls, joined + 5);
}

// Set just before the pass under test and cleared right after it; while it is null the listener
// does nothing.
Ref<GameObject> s_ToggledOnCull;
// Flips the active state, so one listener serves both rounds: it hides an active object and shows
// a hidden one. It ignores changes back to visible.
void ToggleOnCull(bool culled)
{
    if (culled && s_ToggledOnCull != nullptr)
        s_ToggledOnCull->SetActive(!s_ToggledOnCull->get_activeSelf());
}

// A cull listener that hides another target takes it off the mask during the pass, one that shows a hidden
// one adds it (moving the targets' storage): the pass goes on over the targets as they are then, and one
// taken off is not asked again.
TEST_F(MaskingTests, TargetsAddedOrRemovedByACullListenerDuringThePass)
{
    // Both rounds share one fixture and canvas, each building its own clip branch.
    for (const bool hide : {true, false})
    {
        SCOPED_TRACE(hide ? "hide the last target" : "show a hidden one");
        Ref<Image> clip = MakeImage("Clip", m_Canvas, {0, 0, 100, 100});
        Ref<Rect2DMask> mask = AddUI<Rect2DMask>(clip->get_gameObject(), "Rect2DMask");
        Ref<Image> first = MakeImage("First", clip->get_gameObject(), {0, 0, 10, 10});
        Ref<UITest::CullCountingImage> last = AddUI<UITest::CullCountingImage>(
            ElementObject("Last", clip->get_gameObject()), "CullCountingImage", true);
        Place(last, {0, 0, 10, 10});
        Ref<Image> hidden = MakeImage("Hidden", clip->get_gameObject(), {0, 0, 10, 10});
        // Hidden before the first pass, so it has not joined the mask and the count below is 2,
        // First and Last.
        hidden->get_gameObject()->SetActive(false);
        RunCanvasPass();
        ASSERT_EQ(mask->ClippedCount(), 2);
        s_ToggledOnCull = hide ? last->get_gameObject() : hidden->get_gameObject();
        // Subscribed after the first pass, so only the move below can set it off.
        first->get_onCullChanged()->AddListener(OrvelEngine::EventCallbackOf<bool>::Bind<&ToggleOnCull>());
        first->get_rectTransform()->set_anchoredPosition(Vector2{500, 500});
        const int32_t before = last->culls;
        RunCanvasPass();
        // Keeps later changes from toggling anything and lets go of the object before the next
        // round.
        s_ToggledOnCull = nullptr;
        EXPECT_TRUE(first->get_canvasRenderer()->get_cull());
        // From two targets, hiding Last leaves 1 and showing Hidden makes 3.
        EXPECT_EQ(mask->ClippedCount(), hide ? 1 : 3);
        // First is handled before Last, so when Last is hidden by First's listener its own turn
        // never comes.
        EXPECT_EQ(last->culls, hide ? before : before + 1) << "asked once, unless hidden before its turn";
        if (!hide)
        {
            EXPECT_FALSE(hidden->get_canvasRenderer()->get_cull()) << "shown inside the mask";
        }
        // Takes this round's branch out of play before the next round builds another on the same
        // canvas.
        clip->get_gameObject()->SetActive(false);
    }
}

// A rectangular mask with no canvas above it has no space to clip in: what it clips is culled.
TEST_F(MaskingTests, ARectMaskWithoutACanvasCullsItsTargets)
{
    // Created without a parent, unlike the other trees here. The leaf still joins the mask, so its
    // culling is the mask's doing.
    Ref<GameObject> loose = UIObject("Loose");
    Ref<Rect2DMask> mask = AddUI<Rect2DMask>(loose, "Rect2DMask");
    Ref<Image> leaf = AddUI<Image>(ElementObject("Leaf", loose), "Image");
    RunCanvasPass();
    EXPECT_EQ(mask->ClippedCount(), 1);
    EXPECT_TRUE(leaf->get_canvasRenderer()->get_cull());
}

TEST_F(MaskingTests, ScreenPointsMeetTheRectPlaneAndLayoutsMirror)
{
    // With no camera the ray starts 100 units in front of the z = 0 plane and points straight
    // along z.
    const OrvelEngine::Ray ray = RectTransformUtility::ScreenPointToRay(nullptr, Vector2{3, 4});
    EXPECT_FLOAT_EQ(ray.origin.z, -100.0f);
    EXPECT_FLOAT_EQ(ray.direction.z, 1.0f);

    Ref<GameObject> object = UIObject("Rect", m_Canvas);
    auto rect = Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(object->get_transform().Get()));
    // Starts away from zero, so the checks below show that a failed conversion still writes (0,
    // 0).
    Vector2 local{7, 7};
    // Turned a third of a turn about (1, 1, 1), exactly edge-on to the screen, the rect's plane is parallel
    // to the ray.
    object->get_transform()->set_localRotation(OrvelEngine::Quaternion{0.5f, 0.5f, 0.5f, 0.5f});
    // The rotation takes the z axis to the x axis, so the plane's normal is at right angles to the
    // ray and no single meeting point exists.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPoint(rect, Vector2{1, 1}, nullptr, local));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);

    Ref<GameObject> childObject = UIObject("Child", object);
    auto child = Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(childObject->get_transform().Get()));
    // Parent and child get the same pivot and position, so any difference after mirroring comes
    // from their place in the hierarchy.
    rect->set_pivot(Vector2{0.25f, 0.5f});
    rect->set_anchoredPosition(Vector2{10, 0});
    child->set_pivot(Vector2{0.25f, 0.5f});
    child->set_anchoredPosition(Vector2{10, 0});
    child->set_anchorMin(Vector2{0.1f, 0});
    child->set_anchorMax(Vector2{0.3f, 1});
    // Axis 0 is horizontal; the flags keep the top rect's position and include its children.
    // Pivots go from 0.25 to 1 - 0.25 = 0.75.
    RectTransformUtility::MirrorLayoutOnAxis(rect, 0, true, true);
    EXPECT_FLOAT_EQ(rect->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, 10.0f) << "kept at the top";
    EXPECT_FLOAT_EQ(child->get_pivot().x, 0.75f);
    EXPECT_FLOAT_EQ(child->get_anchoredPosition().x, -10.0f) << "children move in full";
    // Mirroring also exchanges the anchors, keeping min below max: the new min is 1 - 0.3 = 0.7
    // and the new max 1 - 0.1 = 0.9.
    EXPECT_FLOAT_EQ(child->get_anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(child->get_anchorMax().x, 0.9f);

    // Exchanges x and y, so the mirrored x values, pivot 0.75 and anchor max 0.9, are now found in
    // y.
    RectTransformUtility::SwapLayoutAxes(child, false, false);
    EXPECT_FLOAT_EQ(child->get_pivot().y, 0.75f);
    EXPECT_FLOAT_EQ(child->get_anchorMax().y, 0.9f);
}

// Destroying a clipped, masked branch at once: its graphics leave their masks while their renderers may
// already be gone, and nothing raises.
TEST_F(MaskingTests, ABranchDestroyedAtOnceLeavesItsMasksQuietly)
{
    Ref<GameObject> clip = UIObject("Clip", m_Canvas);
    AddUI<Rect2DMask>(clip, "Rect2DMask");
    Ref<Image> masked = MakeImage("Masked", clip);
    MaskOn(masked);
    MakeImage("Child", masked->get_gameObject());
    RunCanvasPass();
    // Destroys the native objects at once, after a pass in which the graphics had joined the mask
    // and taken their stencil copies.
    DestroyGameObjectHierarchyImmediate(*Native(clip));
    // The pass after the destruction must cope with the whole branch being gone.
    RunCanvasPass();
    EXPECT_EQ(StencilMaterialCache::EntryCount(), 0) << "every copy given back";
}
} // namespace
