/*
 * Converts between orientation codes and rotations, and turns views by them. The codes become
 * transforms, transforms are combined by undoing one and applying the other, and a table leads
 * from a rotation back to a code.
 */
#include "Classes/OrvelOrientation.h"

#include "Classes/OrvelAppController.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cmath>
#include <numbers>

appkit::AffineTransform TransformForOrientation(int64_t orientation)
{
    switch (orientation)
    {
    case 2:
        return appkit::AffineTransformMakeRotation(std::numbers::pi);
    case 3:
        return appkit::AffineTransformMakeRotation(std::numbers::pi / 2.0);
    case 4:
        return appkit::AffineTransformMakeRotation(-std::numbers::pi / 2.0);
    default:
        return {};
    }
}

// Undoes the rotation of `from`, then applies that of `to`. From 3 (+90) to 2 (180) this gives -90
// + 180 = +90 degrees.
appkit::AffineTransform TransformBetweenOrientations(int64_t from, int64_t to)
{
    return appkit::AffineTransformConcat(appkit::AffineTransformInvert(TransformForOrientation(from)),
                                         TransformForOrientation(to));
}

namespace
{
// Rows by angle (0, 90, -90, 180), columns by the orientation 1 to 4.
constexpr int64_t kAfterRotation[4][4] = {
    {1, 2, 3, 4},
    {3, 4, 2, 1},
    {4, 3, 1, 2},
    {2, 1, 4, 3},
};

int AngleRow(long degrees)
{
    switch (degrees)
    {
    case 0:
        return 0;
    case 90:
        return 1;
    case -90:
        return 2;
    // atan2 can give a half turn either sign, so both map to the same row.
    case 180:
    case -180:
        return 3;
    default:
        return -1;
    }
}
} // namespace

int64_t OrientationAfterTransform(int64_t orientation, const appkit::AffineTransform& transform)
{
    // For a rotation, a is the cosine and b the sine. Example: orientation 3 turned by +90 degrees
    // uses row 1, third column, and answers 2.
    const float radians = std::atan2(float(transform.b), float(transform.a));
    const long degrees = std::lround(double(radians) * 57.29577951308232);
    const int row = AngleRow(degrees);
    if (row < 0)
    {
        ShellAssertionFailure(
            "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    // Tested before the range check, so an unknown orientation without rotation passes through
    // unreported.
    if (row == 0)
        return orientation;
    if (orientation < 1 || orientation > 4)
    {
        ConsolePrintf("rotation unhandled: %d\n", int(degrees));
        return orientation;
    }
    return kAfterRotation[row][orientation - 1];
}

int32_t ClampOrientation(int32_t orientation)
{
    return orientation <= 4 ? orientation : 1;
}

int64_t ClampInterfaceOrientation(int64_t orientation)
{
    return orientation <= 4 ? orientation : 1;
}

void OrientView(const appkit::ViewController& controller, appkit::View* view, int64_t orientation)
{
    if (view == nullptr)
        return;
    const int64_t current = controller.GetInterfaceOrientation();
    const appkit::AffineTransform target =
        appkit::GetSystemVersionFlags().atLeast8_0
            ? TransformBetweenOrientations(ClampInterfaceOrientation(current), orientation)
            : TransformForOrientation(orientation);
    // The turn still missing from the view's present transform; it has to be taken before
    // SetTransform replaces that.
    const appkit::AffineTransform delta =
        appkit::AffineTransformConcat(appkit::AffineTransformInvert(view->GetTransform()), target);
    const appkit::Size size = view->GetBounds().size;
    view->SetTransform(target);
    // A quarter turn has a = d = 0 and b, c = ±1, so 320 x 480 becomes 480 x 320. The absolute
    // values remove the signs the rotation brings in.
    view->SetBounds({{},
                     {float(std::fabs(size.width * delta.a + size.height * delta.c)),
                      float(std::fabs(size.width * delta.b + size.height * delta.d))}});
}
