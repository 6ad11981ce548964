/*
 * Checks the two bindings that let animation curves drive a renderer, one for its material slots
 * and one for material properties. An attribute text is first parsed into a GenericBinding, then
 * BindValueType turns that into a BoundCurve for one renderer, and values are read and written
 * through the curve. The tests cover the parsing, the limits on slots, the renderer's private
 * property sheet, and the notice that real-time GI gets when emission changes.
 */
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"

namespace
{
using RendererAnimationBindingTest = RendererFixture;

Orvel::Material& MakeMaterial()
{
    return *static_cast<Orvel::Material*>(
        Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal));
}

// The index belongs to the names as currently initialized, so a name must be looked up again after
// CleanupShaderPropertyNames.
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// Takes an attribute through both steps. EXPECT is used because ASSERT cannot stand in a function
// that returns a value; a failed parse is reported and the test goes on.
BoundCurve Bind(const IAnimationBinding& binding, Renderer& renderer, const char* attribute, bool pptr)
{
    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding(attribute, pptr, generic)) << attribute;
    BoundCurve bound{&renderer};
    binding.BindValueType(generic, bound);
    return bound;
}
} // namespace

TEST_F(RendererAnimationBindingTest, MaterialPropertyAttributesParse)
{
    const RendererMaterialAnimationBinding binding;
    const uint32_t hash = ShaderPropertyNameHash("_Color");
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool binds;
        uint32_t bits;
    };
    // Bit 31 marks a whole property without a component. Otherwise bit 30 tells colour letters
    // from x, y, z and w, and bits 28 and 29 hold the component number: .y is 1, giving
    // 0x10000000, and .a is 3 with bit 30, giving 0x70000000.
    for (const Case& c : {
             Case{"material._Color", false, true, hash | 0x80000000u},
             Case{"material._Color.r", false, true, hash | 0x40000000u},
             Case{"material._Color.a", false, true, hash | 0x70000000u},
             Case{"material._Color.w", false, true, hash | 0x30000000u},
             Case{"material._Color.y", false, true, hash | 0x10000000u},
             Case{"material._Color.q", false, false, 0},
             Case{"material._Color.ab", false, false, 0},
             Case{"material._Color.", false, false, 0},
             Case{"material._Color", true, false, 0},
             Case{"materials._Color", false, false, 0},
         })
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.pptr, generic), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, c.bits) << c.attribute;
        }
    }
    GenericBinding generic;
    ASSERT_TRUE(binding.GenerateBinding("material._Color.a", false, generic));
    BoundCurve bound;
    EXPECT_EQ(binding.BindValueType(generic, bound), 100002);
    // Binding puts the name's index in place of its hash and keeps the bits above it.
    EXPECT_EQ(bound.targetAttribute, uint32_t(Name("_Color").index) | 0x70000000u);
}

TEST_F(RendererAnimationBindingTest, MaterialSlotAttributesParse)
{
    const RendererAnimationBinding binding;
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool binds;
        uint32_t slot;
    };
    // The slot may have several digits, as 12 shows. A minus sign, a missing bracket, another
    // array name or a request for a plain value instead of an object reference makes the parse
    // fail.
    for (const Case& c :
         {Case{"m_Materials.Array.data[1]", true, true, 1},
          Case{"m_Materials.Array.data[12]", true, true, 12},
          Case{"m_Materials.Array.data[1]", false, false, 0},
          Case{"m_Materials.Array.data[-1]", true, false, 0},
          Case{"m_Materials.Array.data[1", true, false, 0}, Case{"m_Material.Array.data[1]", true, false, 0}})
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.pptr, generic), c.binds) << c.attribute;
        if (c.binds)
        {
            EXPECT_EQ(generic.attribute, c.slot) << c.attribute;
        }
    }
}

TEST_F(RendererAnimationBindingTest, SlotsPastTheCountReadZeroAndIgnoreWrites)
{
    MeshRenderer& renderer = MakeRenderer("hero");
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(PPtr<Orvel::Material>(41), 0);
    renderer.SetMaterial(PPtr<Orvel::Material>(42), 1);
    const RendererAnimationBinding binding;
    BoundCurve second = Bind(binding, renderer, "m_Materials.Array.data[1]", true);
    EXPECT_EQ(binding.GetPPtrValue(second), 42);
    binding.SetPPtrValue(second, 77);
    EXPECT_EQ(renderer.GetMaterial(1).GetInstanceID(), 77);

    // Slot 2 binds although the renderer has just slots 0 and 1: the text is parsed without the
    // renderer, and the slot count matters when a value is read or written. The write does not
    // make the array longer.
    BoundCurve third = Bind(binding, renderer, "m_Materials.Array.data[2]", true);
    EXPECT_EQ(binding.GetPPtrValue(third), 0);
    binding.SetPPtrValue(third, 99);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
}

TEST_F(RendererAnimationBindingTest, AnimatedColourGoesToAPrivateSheet)
{
    MeshRenderer& renderer = MakeRenderer("hero");
    Orvel::Material& plain = MakeMaterial();
    Orvel::Material& tinted = MakeMaterial();
    tinted.SetColorProperty(Name("_Tint"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(PPtr<Orvel::Material>(plain.GetInstanceID()), 0);
    renderer.SetMaterial(PPtr<Orvel::Material>(tinted.GetInstanceID()), 1);
    const RendererMaterialAnimationBinding binding;
    BoundCurve green = Bind(binding, renderer, "material._Tint.g", false);

    EXPECT_FLOAT_EQ(binding.GetFloatValue(green), 0.5f) << "the second material alone has it";
    // Reading must not create the sheet; the first write does.
    ASSERT_EQ(renderer.GetCustomProperties(), nullptr);
    binding.SetFloatValue(green, 0.125f);
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(green), 0.125f);
    // The write went to the renderer's own sheet, so the material, which other renderers may
    // share, still has 0.5.
    EXPECT_FLOAT_EQ(tinted.GetColorProperty(Name("_Tint")).g, 0.5f);
    // The components no curve writes keep the material's value.
    EXPECT_FLOAT_EQ(binding.GetFloatValue(Bind(binding, renderer, "material._Tint.r", false)), 0.25f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(Bind(binding, renderer, "material._Tint.b", false)), 0.75f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(Bind(binding, renderer, "material._Tint.a", false)), 1.0f);

    // Without a component suffix the curve drives a single float.
    BoundCurve cutoff = Bind(binding, renderer, "material._Cutoff", false);
    binding.SetFloatValue(cutoff, 0.75f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(cutoff), 0.75f);
    // A property found neither in the sheet nor in a material reads as 0 and is no error.
    BoundCurve missing = Bind(binding, renderer, "material._Missing.x", false);
    EXPECT_EQ(binding.GetFloatValue(missing), 0.0f);
}

namespace
{
// Takes the place of the real-time GI and keeps the number of emission updates and the latest
// colour; the other calls do nothing.
class CountingEnlighten : public IEnlighten
{
public:
    bool UpdateRendererEmissiveColor(const BaseRenderer&, const ColorRGBAf& emission) override
    {
        ++updates;
        last = emission;
        return true;
    }
    bool UpdateRendererAlbedo(int32_t) override { return false; }
    void LoadSceneGIData(int32_t) override {}
    void UpdateGIData(const std::string&) override {}
    void UpdateAllAlbedo() override {}

    int32_t updates = 0;
    ColorRGBAf last;
};
} // namespace

// An engine started again in one process numbers the property names anew:
// the blue write of the animated emission still reaches the real-time GI.
TEST_F(RendererAnimationBindingTest, EmissionReachesTheRealtimeGIAfterTheNamesAreMadeAgain)
{
    CountingEnlighten enlighten;
    IEnlighten* previous = GetIEnlighten();
    // The object lives on this test's stack, so the former interface must be put back before the
    // test ends. The checks below are EXPECT, which do not return early.
    SetIEnlighten(&enlighten);
    const RendererMaterialAnimationBinding binding;
    for (int32_t run = 0; run < 2; ++run)
    {
        MeshRenderer& renderer = MakeRenderer(run == 0 ? "first" : "second");
        renderer.SetDynamicLightmapIndex(0);
        // Bound anew in each run, because a BoundCurve holds a name index that is out of date once
        // the names are made again.
        binding.SetFloatValue(Bind(binding, renderer, "material._EmissionColor.b", false), 0.5f);
        EXPECT_EQ(enlighten.updates, run + 1);
        EXPECT_FLOAT_EQ(enlighten.last.b, 0.5f) << run;
        // An index remembered from the first run may stand for another property in the second.
        // Making the names again after the last run too leaves them ready for the tests that
        // follow.
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
    SetIEnlighten(previous);
}
