#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The model runtime's process-wide settings and status: its version (shown
// once in a start-up banner), the compatibility mode that decides how affine
// deformers under grid deformers are placed (3 unless changed), the side of
// the square mask texture (256 pixels) and the code of the last error met
// while updating a model (0 none; the state update stores 4000). Main thread
// only; the values are class-level and live as long as the process.
namespace Puppet
{
class PuppetRuntime : public calvex::MObject
{
    CALVEX_CLASS(PuppetRuntime, calvex::MObject);

    static constexpr int32_t kUpdateErrorCode = 4000;

    // Logs the banner on the first call only.
    static void PrintBannerOnce();
    static void SetErrorCode(int32_t code);
    // The stored code, which is reset to 0.
    static int32_t TakeErrorCode();
    static int32_t GetCompatibilityMode() { return s_CompatibilityMode; }
    static int32_t GetMaskTextureSize() { return s_MaskTextureSize; }

private:
    static calvex::Ref<calvex::String> s_Version;
    static int32_t s_CompatibilityMode;
    static int32_t s_MaskTextureSize;
    static int32_t s_LastErrorCode;
    static bool s_BannerPending;
};
} // namespace Puppet
