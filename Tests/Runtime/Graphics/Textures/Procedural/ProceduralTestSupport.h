/*
 * Creates procedural outputs, packages and materials for the tests and destroys them afterwards.
 * Each factory passes its object through Keep, which records the instance ID, and TearDown works
 * from those IDs. NewMaterial makes a package of its own and expects outputs that NewOutput has
 * already loaded.
 */
#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <vector>

// The texture fixture with the procedural classes (184-186) and the
// material class registered, which the player never does.
class ProceduralTest : public Texture2DTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterClass_Material();
        RegisterClass_SubstanceArchive();
        RegisterClass_ProceduralMaterial();
        RegisterClass_ProceduralTexture();
    }
    // Destroys in reverse order of creation, so a material goes before the outputs it was given.
    // Looking up IDs instead of holding pointers lets a test destroy an object early. The base
    // fixture comes last.
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = DereferenceInstanceID(*it))
                DestroyObjectInstance(object);
        Texture2DTest::TearDown();
    }
    template <typename T> T* Keep(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    ProceduralTexture* NewOutput(int32_t format = 1, int32_t type = 1, uint32_t graphID = 100)
    {
        ProceduralTexture* texture = Keep(ProceduralTexture::CreateProceduralTextureObject(4));
        texture->GetOutput().format = format;
        texture->GetOutput().type = type;
        // Widened before shifting, since shifting a 32-bit value by 32 is undefined.
        texture->GetOutput().substanceTextureUID = uint64_t(graphID) << 32;
        // Runs after the fields are set. With no baked data, this load uploads the placeholder.
        texture->AfterLoadThreaded();
        return texture;
    }
    SubstanceArchive* NewPackage(std::vector<uint8_t> bytes = {1, 2, 3})
    {
        auto* package = Keep(static_cast<SubstanceArchive*>(
            Object::Produce(SubstanceArchive::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        package->Reset();
        package->SetPackageBytes(std::move(bytes));
        return package;
    }
    // A material on a package with the given outputs, bound but not loaded further.
    ProceduralMaterial* NewMaterial(const std::vector<ProceduralTexture*>& outputs, int32_t behavior = 1)
    {
        ProceduralMaterial* material = Keep(ProceduralMaterial::CreateProceduralMaterialObject(4));
        // Starts from no flags, so tests see only bits set from here on.
        material->SetFlags(0);
        material->SetLoadingBehavior(behavior);
        material->SetPackage(PPtr<SubstanceArchive>(NewPackage()->GetInstanceID()));
        for (ProceduralTexture* output : outputs)
            material->GetTextures().push_back(PPtr<ProceduralTexture>(output->GetInstanceID()));
        // Has to follow the package and the textures, because binding marks a material broken when
        // either is missing.
        material->BindOutputs();
        return material;
    }

    std::vector<int32_t> m_Objects;
};
