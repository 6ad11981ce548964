#pragma once

#include <cstdint>

// The classes of the library script-field target (FuzzLibraryScriptFields), named by its inputs' first byte
// from bit 3 on (bits 0-1: the pass, bit 2: the tree under the fields' former names). Its seeds are written
// by the same numbers (Tests/Scripts/LibraryFieldSeedsTests.cpp).
enum class LibraryFieldClass : uint8_t
{
    kTextTable,
    kItemCatalog,
    kItemPopup,
    kImage,
    kShadow,
    kOutline,
    kText,
    kInputField,
    kDropdown,
    kCount
};
