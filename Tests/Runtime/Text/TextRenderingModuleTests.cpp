/*
 * Checks the start-up and shutdown of the text rendering module and of the FreeType library
 * beneath it. The module test compares registrations before, during and after its lifetime; the
 * library tests watch the count of allocated blocks and a start-up whose allocator refuses memory.
 */
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
class TextRenderingModuleTest : public FontTest
{
};

TEST_F(TextRenderingModuleTest, TheModuleAnswersBetweenStartUpAndShutdownAndLeavesNothingRegistered)
{
    // Other code may have registered callbacks already, so the test compares with this count, not
    // with zero.
    const uint32_t deviceListCount = GetGfxDeviceCallbacks().lists[1].GetCount();
    InitializeTextRenderingModule();
    TextRendering::ITextRendering* module = GetITextRendering();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().hooks[kHookFontCache], nullptr);
    EXPECT_EQ(GetGfxDeviceCallbacks().lists[1].GetCount(), deviceListCount + 1);
    TextRenderingPrivate::Font* font = NewDynamicFont(16);
    // The third character is passed only by the call with length 3.
    const std::u16string text = u"Hi\u0081";
    const auto* characters = reinterpret_cast<const uint16_t*>(text.data());
    // A width of 1000 holds both letters and gives the length, 2. A width of 5 does not hold even
    // the first and gives 0.
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, characters, 2, 0, 0, 1000.0f), 2);
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, characters, 2, 0, 0, 5.0f), 0);
    EXPECT_EQ(module->GetCharacterIndexAtWidth(*font, characters, 3, 0, 0, 1000.0f), -1) << "a zero advance";
    CleanupTextRenderingModule();
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookFontCache], nullptr);
    EXPECT_EQ(GetGfxDeviceCallbacks().lists[1].GetCount(), deviceListCount);
}

TEST_F(TextRenderingModuleTest, FreeTypeMemoryIsCountedUnderFontAndGivenBack)
{
    const int64_t before = TextRenderingPrivate::GetFreeTypeBlockCount();
    FT_Library library = nullptr;
    ASSERT_EQ(TextRenderingPrivate::InitializeFreeTypeLibrary(
                  library, TextRenderingPrivate::GetFreeTypeMemoryTemplate()),
              0);
    EXPECT_GT(TextRenderingPrivate::GetFreeTypeBlockCount(), before);
    TextRenderingPrivate::DoneFreeTypeLibrary(library);
    EXPECT_EQ(TextRenderingPrivate::GetFreeTypeBlockCount(), before);
}

// A null result is how a FreeType allocator reports that memory has run out.
void* RefuseAlloc(FT_Memory, long)
{
    return nullptr;
}

TEST_F(TextRenderingModuleTest, AFailedLibraryStartUpLeavesNoLibraryToRelease)
{
    FT_MemoryRec_ refusing = TextRenderingPrivate::GetFreeTypeMemoryTemplate();
    refusing.alloc = &RefuseAlloc;
    // Starts as a non-null pointer that is no library, so the null seen afterwards must have been
    // written by the failed start-up. Leaving it would have the release below work on a false
    // library.
    FT_Library library = reinterpret_cast<FT_Library>(&refusing);
    EXPECT_NE(TextRenderingPrivate::InitializeFreeTypeLibrary(library, refusing), 0);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(TextRenderingPrivate::DoneFreeTypeLibrary(library), 0) << "nothing to touch";
}
} // namespace
