#pragma once

// The fixed texts of the UI module: names it gives objects and the words of its errors and warnings.
namespace OrvelEngine::UI
{
inline constexpr const char* kPoolReturnedTwice =
    "An item already returned to its pool is being returned again.";
inline constexpr const char* kInsertNotSupported =
    "An indexed unique list keeps no order: inserting at a position is not supported.";
inline constexpr const char* kAddPresentItem = "The item is already in the indexed unique list.";
inline constexpr const char* kTweenWithoutHost = "A tween runner was started without a coroutine host.";
inline constexpr const char* kLayoutRegisterDuringLayout =
    "Trying to add {0} for layout rebuild while the layout is being rebuilt.";
inline constexpr const char* kGraphicRegisterDuringGraphics =
    "Trying to add {0} for graphic rebuild while the graphics are being rebuilt.";
inline constexpr const char* kUnregisterDuringRebuild =
    "Trying to remove {0} from its rebuild queue while it is being rebuilt.";
inline constexpr const char* kTooManyVertices = "A UI mesh may hold at most 64999 vertices.";
inline constexpr const char* kWorkerMeshName = "UI shared mesh";
} // namespace OrvelEngine::UI
