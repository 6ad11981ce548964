/*
 * Checks that graphics, images, masks and raw images still read fields stored under their former
 * names. Each test fills an old-layout script, writes it to bytes together with a type tree
 * describing them, and reads those bytes into current components through ReadSafe. The suite loads
 * the UI module and the test library once, and UIInstance creates a script object from either.
 * References are compared by pointer, so the very same object has to come back.
 */
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/RawImage.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;

// The field passes over the UI module's graphic, with the test library's scripts beside it.
class GraphicStoredFields : public ScriptFieldFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptFieldFixture::SetUpTestSuite();
        // Loaded only when absent, since another suite in the same process may already have
        // brought in either assembly.
        if (calvex::FindImage(OrvelEngine::UI::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
        if (calvex::FindImage(UITest::kAssembly) == nullptr)
            calvex::LoadAssembly(calvex::AssemblyEntry{UITest::kAssembly, &UITest::RegisterUITestScripts});
    }
    void SetUp() override
    {
        ScriptFieldFixture::SetUp();
        // Lists both UI assemblies next to the base fixture's, because UIInstance names its
        // classes by assembly and namespace.
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "ScriptFieldsTests.dll",
                        OrvelEngine::UI::kAssemblyFileName, UITest::kAssembly});
    }
    // Creates a MonoScript for the class, attaches it to a new object and returns the script
    // instance, or null when no behaviour could be added. The cast to T is unchecked, so className
    // must name T itself. With module true the class is sought in the UI module, otherwise in the
    // test library.
    template <class T> T* UIInstance(const char* className, bool module = false)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        if (module)
            script->Init("", className, OrvelEngine::UI::kManagedNamespace,
                         OrvelEngine::UI::kAssemblyFileName, false);
        else
            script->Init("", className, UITest::kNamespace, UITest::kAssembly, false);
        // Follows Init, which supplies the class, namespace and assembly names, and precedes
        // AddScript, which needs the finished script.
        script->AfterLoad(4);
        MonoBehaviour* behaviour = AddScript(*MakeObject(className), script);
        return behaviour != nullptr ? static_cast<T*>(behaviour->GetInstance()) : nullptr;
    }
};

// A file stored when the material field was "m_Mat" still gives the graphic its material.
TEST_F(GraphicStoredFields, MaterialStoredUnderItsFormerNameIsRead)
{
    auto* old = UIInstance<UITest::OldGraphicData>("OldGraphicData");
    ASSERT_NE(old, nullptr);
    ::Object* material = Orvel::Material::CreateMaterialObject();
    old->m_Mat =
        Ref<OrvelEngine::Material>(static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
    // This field has kept its name, so it shows that ordinary matching still works beside the
    // renamed one. The channels differ, which would expose a mix-up: green must come back as 0.5.
    old->m_Color = OrvelEngine::Color{0.25f, 0.5f, 0.75f, 1.0f};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree stored;
    bool swapped = false;
    // Fills both bytes and stored; the read below needs the tree to know which names and types the
    // bytes hold.
    WriteFile(old, CacheFor(old->GetClass()), false, bytes, stored, swapped);

    auto* quad = UIInstance<UITest::TestQuad>("TestQuad");
    ASSERT_NE(quad, nullptr);
    // Starts as true, so the check fails unless ReadSafe itself clears it.
    bool corrupted = true;
    ReadSafe(bytes, stored, false, quad, CacheFor(quad->GetClass()), &corrupted);
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(quad->m_Material.Get(), old->m_Mat.Get());
    EXPECT_FLOAT_EQ(quad->get_color().g, 0.5f) << "the colour under its own name";
}

// Images, masks and raw images stored under the former names "m_Frame", "m_ShowGraphic" and "m_Tex".
TEST_F(GraphicStoredFields, MaskingFieldsStoredUnderTheirFormerNamesAreRead)
{
    // One old object holds a field for each of three components: m_Frame for the image,
    // m_ShowGraphic for the mask and m_Tex for the raw image.
    auto* old = UIInstance<UITest::OldMaskingData>("OldMaskingData");
    ASSERT_NE(old, nullptr);
    ::Object* sprite = Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    Texture2D* texture = CreateTexture2DObject();
    old->m_Frame =
        Ref<OrvelEngine::Sprite>(static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(sprite)));
    old->m_ShowGraphic = false;
    old->m_Tex =
        Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(texture)));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree stored;
    bool swapped = false;
    WriteFile(old, CacheFor(old->GetClass()), false, bytes, stored, swapped);

    auto* image = UIInstance<OrvelEngine::UI::Image>("Image", true);
    auto* mask = UIInstance<OrvelEngine::UI::Mask>("Mask", true);
    auto* raw = UIInstance<OrvelEngine::UI::RawImage>("RawImage", true);
    // All three are checked before the loop, which calls GetClass on each.
    ASSERT_TRUE(image != nullptr && mask != nullptr && raw != nullptr);
    // The casts to the common base let three unrelated component types share one list.
    for (calvex::MObject* target : {static_cast<calvex::MObject*>(image), static_cast<calvex::MObject*>(mask),
                                    static_cast<calvex::MObject*>(raw)})
    {
        bool corrupted = true;
        // The same bytes are read three times. Each target takes the field it knows, and the other
        // two, such as m_Tex for the image, must not be reported as corruption.
        ReadSafe(bytes, stored, false, target, CacheFor(target->GetClass()), &corrupted);
        EXPECT_FALSE(corrupted);
    }
    EXPECT_EQ(image->m_SourceSprite.Get(), old->m_Frame.Get());
    EXPECT_FALSE(mask->get_drawMaskGraphic());
    EXPECT_EQ(raw->m_SourceTexture.Get(), old->m_Tex.Get());
}
} // namespace
