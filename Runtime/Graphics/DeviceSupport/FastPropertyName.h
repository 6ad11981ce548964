#pragma once

#include <cstdint>

// A shader property name held as one 32-bit identifier. -1: no name. 0 to
// 0x3FFFFFFF: a name numbered in order of first request. Above that (read as
// unsigned) a built-in parameter: top bits 01 vector, 10 matrix, 11 texture,
// the low 30 bits its built-in index.
//
// Names are numbered from the shader module's initialisation on; requests
// made before it (static constructors) are queued and filled then, in the
// order they were made. Main thread only.
struct FastPropertyName
{
    static constexpr int32_t kNotInitialized = -1;
    static constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
    static constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
    static constexpr uint32_t kBuiltinTextureTag = 0xC0000000u;
    static constexpr uint32_t kBuiltinTagMask = 0xC0000000u;
    static constexpr uint32_t kBuiltinIndexMask = 0x3FFFFFFFu;

    int32_t index = kNotInitialized;

    // Gives this the identifier of name. Before initialisation the request is
    // queued and name must stay valid until then (pass string literals).
    void Init(const char* name);
    // The name of this identifier; "<noninit>" when it has none.
    const char* GetName() const;

    bool IsValid() const { return index != kNotInitialized; }
    bool IsBuiltin() const { return uint32_t(index) > kBuiltinIndexMask; }
    bool IsBuiltinVector() const { return (uint32_t(index) & kBuiltinTagMask) == kBuiltinVectorTag; }
    bool IsBuiltinMatrix() const { return (uint32_t(index) & kBuiltinTagMask) == kBuiltinMatrixTag; }
    bool IsBuiltinTexture() const { return (uint32_t(index) & kBuiltinTagMask) == kBuiltinTextureTag; }
    int32_t BuiltinIndex() const { return int32_t(uint32_t(index) & kBuiltinIndexMask); }

    friend bool operator==(const FastPropertyName&, const FastPropertyName&) = default;
};

// A name held for the whole process (at namespace scope or as a static):
// every initialisation of the names fills it again, so it stays true in an
// engine started anew in the same process, where the names are numbered
// afresh. A plain FastPropertyName filled once keeps the first run's number,
// which names nothing later. name must stay valid (pass string literals).
struct StaticPropertyName : FastPropertyName
{
    explicit StaticPropertyName(const char* name);
    // Refilled through its address, so never copied or moved.
    StaticPropertyName(const StaticPropertyName&) = delete;
    StaticPropertyName& operator=(const StaticPropertyName&) = delete;
};

// The identifier of name, made when it is new; -1 before initialisation.
int32_t PropertyNameToID(const char* name);
// The name of an identifier; "<noninit>" for -1, for numbers not handed out
// and for built-in indices outside their list.
const char* GetPropertyName(int32_t id);

// The CRC-32 of the name's bytes, low 28 bits: animation bindings name
// material properties by it. "" gives 0.
uint32_t ShaderPropertyNameHash(const char* name);
// The identifier of the last name (in byte order) whose hash matches; -1 when
// none does or before initialisation.
int32_t FindPropertyIDByNameHash(uint32_t hash);

// Registered with the start-up and shutdown table at static initialisation.
// Cleanup keeps the number sequence: names made later continue it.
void InitializeShaderPropertyNames();
void CleanupShaderPropertyNames();
