#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

// The kit's stateless layout math, single precision throughout: index and
// angle wrapping, hexadecimal and colour packing for the text colour codes,
// texture-rectangle conversions, the offset that keeps content inside an
// area, widget bounds, frame-rate independent springs, pointer distances and
// pivot codes (0 top-left ... 8 bottom-right, row by row).
// Rounding is to nearest with halves to even; every float-to-int conversion
// saturates at the int range and gives 0 for NaN.
namespace WidgetKit
{
class UIRectBase;
class UIWidget;

class WidgetMath : public calvex::MObject
{
    CALVEX_CLASS(WidgetMath, calvex::MObject);

    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using Color = OrvelEngine::Color;
    using Rect = OrvelEngine::Rect;
    using Quaternion = OrvelEngine::Quaternion;

    // Float-to-int conversions of the kit.
    static int32_t SaturateToInt(double value);
    // Half to even; inline, as text layout rounds every pen position.
    static int32_t RoundToInt(float value)
    {
        // Adding 1.5 * 2^52 leaves only the integer bits, rounded half to even as nearbyint
        // does in the default mode, for every value in the int range; NaN fails both tests.
        const double d = value;
        constexpr double kShift = 6755399441055744.0;
        if (d > -2147483648.5 && d < 2147483647.5)
            return static_cast<int32_t>((d + kShift) - kShift);
        return SaturateToInt(d);
    }
    // floor(value + 0.5), the rounding of anchor offsets and positions.
    static int32_t FloorHalfUp(float value);
    static float Round(float value);

    static float Lerp(float from, float to, float t);
    static int32_t ClampIndex(int32_t index, int32_t count);
    // 0 for count <= 0, else the index wrapped into 0 .. count - 1.
    static int32_t RepeatIndex(int32_t index, int32_t count);
    // Into -180 .. 180, both ends kept; a non-finite angle is returned as it is.
    static float WrapAngle(float angle);
    static float Fraction(float value);
    static float RotateTowards(float from, float to, float maxStep);

    static int32_t HexDigitValue(char16_t digit);
    static char16_t HexDigitChar(int32_t value);
    static calvex::Ref<calvex::String> ToHex8(int32_t value);
    static calvex::Ref<calvex::String> ToHex24(int32_t value);
    static calvex::Ref<calvex::String> ToHex32(int32_t value);
    // RGBA bytes, red highest; each channel clamped to 0 .. 1 first.
    static int32_t PackColor(Color color);
    static Color UnpackColor(int32_t packed);
    static Color UnpackColorUnsigned(uint32_t packed);
    static calvex::Ref<calvex::String> ToBinaryText(int32_t value, int32_t digits);

    // Texture coordinates (origin bottom) to pixels (rows from the top), and back.
    static Rect ConvertToPixels(Rect rect, int32_t width, int32_t height, bool round);
    static Rect RoundRect(Rect rect);
    static Rect ConvertToTexCoords(Rect rect, int32_t width, int32_t height);
    static Rect SnapTexCoords(Rect rect, int32_t width, int32_t height);
    // The offset moving the content into the area; on an axis where the
    // content is larger, the area first grows by the excess on each side.
    static Vector2 ConstrainRect(Vector2 contentMin, Vector2 contentMax, Vector2 areaMin, Vector2 areaMax);

    // Springs: strength in 0.1 % per millisecond, at most a second simulated.
    // SpringDampen updates the velocity and returns this frame's move.
    static Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime);
    static Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime);
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime);
    static Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime);
    static Quaternion SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime);

    static float DistancePointToSegment(Vector2 point, Vector2 a, Vector2 b);
    // 0 inside the quadrilateral (even-odd rule), else the distance to its nearest edge.
    static float DistanceToRectangle(const Vector2 (&corners)[4], Vector2 point);
    static float DistanceToRectangle(const Vector3 (&worldCorners)[4], Vector2 point,
                                     const calvex::Ref<OrvelEngine::Camera>& camera);

    // Bounds (WidgetBounds.cpp). The world box of the enabled widgets at and
    // below an active transform; a zero box at its position without any, at
    // the origin without a transform.
    static OrvelEngine::Bounds
    CalculateAbsoluteWidgetBounds(const calvex::Ref<OrvelEngine::Transform>& transform);
    // The box of content's widgets in relativeTo's space: disabled panels and
    // their subtrees are skipped, a clipping panel below the content stands
    // for its whole subtree, and considerChildren applies to the content
    // object only. A zero box at the origin when nothing is found.
    static OrvelEngine::Bounds
    CalculateRelativeWidgetBounds(const calvex::Ref<OrvelEngine::Transform>& transform);
    static OrvelEngine::Bounds
    CalculateRelativeWidgetBounds(const calvex::Ref<OrvelEngine::Transform>& transform,
                                  bool considerInactive);
    static OrvelEngine::Bounds
    CalculateRelativeWidgetBounds(const calvex::Ref<OrvelEngine::Transform>& relativeTo,
                                  const calvex::Ref<OrvelEngine::Transform>& content);
    static OrvelEngine::Bounds
    CalculateRelativeWidgetBounds(const calvex::Ref<OrvelEngine::Transform>& relativeTo,
                                  const calvex::Ref<OrvelEngine::Transform>& content, bool considerInactive,
                                  bool considerChildren);

    static Vector2 GetPivotOffset(int32_t pivot);
    static int32_t GetPivot(Vector2 offset);

    // Widget adjustment and screen conversions (WidgetAdjustment.cpp).
    // Moves a rect and its targeted anchors by whole units (floor(v + 0.5)).
    static void ShiftRect(const calvex::Ref<UIRectBase>& rect, float x, float y);
    // Moves a widget's edges by whole units (positive right and up, in its
    // unrotated axes) within the sizes, keeping its pivot point where the
    // edges put it and its anchors where its edges now are. Centred pivots
    // keep even sizes.
    static void AdjustWidget(const calvex::Ref<UIWidget>& widget, float left, float bottom, float right,
                             float top, int32_t minWidth = 2, int32_t minHeight = 2,
                             int32_t maxWidth = 100000, int32_t maxHeight = 100000);
    // A drag of a resize handle (pivot code): the centre handle asks for a
    // size, the others move their edges by a distance.
    static void ResizeByHandle(const calvex::Ref<UIWidget>& widget, int32_t handlePivot, float x, float y,
                               int32_t minWidth = 2, int32_t minHeight = 2, int32_t maxWidth = 100000,
                               int32_t maxHeight = 100000);
    // A pixel height for the screen's density (96 / dpi; an unknown dpi is
    // 160 on handhelds, 96 elsewhere), rounded and made even upwards.
    static int32_t AdjustByDpi(float height);
    // A screen position in relativeTo's local space (or its parent's) through
    // the camera that draws its layer; unchanged, with a warning, without one.
    static Vector2 ScreenToLocal(Vector2 screenPosition,
                                 const calvex::Ref<OrvelEngine::Transform>& relativeTo);
    static Vector2 ScreenToParentLocal(Vector2 screenPosition,
                                       const calvex::Ref<OrvelEngine::Transform>& relativeTo);
    // A world position seen through worldCamera, at the same viewport point
    // of uiCamera, in relativeTo's parent's space (world without a parent).
    static Vector3 MapWorldPoint(Vector3 worldPosition, const calvex::Ref<OrvelEngine::Camera>& worldCamera,
                                 const calvex::Ref<OrvelEngine::Camera>& uiCamera,
                                 const calvex::Ref<OrvelEngine::Transform>& relativeTo);
    // Places a transform so that it is drawn over a world position.
    static void PlaceOverWorldPoint(const calvex::Ref<OrvelEngine::Transform>& transform,
                                    Vector3 worldPosition,
                                    const calvex::Ref<OrvelEngine::Camera>& worldCamera,
                                    const calvex::Ref<OrvelEngine::Camera>& uiCamera);
    static void PlaceOverWorldPoint(const calvex::Ref<OrvelEngine::Transform>& transform,
                                    Vector3 worldPosition,
                                    const calvex::Ref<OrvelEngine::Camera>& worldCamera);
    static void PlaceOverWorldPoint(const calvex::Ref<OrvelEngine::Transform>& transform,
                                    const calvex::Ref<OrvelEngine::Transform>& target);

private:
    // The move of one axis's velocity for this frame's spring factor.
    struct Dampening
    {
        float total;
        float perVelocity;
    };
    static Dampening SpringDampening(float strength, float deltaTime);
    static int32_t SimulatedMilliseconds(float deltaTime);
};
} // namespace WidgetKit
