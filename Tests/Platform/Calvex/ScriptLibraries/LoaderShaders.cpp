// Script libraries carrying shaders, from one source: LoaderShaders.so carries a flat shader and the
// script LoaderTests.ShaderProbe, which looks it up by name; LOADER_BAD_SHADER (LoaderBadShader.so)
// carries a second one whose fragment program names an undeclared variable on its line 12;
// LOADER_SOURCELESS_SHADER (LoaderSourcelessShader.so) a second one without a source; LOADER_SHADER_USER
// (LoaderShaderUser.so) carries none and builds on LoaderShaders.so, whose export a lookup through its
// handle would find.
#include "Platform/Calvex/AssemblyLibraryEntry.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

#include <string>

// One colour on GL ES 3, drawn wherever its vertices say; the program's text holds both stages.
#define LOADER_FLAT_PROGRAM(colour)                                                                          \
    "\"#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"            \
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n"            \
    "precision mediump float;\nout vec4 fragColor;\nvoid main() { fragColor = " colour "; }\n#endif\n\""
#define LOADER_FLAT_SHADER(name, colour)                                                                     \
    "Shader \"" name "\" {\nSubShader { Pass {\nProgram \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" "   \
    "vertex " LOADER_FLAT_PROGRAM(colour) " } }\nProgram \"fp\" { SubProgram \"gles3 \" "                    \
                                          "{ " LOADER_FLAT_PROGRAM(colour) " } }\n} }\n}\n"

namespace LoaderTests
{
#if defined(LOADER_SHADER_USER) || defined(LOADER_BAD_SHADER) || defined(LOADER_SOURCELESS_SHADER)
void RegisterNothing(calvex::AssemblyBuilder&)
{
}
#endif

#if defined(LOADER_SOURCELESS_SHADER)
const calvex::AssemblyShaderSource kShaders[] = {
    {"Good.shader", LOADER_FLAT_SHADER("Tests/Library Good", "vec4(1.0)")},
    {"Empty.shader", nullptr},
};
#elif defined(LOADER_BAD_SHADER)
const calvex::AssemblyShaderSource kShaders[] = {
    {"Good.shader", LOADER_FLAT_SHADER("Tests/Library Good", "vec4(1.0)")},
    {"Undeclared.shader", LOADER_FLAT_SHADER("Tests/Library Bad", "undeclaredThing")},
};
#elif !defined(LOADER_SHADER_USER)
// Logs whether the library's shader is found by its name.
class ShaderProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ShaderProbe, OrvelEngine::MonoBehaviour);

public:
    void Start();
};

void ShaderProbe::Reflect(calvex::ClassBuilder<ShaderProbe>& r)
{
    r.Method<&ShaderProbe::Start>("Start");
}

void ShaderProbe::Start()
{
    const bool found = OrvelEngine::Shader::Find(calvex::NewString("Tests/Library Flat")) != nullptr;
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(
        calvex::NewString(std::string(found ? "found" : "did not find") + " the library's shader")));
}

void RegisterShaders(calvex::AssemblyBuilder& a)
{
    a.Class<ShaderProbe>("LoaderTests", "ShaderProbe");
}

const calvex::AssemblyShaderSource kShaders[] = {
    {"Flat.shader", LOADER_FLAT_SHADER("Tests/Library Flat", "vec4(0.0, 1.0, 0.0, 1.0)")},
};
#endif
} // namespace LoaderTests

#if defined(LOADER_SHADER_USER)
ORVEL_SCRIPT_ASSEMBLY("LoaderShaderUser.dll", &LoaderTests::RegisterNothing)
#elif defined(LOADER_SOURCELESS_SHADER)
ORVEL_SCRIPT_ASSEMBLY("LoaderSourcelessShader.dll", &LoaderTests::RegisterNothing)
ORVEL_SCRIPT_ASSEMBLY_SHADERS(LoaderTests::kShaders)
#elif defined(LOADER_BAD_SHADER)
ORVEL_SCRIPT_ASSEMBLY("LoaderBadShader.dll", &LoaderTests::RegisterNothing)
ORVEL_SCRIPT_ASSEMBLY_SHADERS(LoaderTests::kShaders)
#else
ORVEL_SCRIPT_ASSEMBLY("LoaderShaders.dll", &LoaderTests::RegisterShaders)
ORVEL_SCRIPT_ASSEMBLY_SHADERS(LoaderTests::kShaders)
#endif
