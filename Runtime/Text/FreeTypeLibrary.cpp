/*
 * Runs FreeType on the engine's allocator and holds the one library and conversion bitmap that
 * text code shares. CreateFontLibrary comes before any use of faces and DestroyFontLibrary after
 * the last; outside that span, or when creation failed, GetFreeTypeLibrary gives null. The
 * allocation callbacks keep a count of live blocks, which GetFreeTypeBlockCount reports.
 */
#include "Runtime/Text/FreeTypeLibrary.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <ft2build.h>
#include <utility>
#include <vector>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

namespace TextRenderingPrivate
{
namespace
{
std::atomic<int64_t> s_BlockCount{0};
FT_Library s_Library = nullptr;
bool s_LibraryCreated = false;
FT_Bitmap s_ConversionBitmap;
// The memory record of each library made here, freed with it (FreeType keeps
// its own pointer to the record out of reach of its public headers).
std::vector<std::pair<FT_Library, FT_Memory>> s_LibraryRecords;
bool s_ConversionBitmapInitialized = false;

void* FreeTypeAlloc(FT_Memory, long size)
{
    void* block = AllocateMemory(size_t(size), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
    if (block != nullptr)
        ++s_BlockCount;
    return block;
}

void FreeTypeFree(FT_Memory, void* block)
{
    if (block == nullptr)
        return;
    --s_BlockCount;
    FreeWithLabel(block, kMemFont);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block)
{
    void* moved =
        ReallocateWithLabel(block, size_t(newSize), 16, kMemFont, kAllocateOptionNone, __FILE__, __LINE__);
    // Resizing an existing block leaves the count as it is; only a call that starts from null
    // creates one.
    if (block == nullptr && moved != nullptr)
        ++s_BlockCount;
    return moved;
}

const FT_MemoryRec_ kMemoryTemplate = {nullptr, &FreeTypeAlloc, &FreeTypeFree, &FreeTypeRealloc};
} // namespace

const FT_MemoryRec_& GetFreeTypeMemoryTemplate()
{
    return kMemoryTemplate;
}

int32_t InitializeFreeTypeLibrary(FT_Library& library, const FT_MemoryRec_& memoryTemplate)
{
    library = nullptr;
    // The library keeps using this record for every allocation, so it needs a heap copy that lives
    // as long as the library. It is allocated directly and does not show in the block count.
    auto* memory = static_cast<FT_MemoryRec_*>(AllocateMemory(
        sizeof(FT_MemoryRec_), 16, kMemFont, kAllocateOptionFailureAllowed, __FILE__, __LINE__));
    if (memory == nullptr)
    {
        ORVEL_LOG_ERROR("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Unimplemented_Feature;
    }
    *memory = memoryTemplate;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        FreeWithLabel(memory, kMemFont);
        library = nullptr;
        return error;
    }
    // FT_New_Library registers no modules, and without the font drivers added here no face could
    // be opened.
    FT_Add_Default_Modules(library);
    s_LibraryRecords.emplace_back(library, memory);
    return 0;
}

int32_t DoneFreeTypeLibrary(FT_Library library)
{
    if (library == nullptr)
        return 0;
    // The library frees its own memory through the record, so the record may only be released
    // afterwards.
    FT_Done_Library(library);
    auto record = std::find_if(s_LibraryRecords.begin(), s_LibraryRecords.end(),
                               [library](const auto& entry) { return entry.first == library; });
    if (record != s_LibraryRecords.end())
    {
        FreeWithLabel(record->second, kMemFont);
        s_LibraryRecords.erase(record);
    }
    return 0;
}

int64_t GetFreeTypeBlockCount()
{
    return s_BlockCount.load();
}

FT_Library GetFreeTypeLibrary()
{
    return s_Library;
}

void CreateFontLibrary()
{
    if (InitializeFreeTypeLibrary(s_Library, kMemoryTemplate) != 0)
        ORVEL_LOG_ERROR("Could not initialize FreeType");
    // Set even after a failure: the library is then null, and DoneFreeTypeLibrary returns at once
    // for it.
    s_LibraryCreated = true;
}

void DestroyFontLibrary()
{
    if (s_ConversionBitmapInitialized)
    {
        // The bitmap's buffer is freed through the library's memory functions, so this has to come
        // before the library goes.
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
        s_ConversionBitmapInitialized = false;
    }
    if (s_LibraryCreated)
    {
        DoneFreeTypeLibrary(s_Library);
        s_Library = nullptr;
        s_LibraryCreated = false;
    }
}

FT_Bitmap_* GetConversionBitmap()
{
    if (!s_ConversionBitmapInitialized)
    {
        FT_Bitmap_Init(&s_ConversionBitmap);
        s_ConversionBitmapInitialized = true;
    }
    return &s_ConversionBitmap;
}

namespace
{
struct FreeTypeError
{
    int32_t code;
    const char* text;
};
// The library is built without its error strings; its error list makes the table instead.
// clang-format off
#undef FTERRORS_H_
// FreeType's main header has already pulled in the error list, hence the cleared guard. Included
// again, each of its definitions expands to one code and text pair of the table.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST };
const FreeTypeError kFreeTypeErrors[] =
#include FT_ERRORS_H
// clang-format on
} // namespace

std::string FreeTypeErrorText(int32_t error)
{
    for (const FreeTypeError& entry : kFreeTypeErrors)
        if (entry.code == error)
            return entry.text;
    // A code absent from the table still gives readable text: 9999 becomes "error 9999".
    return "error " + std::to_string(error);
}
} // namespace TextRenderingPrivate
