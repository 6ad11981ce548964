/*
 * Produces the text of the built-in shaders as a list of file names and sources. The GLSL and
 * Metal programs are string constants; one function per shader, or a shared one for the clipped
 * GUI draws and the cube filters, adds properties and render state and calls Programs to wrap the
 * stages into sub-programs. GetBuiltinShaderSources gathers the results and appends the path, lit
 * and debug shaders built elsewhere. Uniform names, Metal struct layouts and the offsets in the
 * binding strings are written by hand and have to agree with one another. No state is kept between
 * calls.
 */
#include "Tools/OrvelBuild/BuiltinShaders.h"

#include "Tools/OrvelBuild/BuiltinDebugShaders.h"
#include "Tools/OrvelBuild/BuiltinLitShaders.h"
#include "Tools/OrvelBuild/BuiltinPathShaders.h"

#include "Scripts/EngineAPI/GUI/UIStencilProperties.h"

#include <string>
#include <utility>

namespace
{
// A Metal program pair: each stage's bindings and source.
struct MetalPrograms
{
    // Written in front of the Metal source in the sub-program. Its ATTR numbers and buffer offsets
    // repeat the [[attribute(n)]] indices and the constants struct of the vertex text, so a change
    // to one needs the other.
    const char* vertexBindings;
    const char* vertex;
    // Textures and constants of the fragment stage; an empty string when it reads neither. It must
    // not be null while fragment is set, because Programs appends it to a string.
    const char* fragmentBindings;
    // Programs leaves the Metal sub-program out of a stage whose source is null.
    const char* fragment;
};

// Each text holds both stages; the device compiles it once per stage.
const char kErrorES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// The raw string starts right after its opening bracket because #version has to be the first line
// of a GLSL ES text. OpenGL ES 2 has no default float precision in fragment stages, but this one
// declares no float variable, so it needs no precision statement; the ES 3 text declares an output
// and does.
const char kErrorES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// The same on the Metal device (position as attribute 0).
const char kErrorMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    return output;
}
)";

// Returns the same opaque magenta as the GLSL texts. VertexOutput is repeated from the vertex text
// since each stage is a source of its own; the two declarations have to stay equal.
const char kErrorMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]])
{
    return half4(1.0, 0.0, 1.0, 1.0);
}
)";

// The vertex stage's one constant is a float4x4 at offset 0, so the buffer is 4 x 16 = 64 bytes.
// The fragment stage binds nothing.
const MetalPrograms kErrorMetal = {
    "Bind \"vertex\" ATTR0 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0 ",
    kErrorMetalVertex,
    "",
    kErrorMetalFragment,
};

// The clear's quad: vertices carrying the clear colour, placed by the quad's
// full-screen orthographic matrix over the viewport.
const char kClearES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
)";

// Uses the attribute names of the ES 2 texts (_glesVertex, _glesColor) where the ES 3 text has
// in_POSITION0 and in_COLOR0. The varying must have the same name and type in both halves, or the
// program does not link.
const char kClearES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec4 colour;
void main() { gl_FragColor = colour; }
#endif
)";

// The same on the Metal device (position and colour as attributes 0 and 1).
const char kClearMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    return output;
}
)";

// The interpolated colour is float4 and the return type half4; Metal has no implicit conversion
// between the two vector types, so it is written out.
const char kClearMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]])
{
    return half4(input.colour);
}
)";

// ATTR1 carries the colour and matches colour [[attribute(1)]]. The clear colour arrives in the
// vertices, so the constants hold the matrix alone and stay at 64 bytes.
const MetalPrograms kClearMetal = {
    "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] "
    "BindCB \"$Globals\" 0 ",
    kClearMetalVertex,
    "",
    kClearMetalFragment,
};

// GUI textures: the texture at its uv scale and offset times the vertex
// colour doubled, so the default grey (0.5) shows the texture as it is.
const char kGUITextureES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * colour * 2.0; }
#endif
)";

// The same on the Metal device (position, colour and coordinates as attributes 0 to 2).
const char kGUITextureMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; float2 uv [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4 _MainTex_ST; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    output.uv = input.uv * constants._MainTex_ST.xy + constants._MainTex_ST.zw;
    return output;
}
)";

const char kGUITextureMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<half> _MainTex [[texture(0)]],
                           sampler _MainTexSampler [[sampler(0)]])
{
    return _MainTex.sample(_MainTexSampler, input.uv) * half4(input.colour) * 2.0h;
}
)";

// The matrix fills bytes 0 to 63 and _MainTex_ST follows at 64, which makes 80 in all. The sampler
// shares unit 0 with its texture.
const MetalPrograms kGUITextureMetal = {
    "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 ConstBuffer \"$Globals\" 80 Matrix 0 "
    "[glstate_matrix_mvp] Vector 64 [_MainTex_ST] BindCB \"$Globals\" 0 ",
    kGUITextureMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 ",
    kGUITextureMetalFragment,
};

// The GUI's clipped draws: the clip coordinate is the vertex's view-space position (GUI pixels) through
// the clip-texture matrix, whose rectangle maps onto the inner texels of the clip texture; outside it the
// texture's transparent border masks the fragment.
const char kGUIClipVertexES3[] = R"(#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
out vec4 colour;
out vec2 uv;
out vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
)";
// Has no #version line, and neither have the fragment halves; GUIClipShaderSource puts one in
// front of the joined text. The clip coordinate needs two steps: the modelview matrix takes the
// vertex to GUI pixels, then _GUIClipTextureMatrix takes those to clip texture coordinates.
// Multiplying the raw vertex by the clip matrix would ignore the GUI's own transform.
const char kGUIClipVertexES2[] = R"(#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
varying vec4 colour;
varying vec2 uv;
varying vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
)";
// Only alpha is multiplied by the clip texture, which suffices because the pass blends by source
// alpha: at clip alpha 0 the target keeps its colour. The vertex colour is not doubled here,
// unlike in kGUITextureES3, so a grey of 0.5 halves the texture's brightness.
const char kGUIClipFragmentES3[] = R"(#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in vec4 colour;
in vec2 uv;
in vec2 clipUV;
out vec4 fragColor;
void main()
{
    fragColor = texture(_MainTex, uv) * colour;
    fragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
)";
const char kGUIClipFragmentES2[] = R"(#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
varying vec4 colour;
varying vec2 uv;
varying vec2 clipUV;
void main()
{
    gl_FragColor = texture2D(_MainTex, uv) * colour;
    gl_FragColor.a *= texture2D(_GUIClipTexture, clipUV).a;
}
#endif
)";
// Text takes its tint from the uniform _Color, not from the vertex colour, and uses the font
// texture for its alpha alone. The vertex half is the one the textured draws use, so its outputs
// must keep serving both fragment halves.
const char kGUIClipTextFragmentES3[] = R"(#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform vec4 _Color;
in vec4 colour;
in vec2 uv;
in vec2 clipUV;
out vec4 fragColor;
void main()
{
    fragColor = vec4(_Color.rgb, _Color.a * texture(_MainTex, uv).a * texture(_GUIClipTexture, clipUV).a);
}
#endif
)";
// Three alphas are multiplied: a _Color alpha of 0.8, glyph coverage of 0.5 and a clip alpha of 1
// give 0.4, while a clip alpha of 0 hides the fragment whatever the others hold. The rgb stays the
// plain tint, since blending applies the alpha.
const char kGUIClipTextFragmentES2[] = R"(#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform vec4 _Color;
varying vec4 colour;
varying vec2 uv;
varying vec2 clipUV;
void main()
{
    gl_FragColor = vec4(_Color.rgb, _Color.a * texture2D(_MainTex, uv).a * texture2D(_GUIClipTexture, clipUV).a);
}
#endif
)";

// The same on the Metal device (position, colour and coordinates as attributes 0 to 2).
const char kGUIClipMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; float2 uv [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; float2 clipUV; };
struct VertexConstants
{
    float4x4 glstate_matrix_mvp;
    float4x4 glstate_matrix_modelview0;
    float4x4 _GUIClipTextureMatrix;
    float4 _MainTex_ST;
};
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    output.uv = input.uv * constants._MainTex_ST.xy + constants._MainTex_ST.zw;
    output.clipUV = (constants._GUIClipTextureMatrix * (constants.glstate_matrix_modelview0 * input.position)).xy;
    return output;
}
)";

// The clip texture sits on unit 1 with its own sampler, as in the second SetTexture of
// kGUIClipMetal. It is sampled at clipUV, not uv: the two coordinates are independent, one
// following the image and the other the position on the GUI.
const char kGUIClipMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; float2 clipUV; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<half> _MainTex [[texture(0)]],
                           sampler _MainTexSampler [[sampler(0)]], texture2d<half> _GUIClipTexture [[texture(1)]],
                           sampler _GUIClipTextureSampler [[sampler(1)]])
{
    half4 colour = _MainTex.sample(_MainTexSampler, input.uv) * half4(input.colour);
    colour.a *= _GUIClipTexture.sample(_GUIClipTextureSampler, input.clipUV).a;
    return colour;
}
)";

// _Color lives in a fragment constant buffer at buffer(0). This does not collide with the vertex
// constants at buffer(0), because Metal keeps separate argument tables for the two stages.
const char kGUIClipTextMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; float2 clipUV; };
struct FragmentConstants { float4 _Color; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& constants [[buffer(0)]],
                           texture2d<half> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]],
                           texture2d<half> _GUIClipTexture [[texture(1)]],
                           sampler _GUIClipTextureSampler [[sampler(1)]])
{
    const half4 tint = half4(constants._Color);
    return half4(tint.rgb, tint.a * _MainTex.sample(_MainTexSampler, input.uv).a *
                               _GUIClipTexture.sample(_GUIClipTextureSampler, input.clipUV).a);
}
)";

// Shared by the textured and the text programs, which use one vertex stage. Three matrices of 64
// bytes sit at 0, 64 and 128 and the vector at 192, for 208 in total. A member inserted into
// VertexConstants shifts all the offsets after it, and this string has to follow.
const char kGUIClipMetalVertexBindings[] = "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" "
                                           "ATTR2 ConstBuffer \"$Globals\" 208 Matrix 0 "
                                           "[glstate_matrix_mvp] Matrix 64 [glstate_matrix_modelview0] "
                                           "Matrix 128 [_GUIClipTextureMatrix] Vector 192 "
                                           "[_MainTex_ST] BindCB \"$Globals\" 0 ";

// Unit 0 is the image and unit 1 the clip texture, in the order of the fragment function's
// parameters. The tint comes with the vertices, so there is no fragment constant buffer.
const MetalPrograms kGUIClipMetal = {
    kGUIClipMetalVertexBindings,
    kGUIClipMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_GUIClipTexture] 2D 1 ",
    kGUIClipMetalFragment,
};

// Adds to the two textures a 16-byte buffer for _Color, the one constant the text fragment reads.
// Both stages name their buffer "$Globals"; each name belongs to the sub-program it is written in.
const MetalPrograms kGUIClipTextMetal = {
    kGUIClipMetalVertexBindings,
    kGUIClipMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_GUIClipTexture] 2D 1 ConstBuffer \"$Globals\" 16 Vector 0 "
    "[_Color] BindCB \"$Globals\" 0 ",
    kGUIClipTextMetalFragment,
};

// The ES 2 partner of kGUITextureES3, with attribute, varying, texture2D and gl_FragColor in place
// of the ES 3 forms. The texture coordinate arrives as a vec4 of which xy is used. The doubling
// and the scale and offset appear in this text, the ES 3 text and the Metal pair, so a change to
// the look has to be made in all three.
const char kGUITextureES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec4 colour;
varying vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv) * colour * 2.0; }
#endif
)";

// Plain copies (blits): the texture at its scale and offset, nothing else;
// full-screen quads neither test nor write depth.
const char kBlitCopyES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
)";

// The scale is applied before the offset: with _MainTex_ST = (0.5, 0.5, 0.5, 0) a coordinate of 1
// becomes 1 * 0.5 + 0.5 = 1 in x and 0.5 in y, so the quad shows one quarter of the texture. The
// fragment stage writes all four channels untouched.
const char kBlitCopyES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv); }
#endif
)";

// The same on the Metal device (position and coordinates as attributes 0 and 1).
const char kBlitCopyMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float2 uv [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4 _MainTex_ST; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.uv = input.uv * constants._MainTex_ST.xy + constants._MainTex_ST.zw;
    return output;
}
)";

// Returns the sample directly. No colour or constant enters, so what the sampler's filtering
// yields is what the target receives, alpha included.
const char kBlitCopyMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float2 uv; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<half> _MainTex [[texture(0)]],
                           sampler _MainTexSampler [[sampler(0)]])
{
    return _MainTex.sample(_MainTexSampler, input.uv);
}
)";

// Blits carry no vertex colour, so the texture coordinate moves up to ATTR1, where the GUI
// programs have it at ATTR2. The buffer has the same layout as theirs: matrix at 0, _MainTex_ST at
// 64, 80 bytes.
const MetalPrograms kBlitCopyMetal = {
    "Bind \"vertex\" ATTR0 Bind \"texcoord\" ATTR1 ConstBuffer \"$Globals\" 80 Matrix 0 [glstate_matrix_mvp] "
    "Vector 64 [_MainTex_ST] BindCB \"$Globals\" 0 ",
    kBlitCopyMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 ",
    kBlitCopyMetalFragment,
};

// Sprites: the texture times the vertex colour (the renderer's tint). With
// an alpha split the alpha comes from the alpha texture's red channel.
const char kSpriteES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _AlphaTex;
uniform float _AlphaSplitEnabled;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv);
    if (_AlphaSplitEnabled > 0.5)
        texel.a = texture(_AlphaTex, uv).r;
    fragColor = texel * colour;
}
#endif
)";

// _AlphaSplitEnabled is a float used as a switch, compared with 0.5 so that 0 and 1 fall clearly
// on either side. Being a uniform, it sends the whole draw down one branch, which keeps the
// derivatives for the second lookup defined. The swap of alpha happens before the tint, so the
// vertex alpha still fades a sprite with split alpha. Coordinates are used as they come, without
// _MainTex_ST.
const char kSpriteES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _AlphaTex;
uniform float _AlphaSplitEnabled;
varying vec4 colour;
varying vec2 uv;
void main()
{
    vec4 texel = texture2D(_MainTex, uv);
    if (_AlphaSplitEnabled > 0.5)
        texel.a = texture2D(_AlphaTex, uv).r;
    gl_FragColor = texel * colour;
}
#endif
)";

// The same on the Metal device (position, colour and coordinates as attributes 0 to 2).
const char kSpriteMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; float2 uv [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    output.uv = input.uv;
    return output;
}
)";

// The second texture is a parameter whether or not the switch is on, so it has a binding in both
// cases; only the sampling depends on the constant. Its red channel serves as alpha, because a
// split alpha is stored as an ordinary colour image.
const char kSpriteMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
struct FragmentConstants { float _AlphaSplitEnabled; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& constants [[buffer(0)]],
                           texture2d<half> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]],
                           texture2d<half> _AlphaTex [[texture(1)]], sampler _AlphaTexSampler [[sampler(1)]])
{
    half4 texel = _MainTex.sample(_MainTexSampler, input.uv);
    if (constants._AlphaSplitEnabled > 0.5)
        texel.a = _AlphaTex.sample(_AlphaTexSampler, input.uv).r;
    return texel * half4(input.colour);
}
)";

// The single float at offset 0 takes 4 bytes, but the buffer is given as 16, the size rounded up
// to a whole vector. The vertex constants hold the matrix only, since sprites have no texture
// scale or offset. kFontMetal borrows this vertex binding string, so changes here reach the font
// as well.
const MetalPrograms kSpriteMetal = {
    "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 ConstBuffer \"$Globals\" 64 Matrix 0 "
    "[glstate_matrix_mvp] BindCB \"$Globals\" 0 ",
    kSpriteMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_AlphaTex] 2D 1 ConstBuffer \"$Globals\" 16 Float 0 "
    "[_AlphaSplitEnabled] BindCB \"$Globals\" 0 ",
    kSpriteMetalFragment,
};

// Opaque objects' view-space normal (stereographic, in red and green) and
// linear depth over the far plane (16 bits over blue and alpha).
const char kDepthNormalES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
out vec4 normalDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    normalDepth.xyz = mat3(glstate_matrix_invtrans_modelview0) * in_NORMAL0;
    normalDepth.w = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 normalDepth;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(normalDepth.xyz);
    vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(normalDepth.w, 0.0, 1.0));
    depth.x -= depth.y / 255.0;
    fragColor = vec4(normal, depth);
}
#endif
)";

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
// the plain modelview matrix would tilt them. View space looks along -z, so depth is the negated
// z. A normal facing the camera, (0, 0, 1), encodes to (0.5, 0.5). A depth of 0.5 first gives
// fract(0.5, 127.5) = (0.5, 0.5); taking 0.5 / 255 off the first part leaves 127 / 255, a value 8
// bits hold exactly, and x + y / 255 restores 0.5. Without that subtraction the rounding of the
// first part would spoil the second.
const char kDepthNormalES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
varying vec4 normalDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    normalDepth.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
    normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying vec4 normalDepth;
void main()
{
    vec3 n = normalize(normalDepth.xyz);
    vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(normalDepth.w, 0.0, 1.0));
    depth.x -= depth.y / 255.0;
    gl_FragColor = vec4(normal, depth);
}
#endif
)";

// The combine of the deferred paths: the depth texture and the world-space
// normals buffer into the depth-normals texture, encoded as the depth-normals
// replacement encodes (view normal stereographic in xy, linear depth in two
// 8-bit parts in zw). Where nothing was drawn the clear colour stays.
const char kCombineDepthNormalsES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _WorldToCamera;
in vec2 uv;
out vec4 fragColor;
void main()
{
    float rawDepth = texture(_CameraDepthTexture, uv).r;
    if (rawDepth >= 1.0)
        discard;
    // The camera matrix here looks along +z; the encoding's view space along -z.
    vec3 n = mat3(_WorldToCamera) * (texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    n = normalize(vec3(n.xy, -n.z));
    vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    float linearDepth = 1.0 / (_ZBufferParams.x * rawDepth + _ZBufferParams.y);
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(linearDepth, 0.0, 1.0));
    depth.x -= depth.y / 255.0;
    fragColor = vec4(normal, depth);
}
#endif
)";

// The far-plane test comes first, so empty pixels are discarded before any output and keep the
// clear colour. Normals are stored as 0 to 1 and expanded to -1 to 1: with an identity camera
// matrix a texel of (0.5, 0.5, 0) is the normal (0, 0, -1), which the z flip turns to (0, 0, 1),
// facing the camera, encoded as (0.5, 0.5). Raw depth is not linear; with _ZBufferParams x = -99
// and y = 100, a raw 0.5 becomes 1 / 50.5, about 0.02. The encoding lines repeat those of
// kDepthNormalES2 and have to stay equal to them, since both fill the same kind of texture.
const char kCombineDepthNormalsES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _WorldToCamera;
varying vec2 uv;
void main()
{
    float rawDepth = texture2D(_CameraDepthTexture, uv).r;
    if (rawDepth >= 1.0)
        discard;
    // The camera matrix here looks along +z; the encoding's view space along -z.
    vec3 n = mat3(_WorldToCamera) * (texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    n = normalize(vec3(n.xy, -n.z));
    vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    float linearDepth = 1.0 / (_ZBufferParams.x * rawDepth + _ZBufferParams.y);
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(linearDepth, 0.0, 1.0));
    depth.x -= depth.y / 255.0;
    gl_FragColor = vec4(normal, depth);
}
#endif
)";

// Lens flares: the global "_FlareTexture" times the vertex colour (the
// flare's fade and tint), added over the image with no depth test.
const char kFlareES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _FlareTexture;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_FlareTexture, uv) * colour; }
#endif
)";

// The sampler is named _FlareTexture and the shader declares no property for it, so the texture
// has to be set globally before the draw. Because the pass adds colours, a black texel leaves the
// image unchanged, and fading a flare means darkening its vertex colour rather than lowering its
// alpha.
const char kFlareES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _FlareTexture;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(_FlareTexture, uv) * colour; }
#endif
)";

// Light halos: the vertex colour fading with the square of the distance
// from the halo's centre (texture coordinate (0.5, 0.5)) to its rim, added
// over the image behind nearer geometry.
const char kHaloES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main()
{
    float falloff = clamp(1.0 - length(uv - vec2(0.5)) * 2.0, 0.0, 1.0);
    fragColor = colour * falloff * falloff;
}
#endif
)";

// Halfway to the rim, at uv (0.75, 0.5), the falloff is 1 - 0.25 * 2 = 0.5 and the colour is
// scaled by 0.25. The clamp matters in the corners of the quad: there 1 - 0.707 * 2 is about
// -0.41, and squaring it unclamped would add 0.17 of the colour outside the circle.
const char kHaloES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec4 colour;
varying vec2 uv;
void main()
{
    float falloff = clamp(1.0 - length(uv - vec2(0.5)) * 2.0, 0.0, 1.0);
    gl_FragColor = colour * falloff * falloff;
}
#endif
)";

// Cube filters: one quad per face and level whose texture coordinate is the
// direction through the pixel. OpenGL ES 2 has no explicit level: its
// sampler picks the level of the quad's own size, which is the level the
// filters read except for the blur (one level larger, hence the bias).
const char kCubeFaceES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec3 direction;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; direction = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 direction;
out vec4 fragColor;
)";

// Ends inside the open FRAGMENT block: the filter body appended to it declares its samplers,
// defines main and closes with #endif. The precision statement stands here, ahead of the floats
// the bodies declare. The coordinate has three components, as it is a direction into a cube map
// and not a place on an image; it need not be of unit length for a cube lookup.
const char kCubeFaceES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec3 direction;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; direction = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec3 direction;
)";

// A and B at the level, mixed by the factor.
const char kCubeBlendES3[] = R"(uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
uniform float _Level;
void main() { fragColor = mix(textureLod(_TexA, direction, _Level), textureLod(_TexB, direction, _Level), _value); }
#endif
)";

// Declares no _Level, so a value set for it has no effect in ES 2, where the sampler chooses the
// level. A _value of 0 gives A, 1 gives B, and 0.25 gives three quarters of A plus one quarter of
// B.
const char kCubeBlendES2[] = R"(uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
void main() { gl_FragColor = mix(textureCube(_TexA, direction), textureCube(_TexB, direction), _value); }
#endif
)";

// The source at a (possibly fractional) level.
const char kCubeCopyES3[] = R"(uniform samplerCube _MainTex;
uniform float _Level;
void main() { fragColor = textureLod(_MainTex, direction, _Level); }
#endif
)";

// Also without _Level. A fractional level, as the ES 3 text can ask for, blends two levels only if
// the sampler filters between them.
const char kCubeCopyES2[] = R"(uniform samplerCube _MainTex;
void main() { gl_FragColor = textureCube(_MainTex, direction); }
#endif
)";

// A 7 x 7 tent around the direction in the plane across it, the outer taps
// _Radius texels of the written level (times _Scale) away.
const char kCubeBlurES3[] = R"(uniform samplerCube _MainTex;
uniform float _Level;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
void main()
{
    vec3 d = normalize(direction);
    vec3 up = abs(d.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, d));
    vec3 along = cross(d, across);
    float step = 2.0 * _Texel * _Scale * _Radius / 3.0;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            float w = (4.0 - abs(float(i))) * (4.0 - abs(float(j)));
            sum += textureLod(_MainTex, d + (float(i) * across + float(j) * along) * step, _Level) * w;
            total += w;
        }
    fragColor = sum / total;
}
#endif
)";

// The up vector changes near the poles, where its cross product with d would be close to zero and
// could not be normalized. The weights along one axis are 1, 2, 3, 4, 3, 2, 1, which sum to 16, so
// total reaches 16 * 16 = 256 and dividing by it keeps the brightness. The outermost tap is 3
// steps away, 2 * _Texel * _Scale * _Radius, the 2 being the width of a cube face seen from its
// centre at unit distance. The last argument of textureCube is a bias, not a level: -1 selects the
// next larger level. The constant loop bounds suit ES 2, which need not support loops with varying
// limits.
const char kCubeBlurES2[] = R"(uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
void main()
{
    vec3 d = normalize(direction);
    vec3 up = abs(d.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(up, d));
    vec3 along = cross(d, across);
    float step = 2.0 * _Texel * _Scale * _Radius / 3.0;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            float w = (4.0 - abs(float(i))) * (4.0 - abs(float(j)));
            sum += textureCube(_MainTex, d + (float(i) * across + float(j) * along) * step, -1.0) * w;
            total += w;
        }
    gl_FragColor = sum / total;
}
#endif
)";

// The built-in font's shader ("Font.shader"): coverage from the Alpha8 font texture's alpha.
const char kFontES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(colour.rgb, colour.a * texture(_MainTex, uv).a); }
#endif
)";

// An Alpha8 texture has no usable colour, so rgb is taken from the vertex alone and the texture
// only scales the alpha: a vertex alpha of 0.8 with a coverage of 0.25 gives 0.2. Multiplying the
// whole texel by the colour, as sprites do, would turn the text black.
const char kFontES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = vec4(colour.rgb, colour.a * texture2D(_MainTex, uv).a); }
#endif
)";

// The same on the Metal device: the sprite's vertex program (position, colour and coordinates), the
// font texture's coverage as the alpha.
const char kFontMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<half> _MainTex [[texture(0)]],
                           sampler _MainTexSampler [[sampler(0)]])
{
    return half4(half3(input.colour.rgb), half(input.colour.a) * _MainTex.sample(_MainTexSampler, input.uv).a);
}
)";

// Reads vertexBindings out of kSpriteMetal, so it has to stay below that definition. The sprite's
// vertex text is reused with it, and the VertexOutput in kFontMetalFragment must therefore match
// the sprite's. The fragment bindings are the font's own: one texture and no constants.
const MetalPrograms kFontMetal = {
    kSpriteMetal.vertexBindings,
    kSpriteMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 ",
    kFontMetalFragment,
};
// The canvas UI's shader ("UI/UI-Default.shader"): _MainTex plus _TextureSampleAdd (white for Alpha8
// textures, whose colour channels read 0) times the vertex colour; with _UseClipRect set, fragments whose
// canvas-space position lies outside _ClipRect (x min, y min, x max, y max) are transparent; with _AlphaClip
// set (the stencil materials of masks), fragments below alpha 0.001 are discarded and write no stencil.
const char kUIDefaultES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec4 colour;
out vec2 uv;
out vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _TextureSampleAdd;
uniform float _UseClipRect;
uniform highp vec4 _ClipRect;
uniform float _AlphaClip;
in vec4 colour;
in vec2 uv;
in highp vec2 canvasPosition;
out vec4 fragColor;
void main()
{
    fragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * colour;
    if (_UseClipRect > 0.5)
    {
        bvec4 inside = bvec4(canvasPosition.x >= _ClipRect.x, canvasPosition.y >= _ClipRect.y,
                             canvasPosition.x <= _ClipRect.z, canvasPosition.y <= _ClipRect.w);
        if (!all(inside))
            fragColor.a = 0.0;
    }
    if (_AlphaClip > 0.5 && fragColor.a < 0.001)
        discard;
}
#endif
)";

// The order of the steps matters: the rectangle test sets alpha to 0 first, so with _AlphaClip on
// a fragment outside the rectangle is also discarded and a mask writes no stencil there. The edges
// count as inside: with _ClipRect (0, 0, 100, 50) the point (100, 50) is kept and (101, 20)
// becomes transparent. Positions are taken from the vertex before any matrix, so the rectangle has
// to be given in the same canvas space. For an Alpha8 texture, (0, 0, 0, a) plus (1, 1, 1, 0)
// gives white with the texture's coverage.
const char kUIDefaultES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec4 colour;
varying vec2 uv;
varying vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    colour = _glesColor;
    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    canvasPosition = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _TextureSampleAdd;
uniform float _UseClipRect;
uniform vec4 _ClipRect;
uniform float _AlphaClip;
varying vec4 colour;
varying vec2 uv;
varying vec2 canvasPosition;
void main()
{
    gl_FragColor = (texture2D(_MainTex, uv) + _TextureSampleAdd) * colour;
    if (_UseClipRect > 0.5)
    {
        bvec4 inside = bvec4(canvasPosition.x >= _ClipRect.x, canvasPosition.y >= _ClipRect.y,
                             canvasPosition.x <= _ClipRect.z, canvasPosition.y <= _ClipRect.w);
        if (!all(inside))
            gl_FragColor.a = 0.0;
    }
    if (_AlphaClip > 0.5 && gl_FragColor.a < 0.001)
        discard;
}
#endif
)";

// A pass's "vp" and "fp" programs, each with an OpenGL ES 3 and an OpenGL ES 2 sub-program of
// those texts and, when given, a Metal one; the vertex program binds the vertex channels.
std::string Programs(const char* es3, const char* es2, const std::string& bindings,
                     const MetalPrograms* metal = nullptr)
{
    // Writes one Program block for the stage named by type. The GLSL sub-programs share one
    // binding string, while Metal brings its own, because it binds channels to numbered attributes
    // and lists its constants and textures explicitly.
    auto program =
        [&](const char* type, const std::string& binds, const char* metalBinds, const char* metalSource)
    {
        // The same es3 and es2 texts go into both the "vp" and the "fp" block, each text holding
        // both halves behind #ifdef. They are placed between double quotes unescaped, so no shader
        // text may contain one.
        std::string text = std::string("        Program \"") + type +
                           "\" {\n            SubProgram \"gles3 \" { " + binds + "\"" + es3 +
                           "\" }\n            SubProgram \"gles \" { " + binds + "\"" + es2 + "\" }\n";
        // The source pointer decides, not the bindings. The flare, halo, depth-normals, combine
        // and cube filter shaders pass no Metal pair and get the two GLSL sub-programs alone.
        if (metalSource != nullptr)
            text += std::string("            SubProgram \"metal \" { ") + metalBinds + "\"" + metalSource +
                    "\" }\n";
        return text + "        }\n";
    };
    // Each member is read only after metal is checked, so the default null argument is never
    // followed. The fragment program gets an empty GLSL binding string, since vertex channels
    // belong to the vertex stage.
    return program("vp", bindings, metal ? metal->vertexBindings : nullptr, metal ? metal->vertex : nullptr) +
           program("fp", "", metal ? metal->fragmentBindings : nullptr, metal ? metal->fragment : nullptr);
}

// Needs nothing from a material: there are no properties, and the one uniform is the object's
// matrix. Cull Off shows both sides of a surface, so a mesh with reversed winding appears too.
std::string ErrorShaderSource()
{
    return "Shader \"Hidden/InternalErrorShader\" {\nSubShader {\n    Pass {\n        Cull Off\n" +
           Programs(kErrorES3, kErrorES2, "Bind \"vertex\" vertex ", &kErrorMetal) + "    }\n}\n}\n";
}

// Pass number = the clear flags (colour 1, depth 2, stencil 4) the quad
// clear applies: each pass writes just the buffers its flags name.
std::string ClearShaderSource()
{
    // Built once and repeated in all eight passes, which differ in their render state alone.
    const std::string programs =
        Programs(kClearES3, kClearES2, "Bind \"vertex\" vertex Bind \"color\" color ", &kClearMetal);
    std::string source = "Shader \"Hidden/Internal-Clear\" {\nSubShader {\n";
    // The loop starts at 0 so that the pass index equals the flag value. Pass 0 writes nothing,
    // but leaving it out would shift the others and a caller asking for pass 5 would get the state
    // of flags 6.
    for (int flags = 0; flags < 8; ++flags)
    {
        // Flags 5 (colour and stencil) give no ColorMask line, ZWrite Off and the Stencil block;
        // flags 2 (depth) give ColorMask 0 and ZWrite On. ZTest Always lets the quad pass whatever
        // depth is stored, and the depth it writes is that of the quad itself. The stencil is
        // always cleared to 0, the Ref value.
        source += std::string("    Pass {\n        ZTest Always Cull Off") +
                  ((flags & 1) != 0 ? "" : " ColorMask 0") +
                  ((flags & 2) != 0 ? " ZWrite On" : " ZWrite Off") +
                  ((flags & 4) != 0 ? " Stencil { Ref 0 Comp Always Pass Replace }" : "") + "\n" + programs +
                  "    }\n";
    }
    // Closes the sub-shader and the shader; each pass has already closed itself in the loop.
    return source + "}\n}\n";
}
// GUI quads are drawn in call order over the image: no depth test or writes, no culling, so a quad
// flipped by a negative scale still shows, and ordinary alpha blending.
std::string GUITextureShaderSource()
{
    return "Shader \"Hidden/Internal-GUITexture\" {\nProperties { _MainTex (\"Texture\", 2D) = \"white\" {} "
           "}\n"
           "SubShader {\n    Pass {\n        Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull "
           "Off\n" +
           Programs(kGUITextureES3, kGUITextureES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ",
                    &kGUITextureMetal) +
           "    }\n}\n}\n";
}
// Builds both clipped GUI shaders. They share the vertex half and the render state and differ in
// name, properties and fragment half; the two fragment texts and the Metal pair passed together
// should compute the same colour.
std::string GUIClipShaderSource(const char* name, const char* properties, const char* fragmentES3,
                                const char* fragmentES2, const MetalPrograms* metal)
{
    // The version line has to open the text, ahead of the first #ifdef, which is why the halves
    // are stored without it. The joined strings are named locals, so the c_str pointers handed to
    // Programs below stay valid through the call.
    const std::string es3 = std::string("#version 300 es\n") + kGUIClipVertexES3 + fragmentES3;
    const std::string es2 = std::string("#version 100\n") + kGUIClipVertexES2 + fragmentES2;
    return std::string("Shader \"") + name + "\" {\nProperties { " + properties +
           " }\n"
           "SubShader {\n    Pass {\n        Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull "
           "Off\n" +
           Programs(es3.c_str(), es2.c_str(),
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ", metal) +
           "    }\n}\n}\n";
}
// There is no Blend state, so the copy replaces the target, alpha included. With blending, a
// source with alpha 0 would leave the target as it was.
std::string BlitCopyShaderSource()
{
    return "Shader \"Hidden/BlitCopy\" {\nProperties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
           "SubShader {\n    Pass {\n        ZTest Always ZWrite Off Cull Off\n" +
           Programs(kBlitCopyES3, kBlitCopyES2, "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 ",
                    &kBlitCopyMetal) +
           "    }\n}\n}\n";
}
std::string FlareShaderSource()
{
    // Blend One One adds the source to the target: 0.6 in the image and 0.3 from the flare give
    // 0.9. ZTest Always keeps the depth buffer from cutting the flare, so hiding it behind objects
    // has to be done through its vertex colour.
    return "Shader \"Hidden/Internal-Flare\" {\nSubShader {\n    Pass {\n        Blend One One ZTest Always "
           "ZWrite Off Cull Off\n" +
           Programs(kFlareES3, kFlareES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ") +
           "    }\n}\n}\n";
}
std::string HaloShaderSource()
{
    // Unlike the flare's pass this one names no ZTest, which leaves the default depth comparison
    // on, so nearer geometry covers the halo. ZWrite stays off so that overlapping halos add up
    // instead of hiding one another.
    return "Shader \"Hidden/Internal-Halo\" {\nSubShader {\n    Pass {\n        Blend One One ZWrite Off "
           "Cull "
           "Off\n" +
           Programs(kHaloES3, kHaloES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ") +
           "    }\n}\n}\n";
}
// Canvas elements: transparent, blended, no culling or depth writes; the depth test is the global
// "orvel_GUIZTestMode" the canvas manager sets (always for overlay canvases, less-equal otherwise).
// The same on the Metal device (position, colour and coordinates as attributes 0 to 2).
const char kUIDefaultMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; float2 uv [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; float2 canvasPosition; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4 _MainTex_ST; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    output.uv = input.uv * constants._MainTex_ST.xy + constants._MainTex_ST.zw;
    output.canvasPosition = input.position.xy;
    return output;
}
)";

// The rectangle test here is one condition, with the same inclusive edges and the same place
// before the alpha test as in the GLSL texts. discard_fragment is a call and does not leave the
// function, so the return after it is still reached. The order of FragmentConstants fixes the
// offsets listed in kUIDefaultMetal.
const char kUIDefaultMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; float2 canvasPosition; };
struct FragmentConstants { float4 _TextureSampleAdd; float _UseClipRect; float4 _ClipRect; float _AlphaClip; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& constants [[buffer(0)]],
                           texture2d<half> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]])
{
    half4 colour = (_MainTex.sample(_MainTexSampler, input.uv) + half4(constants._TextureSampleAdd)) *
                   half4(input.colour);
    const float2 p = input.canvasPosition;
    const float4 r = constants._ClipRect;
    if (constants._UseClipRect > 0.5 && !(p.x >= r.x && p.y >= r.y && p.x <= r.z && p.y <= r.w))
        colour.a = 0.0h;
    if (constants._AlphaClip > 0.5 && colour.a < 0.001h)
        discard_fragment();
    return colour;
}
)";

// The fragment offsets follow Metal's alignment. _TextureSampleAdd takes bytes 0 to 15 and
// _UseClipRect 16 to 19; _ClipRect, a float4, has to start on a multiple of 16, so 20 to 31 stay
// empty and it sits at 32; _AlphaClip follows at 48, and 52 rounds up to 64. Reordering the
// struct's members changes these numbers.
const MetalPrograms kUIDefaultMetal = {
    "Bind \"vertex\" ATTR0 Bind \"color\" ATTR1 Bind \"texcoord\" ATTR2 ConstBuffer \"$Globals\" 80 Matrix 0 "
    "[glstate_matrix_mvp] Vector 64 [_MainTex_ST] BindCB \"$Globals\" 0 ",
    kUIDefaultMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 ConstBuffer \"$Globals\" 64 Vector 0 [_TextureSampleAdd] Float 16 "
    "[_UseClipRect] Vector 32 [_ClipRect] Float 48 [_AlphaClip] BindCB \"$Globals\" 0 ",
    kUIDefaultMetalFragment,
};

// The property names come from UIStencilProperties.h, shared with the code that sets them on
// materials, so a renamed constant changes both the property and the state that reads it. The
// shader texts spell _AlphaClip out themselves, so kAlphaClipProperty has to keep that same name
// for its value to reach them.
std::string UIDefaultShaderSource()
{
    using namespace OrvelEngine;
    // Writes a render state's value as a property reference in square brackets, read from the
    // material instead of being fixed in the pass. The leading space separates it from the keyword
    // before it, as in Ref followed by the bracketed name.
    const auto name = [](const char* property) { return std::string(" [") + property + "]"; };
    // The defaults leave both stencil masks with all eight bits set (255) and the colour mask with
    // all four channel bits (15), and alpha clipping off. _TextureSampleAdd, _UseClipRect and
    // _ClipRect are not listed as properties, so they get no default here and their values have to
    // be set from outside. The depth test is read from a global in the same bracket form as the
    // stencil values.
    return std::string("Shader \"UI/Default\" {\nProperties {\n"
                       "    [PerRendererData] _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n") +
           "    " + kStencilCompareProperty + " (\"Stencil Comparison\", Float) = 8\n" + "    " +
           kStencilRefProperty + " (\"Stencil ID\", Float) = 0\n" + "    " + kStencilPassProperty +
           " (\"Stencil Operation\", Float) = 0\n" + "    " + kStencilWriteMaskProperty +
           " (\"Stencil Write Mask\", Float) = 255\n" + "    " + kStencilReadMaskProperty +
           " (\"Stencil Read Mask\", Float) = 255\n" + "    " + kColourWriteMaskProperty +
           " (\"Colour Mask\", Float) = 15\n" + "    " + kAlphaClipProperty +
           " (\"Alpha Clip\", Float) = 0\n}\n"
           "SubShader {\n    Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
           "    Pass {\n        Cull Off ZWrite Off ZTest [orvel_GUIZTestMode] Blend SrcAlpha "
           "OneMinusSrcAlpha\n        Stencil { Ref" +
           name(kStencilRefProperty) + " Comp" + name(kStencilCompareProperty) + " Pass" +
           name(kStencilPassProperty) + " ReadMask" + name(kStencilReadMaskProperty) + " WriteMask" +
           name(kStencilWriteMaskProperty) + " }\n        ColorMask" + name(kColourWriteMaskProperty) + "\n" +
           Programs(kUIDefaultES3, kUIDefaultES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ",
                    &kUIDefaultMetal) +
           "    }\n}\n}\n";
}
// Transparent, drawn back to front without depth writes or culling, so a
// mirrored sprite shows as well.
std::string SpriteShaderSource()
{
    // With _AlphaSplitEnabled at its default of 0 the alpha texture is ignored, and the sprite
    // uses the alpha of _MainTex. No ZTest is named, so sprites are still hidden by nearer
    // geometry that wrote depth, though they write none. Draw order alone settles which of two
    // overlapping sprites is in front.
    return "Shader \"Sprites/Default\" {\nProperties {\n"
           "    [PerRendererData] _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
           "    [PerRendererData] _AlphaTex (\"External Alpha\", 2D) = \"white\" {}\n"
           "    [PerRendererData] _AlphaSplitEnabled (\"Split Alpha\", Float) = 0\n}\n"
           "SubShader {\n    Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
           "    Pass {\n        Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n" +
           Programs(kSpriteES3, kSpriteES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ",
                    &kSpriteMetal) +
           "    }\n}\n}\n";
}
// Text: the vertex colour, its alpha times the font texture's coverage, blended, without depth writes.
std::string FontShaderSource()
{
    // The shader is called "GUI/Text Shader" although its file is Font.shader; lookups by name and
    // by file have to use the matching one. The pass binds position, colour and coordinates as the
    // sprite pass does, which is what lets kFontMetal reuse the sprite's vertex program.
    return "Shader \"GUI/Text Shader\" {\nProperties {\n    _MainTex (\"Font Texture\", 2D) = \"white\" "
           "{}\n}\n"
           "SubShader {\n    Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
           "    Pass {\n        Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n" +
           Programs(kFontES3, kFontES2,
                    "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ", &kFontMetal) +
           "    }\n}\n}\n";
}
// Drawn by the camera's depth-normals texture as a replacement chosen by
// "RenderType": only opaque objects have a sub-shader here.
std::string DepthNormalShaderSource()
{
    // No render state is given, so the default depth test and depth writes apply and the nearest
    // surface ends up in the texture. There must be no blending here: alpha carries the low part
    // of the depth, and blending by it would mix the encoded values. The normal channel has to be
    // bound, as the vertex stage transforms it.
    return "Shader \"Hidden/Camera-DepthNormalTexture\" {\nSubShader {\n"
           "    Tags { \"RenderType\" = \"Opaque\" }\n    Pass {\n" +
           Programs(kDepthNormalES3, kDepthNormalES2, "Bind \"vertex\" vertex Bind \"normal\" normal ") +
           "    }\n}\n}\n";
}
// Drawn by CombineDepthNormals as a blit over the whole depth-normals texture.
std::string CombineDepthNormalsShaderSource()
{
    // The quad neither tests nor writes depth and covers the whole target; which pixels change is
    // decided by the discard in the fragment stage. As in the depth-normals pass, blending stays
    // off because alpha holds part of the depth.
    return "Shader \"Hidden/Internal-CombineDepthNormals\" {\nSubShader {\n    Pass {\n        ZTest Always "
           "ZWrite Off Cull Off\n" +
           Programs(kCombineDepthNormalsES3, kCombineDepthNormalsES2,
                    "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 ") +
           "    }\n}\n}\n";
}
// One pass without depth test or writes over a cube-face fragment body.
std::string CubeFilterShaderSource(const char* name, const char* properties, const char* es3, const char* es2)
{
    // The texcoord channel carries the three-component direction of the pixel, so the quad's mesh
    // has to supply z as well as x and y.
    const std::string vertex = "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 ";
    // The joined sources are temporaries. They live until the end of the whole return expression,
    // and Programs copies them into its result before that, so their c_str pointers stay valid.
    // Each es3 and es2 argument has to be a body that ends the FRAGMENT block its prefix leaves
    // open.
    return std::string("Shader \"") + name + "\" {\nProperties { " + properties +
           " }\nSubShader {\n    Pass {\n        ZTest Always ZWrite Off Cull Off\n" +
           Programs((std::string(kCubeFaceES3) + es3).c_str(), (std::string(kCubeFaceES2) + es2).c_str(),
                    vertex) +
           "    }\n}\n}\n";
}
// One list serves both the copy and the blur; the copy reads no more than _MainTex and _Level from
// it. With the default _Radius of 3 the blur's step is 2 * _Texel * _Scale * 3 / 3, so
// neighbouring taps lie one scaled texel apart and the seven taps span three texels each way.
constexpr const char kCubeSourceProperties[] =
    "_MainTex (\"Cube\", Cube) = \"white\" {} _Level (\"Level\", Float) = 0 _Texel (\"Texel\", Float) = 1 "
    "_Scale (\"Scale\", Float) = 1 _Radius (\"Radius\", Float) = 3";
} // namespace

// Builds the whole list anew on each call and returns it by value, so a caller that needs it more
// than once should keep the result.
std::vector<BuiltinShaderSource> GetBuiltinShaderSources()
{
    // Each entry pairs a file name with its text, and the two names differ:
    // "Sprites-Default.shader" holds "Sprites/Default". A new shader needs a source function and
    // an entry here, or it is not part of the result. The two GUI clip entries pass matching sets
    // of ES 3, ES 2 and Metal fragments; mixing a set would make the devices draw differently.
    std::vector<BuiltinShaderSource> sources = {
        {"Internal-ErrorShader.shader", ErrorShaderSource()},
        {"Internal-Clear.shader", ClearShaderSource()},
        {"Internal-GUITexture.shader", GUITextureShaderSource()},
        {"Internal-GUITextureClip.shader",
         GUIClipShaderSource("Hidden/Internal-GUITextureClip", "_MainTex (\"Texture\", 2D) = \"white\" {}",
                             kGUIClipFragmentES3, kGUIClipFragmentES2, &kGUIClipMetal)},
        {"Internal-GUITextureClipText.shader",
         GUIClipShaderSource(
             "Hidden/Internal-GUITextureClipText",
             "_MainTex (\"Font Texture\", 2D) = \"white\" {} _Color (\"Text Color\", Color) = (1,1,1,1)",
             kGUIClipTextFragmentES3, kGUIClipTextFragmentES2, &kGUIClipTextMetal)},
        {"Internal-Flare.shader", FlareShaderSource()},
        {"Internal-Halo.shader", HaloShaderSource()},
        {"Sprites-Default.shader", SpriteShaderSource()},
        {"UI/UI-Default.shader", UIDefaultShaderSource()},
        {"Font.shader", FontShaderSource()},
        {"Internal-BlitCopy.shader", BlitCopyShaderSource()},
        {"Camera-DepthNormalTexture.shader", DepthNormalShaderSource()},
        {"Internal-CombineDepthNormals.shader", CombineDepthNormalsShaderSource()},
        {"Internal-CubeBlend.shader",
         CubeFilterShaderSource("Hidden/CubeBlend",
                                "_TexA (\"A\", Cube) = \"white\" {} _TexB (\"B\", Cube) = \"white\" {} "
                                "_value (\"Blend\", Float) = 0 _Level (\"Level\", Float) = 0",
                                kCubeBlendES3, kCubeBlendES2)},
        {"Internal-CubeCopy.shader",
         CubeFilterShaderSource("Hidden/CubeCopy", kCubeSourceProperties, kCubeCopyES3, kCubeCopyES2)},
        {"Internal-CubeBlur.shader",
         CubeFilterShaderSource("Hidden/CubeBlur", kCubeSourceProperties, kCubeBlurES3, kCubeBlurES2)}};
    // The path shaders, then the lit and the debug ones, follow the entries above in that order.
    // Entries are moved, not copied, since their texts can be long; the lists walked are not used
    // again afterwards. Nothing here checks for a file name that occurs twice, so names have to be
    // distinct across the four groups.
    for (BuiltinShaderSource& path : GetBuiltinPathShaderSources())
        sources.push_back(std::move(path));
    for (BuiltinShaderSource& lit : GetBuiltinLitShaderSources())
        sources.push_back(std::move(lit));
    for (BuiltinShaderSource& debug : GetBuiltinDebugShaderSources())
        sources.push_back(std::move(debug));
    return sources;
}
