/*
 * Builds controls at known screen pixels and collects what they announce as text. Placed lays an
 * element out under the overlay canvas made in SetUp, and PointerAt and Move make the event
 * records that tests pass to handlers. The announcing functions append to one static list, which
 * TakeAnnounced empties as it returns it.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include <cstdio>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

void ControlsFixture::SetUp()
{
    EventSystemFixture::SetUp();
    // The list is static and outlives a test, so entries left by the previous one are dropped
    // here.
    Announced().clear();
    m_Canvas = CanvasObject("Canvas");
    // The render mode is set on the native canvas, reached through the script object's cached
    // pointer.
    static_cast<::UI::Canvas*>(
        GetCachedPtrFromScriptingObject(m_Canvas->GetComponent<OrvelEngine::Canvas>().Get()))
        ->SetRenderMode(::UI::kScreenSpaceOverlay);
}

Ref<GameObject> ControlsFixture::Placed(const char* name, float x, float y, float w, float h,
                                        const Ref<GameObject>& parent)
{
    Ref<GameObject> object = ElementObject(name, parent.IsNull() ? m_Canvas : parent);
    AddUI<UITest::TestQuad>(object, "TestQuad", true);
    auto rect = Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(object->get_transform().Get()));
    // Both anchors sit at the parent's bottom left and the pivot is the centre, so
    // anchoredPosition runs from that corner to the element's middle. With x = 100, y = 150, w =
    // 160 and h = 30 it is (180, 165).
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{0.0f, 0.0f});
    rect->set_pivot(Vector2{0.5f, 0.5f});
    rect->set_sizeDelta(Vector2{w, h});
    rect->set_anchoredPosition(Vector2{x + w / 2.0f, y + h / 2.0f});
    return object;
}

Ref<UITest::TestQuad> ControlsFixture::QuadOf(const Ref<GameObject>& object)
{
    return object->GetComponent<UITest::TestQuad>();
}

OrvelEngine::Color ControlsFixture::Shown(const Ref<GameObject>& object)
{
    return QuadOf(object)->get_canvasRenderer()->GetColor();
}

Ref<OrvelEngine::CanvasGroup> ControlsFixture::Group(const Ref<GameObject>& object, bool interactable,
                                                     bool ignoreParents)
{
    auto group = AddEngine<OrvelEngine::CanvasGroup>(object, "CanvasGroup");
    auto* native = static_cast<::UI::CanvasGroup*>(GetCachedPtrFromScriptingObject(group.Get()));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(WriteObjectToVector(*native, bytes, 0));
    // The switches are patched in the written bytes, counted back from the end, and the object is
    // read again from them. The positions depend on the serialized layout, so the getters below
    // confirm that the right bytes were changed.
    bytes[bytes.size() - 4] = interactable ? 1 : 0;
    bytes[bytes.size() - 2] = ignoreParents ? 1 : 0;
    EXPECT_TRUE(ReadObjectFromVector(*native, bytes, 0));
    EXPECT_EQ(group->get_interactable(), interactable);
    EXPECT_EQ(group->get_ignoreParentGroups(), ignoreParents);
    return group;
}

Ref<PointerEventRecord> ControlsFixture::PointerAt(float x, float y, const Ref<GameObject>& pressed,
                                                   PointerButton button)
{
    Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
    record->position = Vector2{x, y};
    record->pressedButton = button;
    record->set_pressTarget(pressed);
    return record;
}

Ref<AxisEventRecord> ControlsFixture::Move(NavigationDirection direction)
{
    Ref<AxisEventRecord> record = calvex::New<AxisEventRecord>(m_System);
    record->moveDirection = direction;
    return record;
}

std::vector<std::string>& ControlsFixture::Announced()
{
    // Static, because the announcing functions are bound as listeners without a fixture instance.
    static std::vector<std::string> values;
    return values;
}

std::vector<std::string> ControlsFixture::TakeAnnounced()
{
    std::vector<std::string> values;
    // Swapping leaves the shared list empty, so the next call returns only what was announced
    // since.
    values.swap(Announced());
    return values;
}

void ControlsFixture::AnnounceFloat(float value)
{
    char text[32];
    // %g drops trailing zeros, so 2.0f becomes "2", but it keeps six significant digits: 1000000
    // becomes "1e+06".
    std::snprintf(text, sizeof text, "%g", value);
    Announced().push_back(text);
}

void ControlsFixture::AnnounceBool(bool value)
{
    Announced().push_back(value ? "true" : "false");
}

void ControlsFixture::AnnounceVector(Vector2 value)
{
    char text[48];
    // Four fixed decimals: (0.5, 0.25) becomes "(0.5000, 0.2500)".
    std::snprintf(text, sizeof text, "(%.4f, %.4f)", value.x, value.y);
    Announced().push_back(text);
}
