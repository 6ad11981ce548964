#pragma once

#include <cstdint>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
struct FT_MemoryRec_;
struct FT_Bitmap_;

namespace TextRenderingPrivate
{
// FreeType on the engine's allocator: every block it takes is counted under
// the label "Font". The font class makes the process's library at its
// start-up and frees it at clean-up; main thread.

// The memory record of the engine's hooks (user data none).
const FT_MemoryRec_& GetFreeTypeMemoryTemplate();
// A library over a copy of the template with the default modules; the
// FreeType error code otherwise (7 when the record cannot be allocated:
// "FT_Init_FreeType: cannot allocate memory manager"), library null.
int32_t InitializeFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memoryTemplate);
// Frees a library made above and its record; nothing for null. Returns 0.
int32_t DoneFreeTypeLibrary(FT_Library library);
// Blocks FreeType holds through the engine's hooks.
int64_t GetFreeTypeBlockCount();

// The process's library, null before the font class start-up or after a
// failed one ("Could not initialize FreeType").
FT_Library GetFreeTypeLibrary();
void CreateFontLibrary();
void DestroyFontLibrary();
// The 8-bit bitmap glyphs of other depths are converted into; initialised on first use.
FT_Bitmap_* GetConversionBitmap();
// FreeType's own words for an error code ("unknown file format"), as its
// error list gives them; "error N" for a code the list lacks.
std::string FreeTypeErrorText(int32_t error);
} // namespace TextRenderingPrivate
