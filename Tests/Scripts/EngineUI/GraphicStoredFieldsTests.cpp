#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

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
        if (calvex::FindImage(OrvelEngine::UI::kAssemblyFileName) == nullptr)
            calvex::LoadAssembly(OrvelEngine::UI::GetEngineUIAssemblyEntry());
        if (calvex::FindImage(UITest::kAssembly) == nullptr)
            calvex::LoadAssembly(calvex::AssemblyEntry{UITest::kAssembly, &UITest::RegisterUITestScripts});
    }
    void SetUp() override
    {
        ScriptFieldFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "ScriptFieldsTests.dll",
                        OrvelEngine::UI::kAssemblyFileName, UITest::kAssembly});
    }
    template <class T> T* UIInstance(const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, UITest::kNamespace, UITest::kAssembly, false);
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
    old->m_Color = OrvelEngine::Color{0.25f, 0.5f, 0.75f, 1.0f};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree stored;
    bool swapped = false;
    WriteFile(old, CacheFor(old->GetClass()), false, bytes, stored, swapped);

    auto* quad = UIInstance<UITest::TestQuad>("TestQuad");
    ASSERT_NE(quad, nullptr);
    bool corrupted = true;
    ReadSafe(bytes, stored, false, quad, CacheFor(quad->GetClass()), &corrupted);
    EXPECT_FALSE(corrupted);
    EXPECT_EQ(quad->m_Material.Get(), old->m_Mat.Get());
    EXPECT_FLOAT_EQ(quad->get_color().g, 0.5f) << "the colour under its own name";
}
} // namespace
