#pragma once

#include "Runtime/Shaders/Material.h"

#include <cstdint>
#include <string>

// Skybox shaders for GL ES 3 and 2 captures: "Tests/Six Sided" draws pass f
// (cube face f) in its colour property "_Face<f>" (kSkyFaceColors are the
// values the capture tests give them); "Tests/Sphere Sky" has one pass that
// shows each direction d of the sphere as 0.5 + 0.5 d.

// One flat colour per skybox cube face (its pass), bytes a channel apart.
inline constexpr uint8_t kSkyFaceColors[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                 {255, 255, 0}, {0, 255, 255}, {128, 64, 255}};

inline std::string SkyFacePass(int32_t face, bool es3)
{
    const std::string name = "_Face" + std::to_string(face);
    if (es3)
        return "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n#ifdef FRAGMENT\n"
               "precision mediump float;\nuniform vec4 " +
               name + ";\nout vec4 fragColor;\nvoid main() { fragColor = " + name + "; }\n#endif\n";
    return "#version 100\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
           "precision mediump float;\nuniform vec4 " +
           name + ";\nvoid main() { gl_FragColor = " + name + "; }\n#endif\n";
}

// The sphere's direction (its texture coordinate) shown as 0.5 + 0.5 x the unit direction.
inline const char kSkySphereES3[] =
    "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nin vec3 in_TEXCOORD0;\n"
    "uniform mat4 glstate_matrix_mvp;\nout vec3 direction;\nvoid main() {\n"
    "    gl_Position = glstate_matrix_mvp * in_POSITION0;\n    direction = in_TEXCOORD0;\n"
    "}\n#endif\n#ifdef FRAGMENT\nprecision highp float;\nin vec3 direction;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(normalize(direction) * 0.5 + 0.5, 1.0); }\n#endif\n";
inline const char kSkySphereES2[] =
    "#version 100\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
    "attribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
    "varying vec3 direction;\nvoid main() {\n"
    "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "    direction = _glesMultiTexCoord0.xyz;\n}\n#endif\n#ifdef FRAGMENT\n"
    "precision highp float;\nvarying vec3 direction;\n"
    "void main() { gl_FragColor = vec4(normalize(direction) * 0.5 + 0.5, 1.0); }\n#endif\n";

inline std::string SkyPass(const std::string& es3, const std::string& es2, const char* bindings)
{
    return "Pass {\n ZWrite Off Cull Off\n Program \"vp\" {\n SubProgram \"gles3 \" { " +
           std::string(bindings) + "\"" + es3 + "\" }\n SubProgram \"gles \" { " + bindings + "\"" + es2 +
           "\" }\n }\n Program \"fp\" {\n SubProgram \"gles3 \" { \"" + es3 +
           "\" }\n SubProgram \"gles \" { \"" + es2 + "\" }\n }\n}\n";
}

inline std::string SixSidedSkyShaderSource()
{
    std::string source = "Shader \"Tests/Six Sided\" {\nProperties { ";
    for (int32_t face = 0; face < 6; ++face)
        source += "_Face" + std::to_string(face) + " (\"Face\", Color) = (0,0,0,1) ";
    source += "}\nSubShader {\n";
    for (int32_t face = 0; face < 6; ++face)
        source += SkyPass(SkyFacePass(face, true), SkyFacePass(face, false), "Bind \"vertex\" vertex ");
    return source + "}\n}\n";
}

inline std::string SphereSkyShaderSource()
{
    return "Shader \"Tests/Sphere Sky\" {\nSubShader {\n" +
           SkyPass(kSkySphereES3, kSkySphereES2, "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 ") +
           "}\n}\n";
}

// Gives a "Tests/Six Sided" material its faces' colours.
inline void SetSkyFaceColors(Orvel::Material& material)
{
    for (int32_t face = 0; face < 6; ++face)
    {
        FastPropertyName name;
        name.Init(("_Face" + std::to_string(face)).c_str());
        const uint8_t* color = kSkyFaceColors[face];
        material.SetColorProperty(name,
                                  ColorRGBAf(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1.0f));
    }
}
