/*
 * Numbers the commands that pass from the threaded device's writer to its reader, and tells
 * whether a given number is one of them. The enumerators fix the numbering, the first and last
 * constants bound it, and a bit table computed at compile time marks the numbers in use.
 * IsKnownGfxCommand looks a number up there, so a reader can test an identifier before it decodes
 * fields. The table is built from the bounds and the list of gaps, not from the enumeration, so
 * the three have to change together.
 */
#pragma once

#include <array>
#include <cstdint>

// The command identifiers of the threaded device's stream: a command is its
// 32-bit identifier followed by its fields, with no length or terminator, so
// the reader knows every layout from the identifier. Identifiers without a
// name here have no writer and no handler; the reader rejects them.
enum GfxCommand : uint32_t
{
    kGfxCmdInvalidateState = 10001,
    kGfxCmdSetAuxiliaryValue = 10003,
    kGfxCmdClear = 10004,
    kGfxCmdSetUserBackfaceMode = 10005,
    kGfxCmdSetForceCullMode = 10006,
    kGfxCmdSetInvertProjectionMatrix = 10007,
    kGfxCmdBlendBarrier = 10008,
    kGfxCmdCreateBlendState = 10009,
    kGfxCmdCreateDepthState = 10010,
    kGfxCmdCreateStencilState = 10011,
    kGfxCmdCreateRasterState = 10012,
    kGfxCmdSetBlendState = 10013,
    kGfxCmdSetDepthState = 10014,
    kGfxCmdSetStencilState = 10015,
    kGfxCmdSetRasterState = 10016,
    kGfxCmdSetSRGBWrite = 10017,
    kGfxCmdSetWorldMatrix = 10018,
    kGfxCmdSetViewMatrix = 10019,
    kGfxCmdSetProjectionMatrix = 10020,
    kGfxCmdSetLODFade = 10021,
    kGfxCmdSetOddNegativeScale = 10022,
    kGfxCmdSetViewport = 10023,
    kGfxCmdSetScissorRect = 10024,
    kGfxCmdDisableScissor = 10025,
    kGfxCmdSetTextures = 10026,
    kGfxCmdSetTextureParams = 10027,
    kGfxCmdSetShaderProperties = 10028,
    kGfxCmdSetShaderPropertiesOther = 10029,
    kGfxCmdCreateGpuProgram = 10030,
    kGfxCmdSetShadersMainThread = 10031,
    kGfxCmdDestroySubProgram = 10032,
    kGfxCmdRegisterConstantBuffer = 10033,
    kGfxCmdEndAllGeometryJobs = 10034,
    kGfxCmdEndGeometryJob = 10035,
    kGfxCmdScheduleGeometryJobs = 10036,
    kGfxCmdScheduleGeometryJobsWithDependency = 10037,
    kGfxCmdBeginDynamicBatching = 10038,
    kGfxCmdAddBatchStats = 10039,
    kGfxCmdDynamicBatchMesh = 10040,
    kGfxCmdEndDynamicBatching = 10041,
    kGfxCmdAddDrawCallStats = 10042,
    kGfxCmdAddSetPassCall = 10043,
    kGfxCmdReleaseSharedMeshData = 10044,
    kGfxCmdReleaseSharedTextureData = 10045,
    kGfxCmdReleaseAsyncCommandArg = 10046,
    kGfxCmdCreateGPUSkinPoseBuffer = 10047,
    kGfxCmdDeleteGPUSkinPoseBuffer = 10048,
    kGfxCmdUpdateSkinPoseBuffer = 10049,
    kGfxCmdSkinOnGPU = 10050,
    kGfxCmdCreateColorSurfacePlatform = 10051,
    kGfxCmdCreateDepthSurfacePlatform = 10052,
    kGfxCmdDestroyRenderSurfacePlatform = 10053,
    kGfxCmdDiscardContents = 10054,
    kGfxCmdSetRenderTargets = 10055,
    kGfxCmdResolveColorSurface = 10056,
    kGfxCmdResolveDepthIntoTexture = 10057,
    kGfxCmdSetRenderTargetLoadStoreHint = 10058,
    kGfxCmdRegisterNativeTexture = 10059,
    kGfxCmdUnregisterNativeTexture = 10060,
    kGfxCmdUploadTexture2D = 10061,
    kGfxCmdUploadTextureSubData2D = 10062,
    kGfxCmdUploadTextureCube = 10063,
    kGfxCmdUploadTexture3D = 10064,
    kGfxCmdDeleteTexture = 10065,
    kGfxCmdCreateSparseTexture = 10066,
    kGfxCmdUploadSparseTextureTile = 10067,
    kGfxCmdBeginFrame = 10068,
    kGfxCmdEndFrame = 10069,
    kGfxCmdPresentFrameOnDisplay = 10070,
    kGfxCmdHandleInvalidStateWithResult = 10071,
    kGfxCmdFlush = 10072,
    kGfxCmdInsertCPUFence = 10073,
    kGfxCmdImmediateVertex = 10074,
    kGfxCmdImmediateNormal = 10075,
    kGfxCmdImmediateColor = 10076,
    kGfxCmdImmediateTexCoordAll = 10077,
    kGfxCmdImmediateTexCoord = 10078,
    kGfxCmdImmediateBegin = 10079,
    kGfxCmdImmediateEnd = 10080,
    kGfxCmdReadPixels = 10081,
    kGfxCmdReadbackImage = 10082,
    kGfxCmdGrabIntoRenderTexture = 10083,
    kGfxCmdSetActiveContext = 10084,
    kGfxCmdResetFrameStats = 10085,
    kGfxCmdBeginStatsTiming = 10086,
    kGfxCmdEndStatsTiming = 10087,
    kGfxCmdSaveStats = 10088,
    kGfxCmdRestoreStats = 10089,
    kGfxCmdSynchronizeStats = 10090,
    kGfxCmdSetGlobalDepthBias = 10091,
    // The number before this one, 10092, is a gap, as are 10002 and 10148; MakeKnownGfxCommands
    // lists them by value.
    kGfxCmdSetWireframe = 10093,
    kGfxCmdDestroyClient = 10094,
    kGfxCmdCreateIndexBuffer = 10095,
    kGfxCmdCreateVertexBuffer = 10096,
    kGfxCmdDeleteBuffer = 10097,
    kGfxCmdUpdateBuffer = 10098,
    kGfxCmdEndBufferWrite = 10099,
    kGfxCmdGetVertexDeclaration = 10100,
    kGfxCmdDrawBuffers = 10101,
    kGfxCmdDynamicVBOChunk = 10102,
    kGfxCmdDynamicVBODraw = 10103,
    kGfxCmdResetDynamicVBOFrame = 10104,
    kGfxCmdCallDisplayList = 10105,
    kGfxCmdEndDisplayList = 10106,
    // Numbering jumps from 10106 to 10113: the six numbers between are unused, and
    // IsKnownGfxCommand returns false for them.
    kGfxCmdAllocRenderSurface = 10113,
    kGfxCmdCopyRenderSurfaceDesc = 10114,
    kGfxCmdDeallocRenderSurface = 10115,
    kGfxCmdReleaseThreadOwnership = 10116,
    kGfxCmdAcquireThreadOwnership = 10117,
    // The nine numbers 10118 to 10126 are skipped. A command placed in a gap also has to be taken
    // out of the gap test in MakeKnownGfxCommands, or it stays marked unknown.
    kGfxCmdInvokePluginRenderEvents = 10127,
    kGfxCmdInvokeRenderCallback = 10128,
    kGfxCmdSetComputeBufferData = 10129,
    kGfxCmdGetComputeBufferData = 10130,
    kGfxCmdCopyComputeBufferCount = 10131,
    kGfxCmdSetRandomWriteTargetTexture = 10132,
    kGfxCmdSetRandomWriteTargetBuffer = 10133,
    kGfxCmdClearRandomWriteTargets = 10134,
    kGfxCmdCreateComputeProgram = 10135,
    kGfxCmdDestroyComputeProgram = 10136,
    kGfxCmdResolveComputeProgramResources = 10137,
    kGfxCmdCreateComputeConstantBuffers = 10138,
    kGfxCmdDestroyComputeConstantBuffers = 10139,
    kGfxCmdCreateComputeBuffer = 10140,
    kGfxCmdDestroyComputeBuffer = 10141,
    kGfxCmdUpdateComputeConstantBuffers = 10142,
    kGfxCmdDestroyComputeProgramData = 10143,
    kGfxCmdUpdateComputeResources = 10144,
    kGfxCmdDispatchComputeProgram = 10145,
    kGfxCmdDrawNullGeometry = 10146,
    kGfxCmdDrawNullGeometryIndirect = 10147,
    kGfxCmdDestroyGpuProgram = 10149,
    kGfxCmdSetStereoTarget = 10150,
    kGfxCmdStereoDeviceCallA = 10151,
    kGfxCmdStereoDeviceCallB = 10152,
    kGfxCmdStereoDeviceCallC = 10153,
    kGfxCmdEnterSecondaryStream = 10154,
    kGfxCmdReturnFromSecondaryStream = 10155,
    kGfxCmdSetTextureName = 10156,
    kGfxCmdSetRenderSurfaceName = 10157,
    kGfxCmdSetBufferName = 10158,
    kGfxCmdSetGpuProgramName = 10159,
    kGfxCmdSetActiveDisplay = 10160,
    kGfxCmdProcessAsyncResourceUploads = 10161,
    kGfxCmdWaitOnAsyncResourceUpload = 10162,
    kGfxCmdSetBackBufferColorDepthSurface = 10163,
};

constexpr uint32_t kGfxCommandFirst = 10001;
// Has to equal the highest enumerator: a command numbered above it falls outside the table and is
// reported unknown even though it has a name.
constexpr uint32_t kGfxCommandLast = 10163;
// Both ends count, hence the + 1: 10163 - 10001 + 1 = 163 numbers, which the array size rounds up
// to (163 + 63) / 64 = 3 words.
constexpr uint32_t kGfxCommandCount = kGfxCommandLast - kGfxCommandFirst + 1;

// One bit per identifier from kGfxCommandFirst, set for those a handler
// exists for: every identifier but the gaps of the numbering.
constexpr std::array<uint64_t, (kGfxCommandCount + 63) / 64> MakeKnownGfxCommands()
{
    // The braces zero the words first, so the gaps and the spare bits 163 to 191 of the last word
    // read as unknown.
    std::array<uint64_t, (kGfxCommandCount + 63) / 64> known{};
    for (uint32_t command = kGfxCommandFirst; command <= kGfxCommandLast; ++command)
    {
        // Eighteen numbers are gaps: three single ones, a run of six and a run of nine. That
        // leaves 145 known commands out of 163.
        const bool gap = command == 10002 || command == 10092 || command == 10148 ||
                         (command >= 10107 && command <= 10112) || (command >= 10118 && command <= 10126);
        // The position splits into word and bit: 10065 gives 64, which is bit 0 of word 1, and the
        // last command, 10163, gives 162, which is bit 34 of word 2.
        const uint32_t bit = command - kGfxCommandFirst;
        if (!gap)
            known[bit / 64] |= uint64_t(1) << (bit % 64);
    }
    return known;
}
inline constexpr std::array<uint64_t, (kGfxCommandCount + 63) / 64> kKnownGfxCommands =
    MakeKnownGfxCommands();

// True for the identifiers a handler exists for; read once a command, so a table.
inline bool IsKnownGfxCommand(uint32_t command)
{
    // Unsigned subtraction folds the lower bound into the upper one: command 0 wraps to
    // 4294957295, which the single comparison with 163 below rejects.
    const uint32_t bit = command - kGfxCommandFirst;
    // The range test comes first and ends the && there, so a corrupt number does not index past
    // the third word.
    return bit < kGfxCommandCount && (kKnownGfxCommands[bit / 64] >> (bit % 64) & 1) != 0;
}
