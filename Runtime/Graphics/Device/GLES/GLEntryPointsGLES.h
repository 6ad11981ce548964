/*
 * Builds a table of typed GL function pointers from one macro list, ORVEL_GL_ENTRY_POINTS. The
 * list expands into the GLEntry enumerators, which number the entries from zero, and into the
 * members of GLEntryPoints, which start null; expanding it again yields names and switch cases in
 * the same order. Code that loads or wraps functions reaches the entries by index through Get and
 * Set, while code that calls GL uses the typed members. Loading has to come before the first call
 * through a member, and an entry that may be absent has to be tested for null first.
 */
#pragma once

#include <GLES3/gl32.h>
// After gl32.h, so its core declarations win over the extension header's.
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstdint>

// The GL functions the OpenGL ES back end calls, one entry each, looked up at
// run time by name; an entry stays null when the driver has no such function.
// The back end never calls a GL function by its linked name: everything goes
// through this table, so a test can wrap the table to see the calls.

// Desktop-only functions the ES headers do not declare.
typedef void(GL_APIENTRYP PFNORVELGLDRAWBUFFERPROC)(GLenum buf);
// Takes a double, where the ES function glClearDepthf takes a float. The two have separate
// entries, ClearDepth and ClearDepthf, because a pointer called with the wrong argument type would
// read the depth from the wrong place or in the wrong format.
typedef void(GL_APIENTRYP PFNORVELGLCLEARDEPTHPROC)(double depth);
// ES declares just the integer form, glPatchParameteri. This one reads its values through the
// pointer, and pname decides how many: four floats for the default outer tessellation levels, two
// for the inner ones. A shorter array would be read past its end.
typedef void(GL_APIENTRYP PFNORVELGLPATCHPARAMETERFVPROC)(GLenum pname, const GLfloat* values);
// Fills a whole buffer by repeating one element. The data pointer addresses that single element,
// not a buffer-sized block, and null means fill with zeros. internalformat sets how the element is
// stored, format and type how it is read.
typedef void(GL_APIENTRYP PFNORVELGLCLEARBUFFERDATAPROC)(GLenum target, GLenum internalformat, GLenum format,
                                                         GLenum type, const void* data);
// The ranged form of the call above. GL demands that offset and size be multiples of the element
// size that internalformat gives, so with GL_R32UI a size of 6 is an error and 8 clears two
// elements.
typedef void(GL_APIENTRYP PFNORVELGLCLEARBUFFERSUBDATAPROC)(GLenum target, GLenum internalformat,
                                                            GLintptr offset, GLsizeiptr size, GLenum format,
                                                            GLenum type, const void* data);

// Desktop-only enumerations the ES headers do not define.
#define GL_ALPHA16 0x803E
// A buffer target for indirect draws that read their draw count from a buffer. The constants here
// are plain macros, so a header that defines the same name with another value would clash at
// compile time, while an identical definition is allowed.
#define GL_PARAMETER_BUFFER_ARB 0x80EE
// Binding a buffer here makes query results go into the buffer: the pointer given to the
// glGetQueryObject calls then counts as a byte offset instead of a client address.
#define GL_QUERY_BUFFER 0x9192
// From here to GL_PROGRAM_POINT_SIZE the constants are meant for glEnable and glDisable. An ES
// context without a matching extension answers them with GL_INVALID_ENUM, so support has to be
// known before use.
#define GL_COLOR_LOGIC_OP 0x0BF2
// While enabled, depth is clamped to the depth range instead of geometry being clipped at the near
// and far planes.
#define GL_DEPTH_CLAMP 0x864F
// On desktop GL this switches the linear-to-sRGB conversion of writes to sRGB attachments. ES 3
// converts without a switch unless an extension adds one.
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#define GL_LINE_SMOOTH 0x0B20
#define GL_MULTISAMPLE 0x809D
#define GL_POLYGON_OFFSET_LINE 0x2A02
#define GL_POLYGON_OFFSET_POINT 0x2A01
#define GL_POLYGON_SMOOTH 0x0B41
// Restarts a primitive at an index the application chooses. ES 3 has
// GL_PRIMITIVE_RESTART_FIXED_INDEX instead, where the largest value of the index type restarts,
// such as 65535 for 16-bit indexes.
#define GL_PRIMITIVE_RESTART 0x8F9D
#define GL_SAMPLE_ALPHA_TO_ONE 0x809F
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#define GL_PROGRAM_POINT_SIZE 0x8642
// An argument for the PolygonMode entry, like GL_FILL; after drawing wireframe GL_FILL has to be
// set again, since the mode is context state.
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_STEREO 0x0C33
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70

// X(entry, function type): the entry is the GL name without its "gl" prefix;
// the entries after ClearBufferSubData are filled from extension names only.
// clang-format off
#define ORVEL_GL_ENTRY_POINTS(X) \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC) \
    X(AttachShader, PFNGLATTACHSHADERPROC) \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    X(BindBuffer, PFNGLBINDBUFFERPROC) \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC) \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC) \
    X(BindTexture, PFNGLBINDTEXTUREPROC) \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC) \
    X(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC) \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    X(BufferData, PFNGLBUFFERDATAPROC) \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC) \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC) \
    X(Clear, PFNGLCLEARPROC) \
    X(ClearColor, PFNGLCLEARCOLORPROC) \
    X(ClearDepthf, PFNGLCLEARDEPTHFPROC) \
    X(ClearStencil, PFNGLCLEARSTENCILPROC) \
    X(ColorMask, PFNGLCOLORMASKPROC) \
    X(CompileShader, PFNGLCOMPILESHADERPROC) \
    X(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC) \
    X(CompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC) \
    X(CopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC) \
    X(CopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC) \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC) \
    X(CreateShader, PFNGLCREATESHADERPROC) \
    X(CullFace, PFNGLCULLFACEPROC) \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC) \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC) \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC) \
    X(DeleteShader, PFNGLDELETESHADERPROC) \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC) \
    X(DepthFunc, PFNGLDEPTHFUNCPROC) \
    X(DepthMask, PFNGLDEPTHMASKPROC) \
    X(Disable, PFNGLDISABLEPROC) \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(DrawArrays, PFNGLDRAWARRAYSPROC) \
    X(DrawElements, PFNGLDRAWELEMENTSPROC) \
    X(IsEnabled, PFNGLISENABLEDPROC) \
    X(Enable, PFNGLENABLEPROC) \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(Finish, PFNGLFINISHPROC) \
    X(Flush, PFNGLFLUSHPROC) \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC) \
    X(FrontFace, PFNGLFRONTFACEPROC) \
    X(GenBuffers, PFNGLGENBUFFERSPROC) \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC) \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC) \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC) \
    X(GenTextures, PFNGLGENTEXTURESPROC) \
    X(GetActiveAttrib, PFNGLGETACTIVEATTRIBPROC) \
    X(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    X(GetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    X(GetError, PFNGLGETERRORPROC) \
    X(GetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC) \
    X(GetIntegerv, PFNGLGETINTEGERVPROC) \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC) \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    X(ValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    X(GetShaderiv, PFNGLGETSHADERIVPROC) \
    X(GetShaderSource, PFNGLGETSHADERSOURCEPROC) \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    X(GetString, PFNGLGETSTRINGPROC) \
    X(GetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC) \
    X(GetUniformiv, PFNGLGETUNIFORMIVPROC) \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    X(GetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC) \
    X(GetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC) \
    X(GetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC) \
    X(LinkProgram, PFNGLLINKPROGRAMPROC) \
    X(PixelStorei, PFNGLPIXELSTOREIPROC) \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC) \
    X(ReadPixels, PFNGLREADPIXELSPROC) \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC) \
    X(Scissor, PFNGLSCISSORPROC) \
    X(ShaderSource, PFNGLSHADERSOURCEPROC) \
    X(StencilFunc, PFNGLSTENCILFUNCPROC) \
    X(StencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC) \
    X(StencilMask, PFNGLSTENCILMASKPROC) \
    X(StencilOp, PFNGLSTENCILOPPROC) \
    X(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC) \
    X(TexParameterf, PFNGLTEXPARAMETERFPROC) \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC) \
    X(TexParameteriv, PFNGLTEXPARAMETERIVPROC) \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC) \
    X(Uniform1fv, PFNGLUNIFORM1FVPROC) \
    X(Uniform1i, PFNGLUNIFORM1IPROC) \
    X(Uniform1iv, PFNGLUNIFORM1IVPROC) \
    X(Uniform2fv, PFNGLUNIFORM2FVPROC) \
    X(Uniform2iv, PFNGLUNIFORM2IVPROC) \
    X(Uniform3fv, PFNGLUNIFORM3FVPROC) \
    X(Uniform3iv, PFNGLUNIFORM3IVPROC) \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC) \
    X(Uniform4iv, PFNGLUNIFORM4IVPROC) \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    X(UseProgram, PFNGLUSEPROGRAMPROC) \
    X(VertexAttrib4f, PFNGLVERTEXATTRIB4FPROC) \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
    X(Viewport, PFNGLVIEWPORTPROC) \
    X(GenQueries, PFNGLGENQUERIESPROC) \
    X(DeleteQueries, PFNGLDELETEQUERIESPROC) \
    X(BeginQuery, PFNGLBEGINQUERYPROC) \
    X(EndQuery, PFNGLENDQUERYPROC) \
    X(GetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC) \
    X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    X(IsVertexArray, PFNGLISVERTEXARRAYPROC) \
    X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    X(BeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC) \
    X(EndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC) \
    X(TransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC) \
    X(BindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC) \
    X(DeleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC) \
    X(GenTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC) \
    X(TexImage3D, PFNGLTEXIMAGE3DPROC) \
    X(TexSubImage3D, PFNGLTEXSUBIMAGE3DPROC) \
    X(TexStorage2D, PFNGLTEXSTORAGE2DPROC) \
    X(TexStorage3D, PFNGLTEXSTORAGE3DPROC) \
    X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC) \
    X(RenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC) \
    X(GetStringi, PFNGLGETSTRINGIPROC) \
    X(GetIntegeri_v, PFNGLGETINTEGERI_VPROC) \
    X(MapBufferRange, PFNGLMAPBUFFERRANGEPROC) \
    X(UnmapBuffer, PFNGLUNMAPBUFFERPROC) \
    X(FlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC) \
    X(InvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC) \
    X(DrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC) \
    X(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC) \
    X(CopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC) \
    X(DrawBuffers, PFNGLDRAWBUFFERSPROC) \
    X(ReadBuffer, PFNGLREADBUFFERPROC) \
    X(BindBufferBase, PFNGLBINDBUFFERBASEPROC) \
    X(GetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC) \
    X(GetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC) \
    X(GetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC) \
    X(GetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC) \
    X(UniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC) \
    X(VertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC) \
    X(GetProgramBinary, PFNGLGETPROGRAMBINARYPROC) \
    X(ProgramBinary, PFNGLPROGRAMBINARYPROC) \
    X(ProgramParameteri, PFNGLPROGRAMPARAMETERIPROC) \
    X(GenSamplers, PFNGLGENSAMPLERSPROC) \
    X(DeleteSamplers, PFNGLDELETESAMPLERSPROC) \
    X(BindSampler, PFNGLBINDSAMPLERPROC) \
    X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC) \
    X(GetInternalformativ, PFNGLGETINTERNALFORMATIVPROC) \
    X(ProgramUniform1fv, PFNGLPROGRAMUNIFORM1FVPROC) \
    X(ProgramUniform1iv, PFNGLPROGRAMUNIFORM1IVPROC) \
    X(ProgramUniform2fv, PFNGLPROGRAMUNIFORM2FVPROC) \
    X(ProgramUniform2iv, PFNGLPROGRAMUNIFORM2IVPROC) \
    X(ProgramUniform3fv, PFNGLPROGRAMUNIFORM3FVPROC) \
    X(ProgramUniform3iv, PFNGLPROGRAMUNIFORM3IVPROC) \
    X(ProgramUniform4fv, PFNGLPROGRAMUNIFORM4FVPROC) \
    X(ProgramUniform4iv, PFNGLPROGRAMUNIFORM4IVPROC) \
    X(ProgramUniformMatrix2fv, PFNGLPROGRAMUNIFORMMATRIX2FVPROC) \
    X(ProgramUniformMatrix3fv, PFNGLPROGRAMUNIFORMMATRIX3FVPROC) \
    X(ProgramUniformMatrix4fv, PFNGLPROGRAMUNIFORMMATRIX4FVPROC) \
    X(ProgramUniformMatrix2x3fv, PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC) \
    X(ProgramUniformMatrix3x2fv, PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC) \
    X(ProgramUniformMatrix2x4fv, PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC) \
    X(ProgramUniformMatrix4x2fv, PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC) \
    X(ProgramUniformMatrix3x4fv, PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC) \
    X(ProgramUniformMatrix4x3fv, PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC) \
    X(ProgramUniform1uiv, PFNGLPROGRAMUNIFORM1UIVPROC) \
    X(ProgramUniform2uiv, PFNGLPROGRAMUNIFORM2UIVPROC) \
    X(ProgramUniform3uiv, PFNGLPROGRAMUNIFORM3UIVPROC) \
    X(ProgramUniform4uiv, PFNGLPROGRAMUNIFORM4UIVPROC) \
    X(BindImageTexture, PFNGLBINDIMAGETEXTUREPROC) \
    X(DispatchCompute, PFNGLDISPATCHCOMPUTEPROC) \
    X(GetProgramInterfaceiv, PFNGLGETPROGRAMINTERFACEIVPROC) \
    X(GetProgramResourceName, PFNGLGETPROGRAMRESOURCENAMEPROC) \
    X(GetProgramResourceiv, PFNGLGETPROGRAMRESOURCEIVPROC) \
    X(DrawArraysIndirect, PFNGLDRAWARRAYSINDIRECTPROC) \
    X(MemoryBarrier, PFNGLMEMORYBARRIERPROC) \
    X(TexStorage2DMultisample, PFNGLTEXSTORAGE2DMULTISAMPLEPROC) \
    X(PatchParameteri, PFNGLPATCHPARAMETERIPROC) \
    X(PatchParameterfv, PFNORVELGLPATCHPARAMETERFVPROC) \
    X(QueryCounter, PFNGLQUERYCOUNTEREXTPROC) \
    X(GetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VEXTPROC) \
    X(DrawBuffer, PFNORVELGLDRAWBUFFERPROC) \
    X(PolygonMode, PFNGLPOLYGONMODENVPROC) \
    X(ClearDepth, PFNORVELGLCLEARDEPTHPROC) \
    X(DrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC) \
    X(DrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC) \
    X(ClearBufferData, PFNORVELGLCLEARBUFFERDATAPROC) \
    X(ClearBufferSubData, PFNORVELGLCLEARBUFFERSUBDATAPROC) \
    X(BufferStorage, PFNGLBUFFERSTORAGEEXTPROC) \
    X(FramebufferTexture2DMultisample, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC) \
    X(ResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC) \
    X(DebugMessageControl, PFNGLDEBUGMESSAGECONTROLPROC) \
    X(DebugMessageCallback, PFNGLDEBUGMESSAGECALLBACKPROC) \
    X(DebugMessageInsert, PFNGLDEBUGMESSAGEINSERTPROC) \
    X(ObjectLabel, PFNGLOBJECTLABELPROC) \
    X(GetObjectLabel, PFNGLGETOBJECTLABELPROC) \
    X(PushDebugGroup, PFNGLPUSHDEBUGGROUPPROC) \
    X(PopDebugGroup, PFNGLPOPDEBUGGROUPPROC) \
    X(PushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC) \
    X(PopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC) \
    X(LabelObjectEXT, PFNGLLABELOBJECTEXTPROC) \
    X(GetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC) \
    X(TexPageCommitment, PFNGLTEXPAGECOMMITMENTEXTPROC) \
    X(BlendBarrier, PFNGLBLENDBARRIERKHRPROC)
// clang-format on

enum class GLEntry : uint16_t
{
// Keeps the first argument of a row and drops the type, so ActiveTexture becomes 0 and
// AttachShader 1. Moving a row renumbers the entries after it; the name table and the switches
// follow since they expand the same list, but a stored number would not.
#define ORVEL_GL_ENUM(entry, type) entry,
    ORVEL_GL_ENTRY_POINTS(ORVEL_GL_ENUM)
#undef ORVEL_GL_ENUM
        Count
};
// Count comes after the last row, so its value is the number of rows and it names no entry. Valid
// indexes run from 0 to kGLEntryCount - 1.
constexpr size_t kGLEntryCount = static_cast<size_t>(GLEntry::Count);

// The GL function name of an entry ("glActiveTexture").
const char* GetGLEntryName(GLEntry entry);

// A plain value type: copying it copies the pointers, so a wrapper can keep the old table and put
// its own functions in another. It owns nothing, and the addresses stay usable only as long as the
// libraries that hold them are loaded.
struct GLEntryPoints
{
// Each row becomes a member with the name of its enumerator and the GL prototype as its type, so
// the compiler checks the arguments of a call. The null initializer is what marks an entry that
// was never loaded.
#define ORVEL_GL_MEMBER(entry, type) type entry = nullptr;
    ORVEL_GL_ENTRY_POINTS(ORVEL_GL_MEMBER)
#undef ORVEL_GL_MEMBER

    // By index, for loading and wrapping: the address as an untyped pointer.
    void* Get(GLEntry entry) const;
    // Casts the address to the member's type without a check, so the function has to have the
    // signature and calling convention of that entry. Null clears the entry, and GLEntry::Count
    // changes nothing.
    void Set(GLEntry entry, void* function);
};
