/*
 * Tests the script-side MaterialPropertyBlock by looking through its m_Ptr at the native
 * ShaderPropertySheet. The constructor creates the sheet, the setters add entries to it by name or
 * by ID, and Finalize releases it and leaves m_Ptr null. After that the setters raise script
 * exceptions, which the second test checks by message.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"

#include <functional>

namespace
{
using calvex::Ref;
using Block = OrvelEngine::MaterialPropertyBlock;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

class MaterialPropertyBlockScripts : public ScriptFixture
{
protected:
    // Dereferences m_Ptr unchecked, so it must not be called on a block after Finalize.
    static const ShaderPropertySheet& SheetOf(const Ref<Block>& block)
    {
        return *static_cast<const ShaderPropertySheet*>(block->m_Ptr);
    }
    static FastPropertyName Name(const char* name) { return FastPropertyName{PropertyNameToID(name)}; }
};

TEST_F(MaterialPropertyBlockScripts, TheConstructorMakesAnEmptySheetTheSettersFill)
{
    Ref<Block> block = calvex::New<Block>();
    ASSERT_NE(block->m_Ptr, nullptr);
    EXPECT_EQ(SheetOf(block).GetRefCount(), 1);
    // The Find calls return -1 for a missing property and an index of 0 or more for a stored one.
    EXPECT_EQ(SheetOf(block).FindFloat(Name("_Glow")), -1) << "empty";
    EXPECT_EQ(SheetOf(block).FindVector(Name("_Tint")), -1);

    block->SetFloat(Text("_Glow"), 2.0f);
    // Set by ID here and found by name below, which shows that both forms lead to the same entry.
    block->SetColor(PropertyNameToID("_Tint"), OrvelEngine::Color{0.5f, 0.25f, 1.0f, 1.0f});
    OrvelEngine::Matrix4x4 matrix{};
    matrix.m[0] = 3.0f;
    block->SetMatrix(Text("_Warp"), matrix);
    EXPECT_GE(SheetOf(block).FindFloat(Name("_Glow")), 0);
    EXPECT_GE(SheetOf(block).FindVector(Name("_Tint")), 0);
    EXPECT_GE(SheetOf(block).FindMatrix(Name("_Warp")), 0);
    EXPECT_EQ(SheetOf(block).FindFloat(Name("_Tint")), -1) << "a colour is in the vector range only";

    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    texture->Reset();
    block->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(
                                            GetOrCreateScriptingObject(texture))));
    EXPECT_GE(SheetOf(block).FindTexture(Name("_MainTex")), 0);
    DestroyObjectInstance(texture);

    block->Finalize();
    EXPECT_EQ(block->m_Ptr, nullptr) << "released once";
    // A second call meets a null m_Ptr and must do nothing, since a finalizer can follow an
    // explicit release.
    block->Finalize();
}

TEST_F(MaterialPropertyBlockScripts, ABlockWithoutASheetRaisesGetRefAndANullTextureComesFirst)
{
    Ref<Block> block = calvex::New<Block>();
    block->Finalize();
    const OrvelEngine::Matrix4x4 matrix{};
    // The ID 1 needs no meaning here, because the missing sheet is reported before any property
    // could be stored.
    const std::function<void()> calls[] = {
        [&] { block->SetFloat(1, 1.0f); },
        [&] { block->SetColor(1, OrvelEngine::Color{}); },
        [&] { block->SetMatrix(1, matrix); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: GetRef");
    // This block has no sheet either, yet the answer is the ArgumentException: the texture is
    // checked before the sheet.
    EXPECT_EQ(Raised([&] { block->SetTexture(1, Ref<OrvelEngine::Texture>()); }),
              "System.ArgumentException: texture is null");

    Ref<Block> live = calvex::New<Block>();
    EXPECT_EQ(Raised([&] { live->SetTexture(Text("_MainTex"), Ref<OrvelEngine::Texture>()); }),
              "System.ArgumentException: texture is null");
    // The refused call must not leave an empty entry behind under the name.
    EXPECT_EQ(SheetOf(live).FindTexture(Name("_MainTex")), -1);
}
} // namespace
