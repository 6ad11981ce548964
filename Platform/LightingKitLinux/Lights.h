#pragma once

#include "Platform/LightingKitLinux/KitTypes.h"

// Light records as the host fills them, in the order the host writes their
// values; each travels to the solver in an UpdateLightCommandGeneric of its
// kind (112 bytes for point and directional, 144 for spot lights).
namespace lkit
{
enum LightKind : int32_t
{
    Spotlight = 0,
    PointLight = 1,
    DirectionalLight = 2,
};

// 16 float samples of the falloff over the normalised distance table the
// host fills (sample 15 starts at 1).
struct LightFalloffTable
{
    float m_Samples[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f};
};
static_assert(sizeof(LightFalloffTable) == 64);

struct SpotLightRecord
{
    int32_t m_Kind = Spotlight;
    int32_t m_Zero = 0;
    Float4 m_Position;
    Float4 m_Direction;
    Float4 m_Colour;
    float m_Zero2 = 0;
    float m_Range = 0;
    float m_OuterAngle = 0; // radians, the whole cone
    float m_InnerAngle = 0;
    const LightFalloffTable* m_Falloff = nullptr;
    GeoGuid m_Guid;
    bool m_Flag0 = false;
    bool m_Flag1 = true;
    int32_t m_Tail0 = 0;
    int32_t m_Tail1 = 1;
};

struct PointLightRecord
{
    int32_t m_Kind = PointLight;
    int32_t m_Zero = 0;
    Float4 m_Position;
    Float4 m_Colour;
    float m_Zero2 = 0;
    float m_Range = 0;
    const LightFalloffTable* m_Falloff = nullptr;
    GeoGuid m_Guid;
    bool m_Flag0 = false;
    bool m_Flag1 = true;
    int32_t m_Tail0 = 0;
    int32_t m_Tail1 = 1;
};

struct DirectionalLightRecord
{
    int32_t m_Kind = DirectionalLight;
    int32_t m_Zero = 0;
    Float4 m_Direction; // the way the light travels
    Float4 m_Colour;
    float m_MinusOne = -1.0f;
    GeoGuid m_Guid;
    bool m_Flag0 = true;
    bool m_Flag1 = true;
    int32_t m_Tail0 = 0;
    int32_t m_Tail1 = 1;
};

class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(class CpuUpdateManager& manager) = 0;
};

template <class Record> class UpdateLightCommandGeneric final : public Command
{
public:
    explicit UpdateLightCommandGeneric(const Record& record) : m_Record(record) {}
    void Execute(class CpuUpdateManager& manager) override;

private:
    Record m_Record;
};
} // namespace lkit

namespace lkit
{
static_assert(sizeof(UpdateLightCommandGeneric<PointLightRecord>) == 112,
              "a point-light command is 112 bytes");
static_assert(sizeof(UpdateLightCommandGeneric<DirectionalLightRecord>) == 112,
              "a directional command is 112 bytes");
static_assert(sizeof(UpdateLightCommandGeneric<SpotLightRecord>) == 144, "a spot-light command is 144 bytes");
} // namespace lkit
