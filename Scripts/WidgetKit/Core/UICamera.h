#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Physics/RaycastHit.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/EngineAPI/Physics/Rigidbody2D.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

#include <cstdint>
#include <vector>

namespace WidgetKit
{
class UIWidget;

// The kit's event system: a component on a camera object. The one enabled
// event camera of highest camera depth (the event handler) turns touches,
// mouse buttons, keys and controller axes into notifications for the object
// under the pointer, by message name (KitTexts.h) and, first, through the
// static delegate of the same kind. Every enabled event camera takes part in
// the hit test, from the highest camera depth down. One selected object takes
// keys and axes. All state is static and main-thread only; receivers read
// currentTouch, currentTouchID, currentKey and currentScheme while a
// notification runs. A finger missing from a frame's touches is released as
// cancelled: drag out and end when dragging, press false, no click; a touch
// with a negative finger id (the ids of the mouse buttons' records) is skipped.
class UICamera : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UICamera, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObject = OrvelEngine::GameObject;
    using Camera = OrvelEngine::Camera;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;

    enum class ControlScheme : int32_t
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    };
    // Whether the release of a press clicks: never, whatever the movement, or
    // only while the pointer stayed within the click threshold.
    enum class ClickNotification : int32_t
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2,
    };
    // The hit test: the nearest 3D collider, every 3D collider along the ray
    // ranked by widget hit depth, or the same two on the z = 0 plane in 2D.
    enum class EventType : int32_t
    {
        World3D = 0,
        UI3D = 1,
        World2D = 2,
        UI2D = 3,
    };

    // One pointer: a mouse button, a finger, or keys and controller.
    class PointerState : public calvex::MObject
    {
        CALVEX_CLASS(PointerState, calvex::MObject);

        Vector2 pos;
        Vector2 lastPos;
        Vector2 delta;
        Vector2 totalDelta;
        Ref<Camera> pressedCam;
        Ref<GameObject> last;
        Ref<GameObject> current;
        Ref<GameObject> pressed;
        Ref<GameObject> dragged;
        float pressTime;
        float clickTime;
        ClickNotification clickNotification;
        bool touchBegan;
        bool pressStarted;
        bool dragStarted;

        void Ctor();
        // Unscaled seconds since the press.
        float GetTimeSincePress();
        // The pointer is over an object of a UI hierarchy other than fallThrough.
        bool IsOverUI();
    };

    // A touch as a custom touch source reports it; phase is the engine's
    // touch phase code (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled).
    class Touch : public calvex::MObject
    {
        CALVEX_CLASS(Touch, calvex::MObject);

        int32_t fingerId;
        int32_t phase;
        Vector2 position;
        int32_t tapCount;
    };

    // One hit of the UI modes, ranked by depth (the hit object's hit depth).
    struct HitEntry
    {
        int32_t depth;
        OrvelEngine::RaycastHit hit;
        Vector3 point;
        Ref<GameObject> go;
    };

    using KeyQuery = calvex::Delegate<bool(int32_t)>;
    using AxisQuery = calvex::Delegate<float(Ref<calvex::String>)>;
    using ScreenResizeHandler = calvex::Delegate<void()>;
    using CustomInputHandler = calvex::Delegate<void()>;
    using MoveHandler = calvex::Delegate<void(Vector2)>;
    using ObjectHandler = calvex::Delegate<void(Ref<GameObject>)>;
    using StateHandler = calvex::Delegate<void(Ref<GameObject>, bool)>;
    using FloatHandler = calvex::Delegate<void(Ref<GameObject>, float)>;
    using VectorHandler = calvex::Delegate<void(Ref<GameObject>, Vector2)>;
    using ObjectPairHandler = calvex::Delegate<void(Ref<GameObject>, Ref<GameObject>)>;
    using KeyHandler = calvex::Delegate<void(Ref<GameObject>, int32_t)>;
    using TouchCountQuery = calvex::Delegate<int32_t()>;
    using TouchQuery = calvex::Delegate<Ref<Touch>(int32_t)>;

    // Settings.
    EventType eventType;
    bool hitsGoToColliders;
    OrvelEngine::LayerMask receiverMask;
    bool debug;
    bool useMouse;
    bool useTouch;
    bool allowMultiTouch;
    bool useKeyboard;
    bool useController;
    bool stickyTooltip;
    float tooltipDelay;
    bool longPressTooltip;
    float mouseDragThreshold;
    float mouseClickThreshold;
    float touchDragThreshold;
    float touchClickThreshold;
    float rayDistance;
    Ref<calvex::String> scrollAxisName;
    Ref<calvex::String> verticalAxisName;
    Ref<calvex::String> horizontalAxisName;
    bool reservedFlag;
    int32_t submitKey0;
    int32_t submitKey1;
    int32_t cancelKey0;
    int32_t cancelKey1;
    // State.
    Ref<GameObject> tooltipTarget;
    Ref<Camera> cachedCamera;
    float tooltipTime;
    float nextRaycastTime;

    // Processing state.
    static inline Ref<UICamera> current;
    static inline Ref<Camera> currentCamera;
    static inline ControlScheme currentScheme = ControlScheme::Controller;
    static inline int32_t currentTouchID = -100;
    static inline int32_t currentKey = 0;
    static inline Ref<PointerState> currentTouch;
    static inline Vector2 lastEventPosition{};
    static inline Ref<GameObject> hoverTarget;
    static inline Ref<calvex::Array<Ref<PointerState>>> mousePointers;
    static inline Ref<PointerState> controllerPointer;
    static inline Ref<calvex::List<Ref<PointerState>>> activeTouches;
    static inline Ref<calvex::List<int32_t>> activeTouchIds;
    static inline bool touchesUsedLastFrame = true;
    static inline bool showTooltips = true;
    static inline bool isDragging = false;
    static inline Ref<GameObject> genericEventHandler;
    static inline int32_t notifyDepth = 0;
    // Hit testing.
    static inline Ref<BufferList<Ref<UICamera>>> eventCameras;
    static inline Ref<GameObject> hoveredObject;
    static inline OrvelEngine::RaycastHit lastHit{};
    static inline Vector3 lastWorldPosition{};
    static inline Ref<BufferList<HitEntry>> hitList;
    static inline Ref<GameObject> fallThrough;
    static inline int32_t screenWidth = 0;
    static inline int32_t screenHeight = 0;
    // Selection.
    static inline Ref<GameObject> selectedObject;
    static inline bool inputHasFocus = false;
    static inline float nextAxisEventTime = 0.0f;
    // Input sources; the key and axis queries start as the engine's.
    static inline TouchCountQuery touchCountQuery;
    static inline TouchQuery touchQuery;
    static inline KeyQuery keyDownQuery;
    static inline KeyQuery keyUpQuery;
    static inline KeyQuery keyHeldQuery;
    static inline AxisQuery axisQuery;
    static inline CustomInputHandler onCustomInput;
    static inline ScreenResizeHandler onScreenResize;
    // Notifications, each invoked before its message is sent.
    static inline StateHandler onHover;
    static inline StateHandler onPress;
    static inline StateHandler onSelect;
    static inline ObjectHandler onClick;
    static inline ObjectHandler onDoubleClick;
    static inline ObjectHandler onDragStart;
    static inline VectorHandler onDrag;
    static inline ObjectPairHandler onDragOver;
    static inline ObjectPairHandler onDragOut;
    static inline ObjectHandler onDragEnd;
    static inline ObjectPairHandler onDrop;
    static inline FloatHandler onScroll;
    static inline KeyHandler onKey;
    static inline StateHandler onTooltip;
    static inline MoveHandler onMouseMove;

    void Ctor();

    // Notifications (UICamera.cpp).
    // Sends the message, receiver not required, to an active target and a
    // copy to the generic handler; nested deliveries stop after 11 levels.
    static void Notify(const Ref<GameObject>& target, const Ref<calvex::String>& message,
                       const Ref<calvex::MObject>& argument);
    static Ref<GameObject> get_genericEventHandler() { return genericEventHandler; }
    static void set_genericEventHandler(const Ref<GameObject>& handler) { genericEventHandler = handler; }
    static bool GetPressFollowsDrag() { return true; }
    // Pointer records: negative ids are mouse buttons (-1 - button); an
    // unknown finger gets a new record.
    static Ref<PointerState> GetMousePointer(int32_t button);
    static Ref<PointerState> GetPointer(int32_t id);
    static void RemovePointer(int32_t id);
    void ShowTooltip(bool show);

    // Pointer processing (UICameraPointers.cpp).
    void ProcessTouches();
    void ProcessMouse();
    void ProcessFakeTouches();
    void ProcessPointer(bool pressed, bool released);

    // Hit testing and the camera list (UICameraRaycast.cpp).
    static bool Raycast(Vector3 screenPosition);
    static Ref<UICamera> GetEventHandler();
    bool HandlesEvents();
    static Ref<Camera> GetMainCamera();
    Ref<Camera> GetCachedCamera();
    static Ref<UICamera> FindCameraForLayer(int32_t layer);
    static int32_t CompareByDepth(const Ref<UICamera>& a, const Ref<UICamera>& b);
    static int32_t CompareHitDepth(const HitEntry& a, const HitEntry& b);
    // The body of the transform or its nearest ancestor with one; null past a panel or at the top.
    static Ref<OrvelEngine::Rigidbody> FindRootRigidbody(const Ref<OrvelEngine::Transform>& transform);
    static Ref<OrvelEngine::Rigidbody2D> FindRootRigidbody2D(const Ref<OrvelEngine::Transform>& transform);
    static bool IsHitVisible(const HitEntry& entry);
    static bool IsHitVisible(Vector3 worldPoint, const Ref<GameObject>& object);
    static OrvelEngine::Ray GetCurrentRay();
    static bool IsOverUI();

    // Selection, keys and the controller (UICameraSelection.cpp).
    static Ref<GameObject> GetSelectedObject();
    static void SetSelectedObject(const Ref<GameObject>& object);
    static bool IsHighlighted(const Ref<GameObject>& object);
    static bool IsPressed(const Ref<GameObject>& object);
    static int32_t CountInputSources();
    static int32_t GetTouchCount() { return CountInputSources(); }
    static int32_t GetDragCount();
    static int32_t GetDirection(int32_t up, int32_t down);
    static int32_t GetDirection(int32_t up0, int32_t up1, int32_t down0, int32_t down1);
    static int32_t GetDirection(const Ref<calvex::String>& axisName);
    void ProcessKeysAndController();
    // The kit's text input, which switches the letter keys off for navigation
    // while selected; its issue installs the class at start-up.
    static void InstallTextInputClass(const calvex::ClassInfo* textInput);

    // Back to a fresh start: no cameras, records, selection, sources or
    // handlers, the engine's queries. What a new game finds; tests start each case here.
    static void ResetStaticState();

    // Engine messages.
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void LateUpdate();

private:
    enum class Message : int32_t
    {
        Hover,
        Press,
        Select,
        Click,
        DoubleClick,
        LongPress,
        DragStart,
        Drag,
        DragOver,
        DragOut,
        DragEnd,
        Drop,
        Key,
        Scroll,
        Tooltip,
        Count,
    };
    static const Ref<calvex::String>& MessageName(Message message);
    // The delegate when set, then the message, for each argument kind.
    static void NotifyState(const StateHandler& handler, const Ref<GameObject>& target, Message message,
                            bool state);
    static void NotifyObject(const ObjectHandler& handler, const Ref<GameObject>& target, Message message);
    static void NotifyPair(const ObjectPairHandler& handler, const Ref<GameObject>& target, Message message,
                           const Ref<GameObject>& other);
    static void NotifyKey(const Ref<GameObject>& target, int32_t key);

    static inline Ref<calvex::Array<Ref<calvex::String>>> s_MessageNames;
    static inline const calvex::ClassInfo* s_TextInputClass = nullptr;

    // A destroyed engine object counts as missing and equals null.
    static bool Exists(const calvex::MObject* object);
    static bool Same(const Ref<GameObject>& a, const Ref<GameObject>& b);
    static void EnsureStaticState();
    static Ref<GameObject> FallThroughOf(const Ref<UICamera>& camera);
    void ProcessPress(bool pressed, float click2, float drag2);
    void ProcessRelease(bool isMouse, float drag2);
    // Releases the records of fingers missing from this frame's touches.
    void CancelAbsentTouches(const std::vector<int32_t>& seen);
    // Releases currentTouch as cancelled: no click, no drop.
    void ProcessCancel();
    void HideTooltipIfShown();
    void UpdateSelection();
    static bool RaycastWith(const Ref<UICamera>& camera, Vector3 screenPosition);
    static bool RaycastUI3D(const OrvelEngine::Ray& ray, float distance, int32_t mask);
    static bool RaycastUI2D(const OrvelEngine::Ray& ray, int32_t mask);
    // Whether a UI-mode hit on the object counts; widget is the object's own widget, if any.
    static bool PassesWidgetFilter(const Ref<GameObject>& object, Vector3 point, Ref<UIWidget>& widget);
    static int32_t HitDepth(const Ref<GameObject>& object, const Ref<UIWidget>& widget);
    static bool PickFromHitList();
};
} // namespace WidgetKit
