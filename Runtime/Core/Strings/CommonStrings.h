/*
 * Keeps the names in one array whose entries are addressed by byte offset, so a pointer, an offset
 * and a name can stand for each other. The array is an inline variable and therefore has one
 * address in the whole program; the range test, the offset arithmetic and the pointer comparisons
 * in InternedString rely on that. InternedTextTable.cpp walks it from kCommonStringsBegin to
 * kCommonStringsEnd to build its hash index, while the constants in CommonString reach chosen
 * entries directly. Static assertions tie the total size and the named offsets to the table at
 * compile time.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The built-in common strings: one read-only buffer of 100 NUL-terminated
// names back to back. Serialized type trees refer to these names by byte
// offset (stored as 0x80000000 OR the offset), so the buffer is part of the
// file format and must never change. A pointer into the buffer is itself the
// common string; its offset is the pointer minus the start.
constexpr size_t kCommonStringBufferSize = 1043;
// Includes the empty string at 1042: 99 names and that one.
constexpr size_t kCommonStringCount = 100;

// clang-format off
inline constexpr char kCommonStringBuffer[] =
    "AABB\0" // 0
    "AnimationClip\0" // 5
    "AnimationCurve\0" // 19
    "AnimationState\0" // 34
    "Array\0" // 49
    "Base\0" // 55
    "BitField\0" // 60
    "bitset\0" // 69
    "bool\0" // 76
    "char\0" // 81
    "ColorRGBA\0" // 86
    "Component\0" // 96
    "data\0" // 106
    "deque\0" // 111
    "double\0" // 117
    "dynamic_array\0" // 124
    "FastPropertyName\0" // 138
    "first\0" // 155
    "float\0" // 161
    "Font\0" // 167
    "GameObject\0" // 172
    "Generic Mono\0" // 183
    "GradientNEW\0" // 196
    "GUID\0" // 208
    "GUIStyle\0" // 213
    "int\0" // 222
    "list\0" // 226
    "long long\0" // 231
    "map\0" // 241
    "Matrix4x4f\0" // 245
    "MdFour\0" // 256
    "MonoBehaviour\0" // 263
    "MonoScript\0" // 277
    "m_ByteSize\0" // 288
    "m_Curve\0" // 299
    "m_EditorClassIdentifier\0" // 307
    "m_EditorHideFlags\0" // 331
    "m_Enabled\0" // 349
    "m_ExtensionPtr\0" // 359
    "m_GameObject\0" // 374
    "m_Index\0" // 387
    "m_IsArray\0" // 395
    "m_IsStatic\0" // 405
    "m_MetaFlag\0" // 416
    "m_Name\0" // 427
    "m_ObjectHideFlags\0" // 434
    "m_PrefabInternal\0" // 452
    "m_PrefabParentObject\0" // 469
    "m_Script\0" // 490
    "m_StaticEditorFlags\0" // 499
    "m_Type\0" // 519
    "m_Version\0" // 526
    "Object\0" // 536
    "pair\0" // 543
    "PPtr<Component>\0" // 548
    "PPtr<GameObject>\0" // 564
    "PPtr<Material>\0" // 581
    "PPtr<MonoBehaviour>\0" // 596
    "PPtr<MonoScript>\0" // 616
    "PPtr<Object>\0" // 633
    "PPtr<Prefab>\0" // 646
    "PPtr<Sprite>\0" // 659
    "PPtr<TextAsset>\0" // 672
    "PPtr<Texture>\0" // 688
    "PPtr<Texture2D>\0" // 702
    "PPtr<Transform>\0" // 718
    "Prefab\0" // 734
    "Quaternionf\0" // 741
    "Rectf\0" // 753
    "RectInt\0" // 759
    "RectOffset\0" // 767
    "second\0" // 778
    "set\0" // 785
    "short\0" // 789
    "size\0" // 795
    "SInt16\0" // 800
    "SInt32\0" // 807
    "SInt64\0" // 814
    "SInt8\0" // 821
    "staticvector\0" // 827
    "string\0" // 840
    "TextAsset\0" // 847
    "TextMesh\0" // 857
    "Texture\0" // 866
    "Texture2D\0" // 874
    "Transform\0" // 884
    "TypelessData\0" // 894
    "UInt16\0" // 907
    "UInt32\0" // 914
    "UInt64\0" // 921
    "UInt8\0" // 928
    "unsigned int\0" // 934
    "unsigned long long\0" // 947
    "unsigned short\0" // 966
    "vector\0" // 981
    "Vector2f\0" // 988
    "Vector3f\0" // 997
    "Vector4f\0" // 1006
    "m_ScriptingClassIdentifier\0" // 1015
    ""; // 1042: the empty string is the terminating NUL
// clang-format on

static_assert(sizeof(kCommonStringBuffer) == kCommonStringBufferSize, "the table is part of the file format");

// Offset 0, the first byte of "AABB". The range test and the walk over the entries both start
// here.
inline constexpr const char* kCommonStringsBegin = kCommonStringBuffer;
// One past the NUL at 1042, so the half-open range covers 1,043 bytes. A walk that advances by
// strlen + 1 goes from 1015 by 26 + 1 to 1042, then by 0 + 1 to 1043, which is exactly this end;
// the empty string is thus visited last and nothing beyond it is read.
inline constexpr const char* kCommonStringsEnd = kCommonStringBuffer + kCommonStringBufferSize;

// True when text points into the common-string buffer.
bool IsCommonString(const char* text);
// The offset of a common string; only meaningful when IsCommonString(text).
uint32_t GetCommonStringOffset(const char* text);
// The common string that starts at offset, or null when offset is not the
// start of an entry (offsets come from files and are checked).
const char* GetCommonStringAtOffset(uint32_t offset);

// Named entries that code uses instead of literals.
namespace CommonString
{
// A pointer into the buffer, not a literal of its own: IsCommonString holds for it, and an
// InternedString built from it needs neither a hash nor an allocation. An equal literal elsewhere
// lies outside the buffer and has to be found by its content.
inline constexpr const char* kBool = kCommonStringBuffer + 76;
// Follows from the entry before it: "bool" starts at 76 and takes 4 + 1 bytes, so "char" starts at
// 81.
inline constexpr const char* kChar = kCommonStringBuffer + 81;
inline constexpr const char* kColorRGBA = kCommonStringBuffer + 86;
inline constexpr const char* kDouble = kCommonStringBuffer + 117;
inline constexpr const char* kFirst = kCommonStringBuffer + 155;
inline constexpr const char* kFloat = kCommonStringBuffer + 161;
inline constexpr const char* kInt = kCommonStringBuffer + 222;
inline constexpr const char* kMap = kCommonStringBuffer + 241;
inline constexpr const char* kPair = kCommonStringBuffer + 543;
inline constexpr const char* kPPtrMaterial = kCommonStringBuffer + 581;
// The angle brackets are part of the text. This entry takes 12 + 1 bytes, 633 to 645, and is
// unrelated to the plain "Object" at 536.
inline constexpr const char* kPPtrObject = kCommonStringBuffer + 633;
inline constexpr const char* kPPtrSprite = kCommonStringBuffer + 659;
inline constexpr const char* kQuaternionf = kCommonStringBuffer + 741;
inline constexpr const char* kRectf = kCommonStringBuffer + 753;
inline constexpr const char* kSecond = kCommonStringBuffer + 778;
inline constexpr const char* kSet = kCommonStringBuffer + 785;
inline constexpr const char* kSInt16 = kCommonStringBuffer + 800;
inline constexpr const char* kSInt32 = kCommonStringBuffer + 807;
inline constexpr const char* kSInt64 = kCommonStringBuffer + 814;
// The offsets follow the table's order, not the width of the type: "SInt64" at 814 takes 6 + 1
// bytes, which puts "SInt8" at 821.
inline constexpr const char* kSInt8 = kCommonStringBuffer + 821;
inline constexpr const char* kStaticvector = kCommonStringBuffer + 827;
inline constexpr const char* kString = kCommonStringBuffer + 840;
inline constexpr const char* kUInt16 = kCommonStringBuffer + 907;
inline constexpr const char* kUInt32 = kCommonStringBuffer + 914;
inline constexpr const char* kUInt64 = kCommonStringBuffer + 921;
inline constexpr const char* kUInt8 = kCommonStringBuffer + 928;
// The space belongs to the name, since only a NUL ends an entry: the text fills 934 to 945 and its
// NUL is at 946.
inline constexpr const char* kUnsignedInt = kCommonStringBuffer + 934;
// The same letters also occur at 833, inside "staticvector", but that is not an entry start: byte
// 832 is 'c', so GetCommonStringAtOffset(833) answers null.
inline constexpr const char* kVector = kCommonStringBuffer + 981;
inline constexpr const char* kVector2f = kCommonStringBuffer + 988;
inline constexpr const char* kVector3f = kCommonStringBuffer + 997;
inline constexpr const char* kVector4f = kCommonStringBuffer + 1006;
// The array's closing NUL. An InternedString points here by default, after being moved from and
// after a failed allocation, so c_str() and empty() need no null test. Byte 1041 is the NUL of the
// entry before, so offset 1042 also passes the entry-start check.
inline constexpr const char* kEmpty = kCommonStringBuffer + 1042;

// A string_view made from a pointer runs to the first NUL, so each check covers both where the
// entry starts and where it ends. With 77 in place of 76 the view would be "ool", with 75 it would
// be empty, and either would stop the build. A new constant needs its own line here.
static_assert(std::string_view(kBool) == "bool");
static_assert(std::string_view(kChar) == "char");
static_assert(std::string_view(kColorRGBA) == "ColorRGBA");
static_assert(std::string_view(kDouble) == "double");
static_assert(std::string_view(kFirst) == "first");
static_assert(std::string_view(kFloat) == "float");
static_assert(std::string_view(kInt) == "int");
static_assert(std::string_view(kMap) == "map");
static_assert(std::string_view(kPair) == "pair");
static_assert(std::string_view(kPPtrMaterial) == "PPtr<Material>");
static_assert(std::string_view(kPPtrObject) == "PPtr<Object>");
static_assert(std::string_view(kPPtrSprite) == "PPtr<Sprite>");
static_assert(std::string_view(kQuaternionf) == "Quaternionf");
static_assert(std::string_view(kRectf) == "Rectf");
static_assert(std::string_view(kSecond) == "second");
static_assert(std::string_view(kSet) == "set");
static_assert(std::string_view(kSInt16) == "SInt16");
static_assert(std::string_view(kSInt32) == "SInt32");
static_assert(std::string_view(kSInt64) == "SInt64");
static_assert(std::string_view(kSInt8) == "SInt8");
static_assert(std::string_view(kStaticvector) == "staticvector");
static_assert(std::string_view(kString) == "string");
static_assert(std::string_view(kUInt16) == "UInt16");
static_assert(std::string_view(kUInt32) == "UInt32");
static_assert(std::string_view(kUInt64) == "UInt64");
static_assert(std::string_view(kUInt8) == "UInt8");
static_assert(std::string_view(kUnsignedInt) == "unsigned int");
static_assert(std::string_view(kVector) == "vector");
static_assert(std::string_view(kVector2f) == "Vector2f");
static_assert(std::string_view(kVector3f) == "Vector3f");
static_assert(std::string_view(kVector4f) == "Vector4f");
static_assert(std::string_view(kEmpty) == "");
} // namespace CommonString
