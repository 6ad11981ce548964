#pragma once

#include "../BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <string>
#include <vector>

namespace ShaderAssetTesting
{
// A flat-colour shader whose two programs are binary records 0 and 1.
inline const char* kFlatSource = R"(Shader "Tests/Flat" {
Properties { _Color ("Colour", Color) = (1, 0, 0, 1) _Cutoff ("Cut", Float) = 0.5 _MainTex ("Base", 2D) = "white" {} }
SubShader { Tags { "Queue" = "Transparent" } Pass { Tags { "LightMode" = "ShadowCaster" } Blend SrcColor Zero
Program "vp" { SubProgram "gles3 " { GpuProgramIndex 0 } }
Program "fp" { SubProgram "gles3 " { GpuProgramIndex 1 } } } } })";

// The shader classes registered afresh per test on the recording device,
// with a script mapper in its slot and console lines and log entries
// captured. Objects made by Produce are destroyed after the test.
class ShaderAssetTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        InitializeShaderClass();
        RuntimeShaderTesting::StartShaderNames();
        LogCapture::Current() = &m_Capture;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        m_ColorFactors = GetGraphicsCaps().hasBlendColorFactors;
        GetGraphicsCaps().hasBlendColorFactors = true;
        mapper = Produce<ScriptMapper>();
        GetManagerTable().SetManager(kScriptMapperSlot, mapper);
    }
    void TearDown() override
    {
        GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
        CleanupMaterialClass();
        for (auto it = m_Produced.rbegin(); it != m_Produced.rend(); ++it)
            DestroyObjectInstance(*it);
        CleanupShaderClass();
        GetGraphicsCaps().hasBlendColorFactors = m_ColorFactors;
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        FreshObjectRegistry::TearDown();
    }

public:
    template <typename T> T* Produce()
    {
        m_Produced.push_back(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        return static_cast<T*>(m_Produced.back());
    }
    // Takes over destroying an object made elsewhere.
    template <typename T> T* Keep(T* object)
    {
        m_Produced.push_back(object);
        return object;
    }

    // The two GLSL records the flat shader points at.
    static std::vector<std::vector<uint8_t>> FlatRecords()
    {
        ShaderDeviceTesting::TestShaderAsset asset;
        asset.AddGlslRecord("#version 300 es\nvoid main() {}", {}, {{"_Color", 0, 0, 4}});
        asset.AddGlslRecord("#version 300 es\nprecision mediump float;");
        return asset.records;
    }

    // A shader's stored bytes as the content builder writes them: the
    // engine's own fields, then a blob of decompressedSize over compressed.
    static dynamic_array<uint8_t> StoredShaderBytes(const std::string& source, uint32_t decompressedSize,
                                                    const std::vector<uint8_t>& compressed)
    {
        ShaderBlobWriter::StoredShader stored;
        stored.name = String("Tests/Flat");
        stored.source = String(std::string_view(source));
        stored.decompressedSize = decompressedSize;
        stored.compressedBlob = compressed;
        return WriteToBytes(stored);
    }

    // Reads stored bytes into a new shader and runs its after-load parse.
    Shader* LoadShader(const dynamic_array<uint8_t>& bytes)
    {
        Shader* shader = Produce<Shader>();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*shader, bytes));
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        return shader;
    }

    Shader* LoadFlatShader()
    {
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        return LoadShader(
            StoredShaderBytes(kFlatSource, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    }

    // For an object the test destroyed itself.
    void ForgetProduced(Object* object) { std::erase(m_Produced, object); }

    bool ConsoleHas(const std::string& text) const
    {
        for (const LogCapture::ConsoleLine& line : m_Capture.console)
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool LogHas(const std::string& text) const
    {
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    ShaderDeviceTesting::ScopedShaderTestDevice device;
    ScriptMapper* mapper = nullptr;
    LogCapture m_Capture;

private:
    std::vector<Object*> m_Produced;
    bool m_ColorFactors = false;
};
} // namespace ShaderAssetTesting
