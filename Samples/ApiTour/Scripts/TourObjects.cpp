/*
 * Exercises the object API on a two-level hierarchy built in Start and logs what the calls give
 * back. Start runs in a fixed sequence: build, look up, send messages, destroy, then schedule the
 * delayed work. The markers on both objects count the messages they receive, which makes delivery
 * visible. Results that need later frames come from the Waiting coroutine and from Update, which
 * reads the counter that Count raises.
 */
#include "TourObjects.h"
#include "TourLog.h"

using calvex::Ref;
using OrvelEngine::Component;
using OrvelEngine::GameObject;
using OrvelEngine::Object;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;

namespace
{
Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}
std::string Flag(bool value)
{
    return value ? "true" : "false";
}
void Line(const std::string& name, const std::string& value)
{
    Tour::Log("objects: " + name + " = " + value);
}
} // namespace

namespace Tour
{
void TourMarker::Reflect(calvex::ClassBuilder<TourMarker>& r)
{
    r.Field("greetings", &TourMarker::greetings, calvex::FA::Public);
    // Messages reach Hello through its name as text, so this name and the ones passed to
    // BroadcastMessage and SendMessageUpwards have to stay equal.
    r.Method("Hello", &TourMarker::Hello);
}

void TourObjects::Reflect(calvex::ClassBuilder<TourObjects>& r)
{
    r.Field("frames", &TourObjects::frames, calvex::FA::Private);
    r.Field("repeats", &TourObjects::repeats, calvex::FA::Private);
    r.Method("Start", &TourObjects::Start);
    r.Method("Update", &TourObjects::Update);
    // InvokeRepeating in Start asks for this method by the same text.
    r.Method("Count", &TourObjects::Count);
    r.Method("Waiting", &TourObjects::Waiting);
}

void TourObjects::Start()
{
    Ref<GameObject> root = calvex::New<GameObject>(Text("TourRoot"));
    Ref<GameObject> child = calvex::New<GameObject>(Text("TourChild"));
    Ref<TourMarker> rootMarker = root->AddComponent<TourMarker>();
    Ref<TourMarker> childMarker = child->AddComponent<TourMarker>();
    child->get_transform()->SetParent(root->get_transform());
    root->get_transform()->set_position(Vector3{1, 2, 3});
    root->get_transform()->set_localScale(Vector3{2, 2, 2});
    // Set after parenting, so it is relative to the root. With the root at (1, 2, 3) and scaled by
    // 2, local (1, 0, 0) lies at (1 + 2 * 1, 2, 3) = (3, 2, 3) in the world.
    child->get_transform()->set_localPosition(Vector3{1, 0, 0});
    child->set_tag(Text("Player"));
    child->set_layer(5);

    Ref<GameObject> found = GameObject::Find(Text("TourRoot/TourChild"));
    Line("found by path", found ? found->get_name()->ToUtf8() : "null");
    Line("child world position", child->get_transform()->get_position().ToString()->ToUtf8());
    Line("tag and layer", child->get_tag()->ToUtf8() + " " + std::to_string(child->get_layer()));
    // The comparisons use the raw pointers, so true means the very same component and not an equal
    // one. Both objects carry a marker, and the two hierarchy searches are compared with the
    // marker on the object where they start.
    Line("marker by type, name, in children, in parent",
         Flag(child->GetComponent<TourMarker>().Get() == childMarker.Get()) + " " +
             Flag(child->get_transform()->GetComponent(Text("Tour.TourMarker")).Get() == childMarker.Get()) +
             " " + Flag(root->GetComponentInChildren<TourMarker>().Get() == rootMarker.Get()) + " " +
             Flag(child->get_transform()->GetComponentInParent<TourMarker>().Get() == childMarker.Get()));
    Line("markers below the root", std::to_string(root->GetComponentsInChildren<TourMarker>()->Length()));
    // The second form fills a list the caller supplies, where the first returns a new array.
    auto list = calvex::List<Ref<TourMarker>>::New();
    root->GetComponentsInChildren<TourMarker>(false, list);
    Line("markers in a list", std::to_string(list->Count()));

    // One message goes down from the root and one goes up from the child, so when both reach both
    // objects each marker has counted 2.
    root->get_transform()->BroadcastMessage(Text("Hello"));
    child->get_transform()->SendMessageUpwards(Text("Hello"));
    Line("greetings root, child",
         std::to_string(rootMarker->greetings) + " " + std::to_string(childMarker->greetings));

    Ref<GameObject> doomed = calvex::New<GameObject>(Text("Doomed"));
    // The id is read before the destruction so that it can be compared with the one the destroyed
    // object reports.
    const int32_t id = doomed->GetInstanceID();
    Object::DestroyImmediate(Ref<Object>(doomed.Get()));
    // The reference still points at the managed object after DestroyImmediate, which is what lets
    // the lines below call Equals and GetInstanceID on it.
    const Ref<Object> gone(doomed.Get());
    Line("destroyed == null, != null, exists, equals null, id kept",
         Flag(Object::AreEqual(gone, Ref<Object>())) + " " + Flag(Object::AreNotEqual(gone, Ref<Object>())) +
             " " + Flag(Object::Exists(gone)) + " " + Flag(gone->Equals(Ref<calvex::MObject>())) + " " +
             Flag(gone->GetInstanceID() == id));

    // The first call has no delay and the next is 1000 seconds away, so the count read at frame 3
    // shows the first call alone.
    InvokeRepeating(Text("Count"), 0.0f, 1000.0f);
    StartCoroutine(Waiting());
}

calvex::Enumerator TourObjects::Waiting()
{
    // Even a wait of zero seconds yields, so the line below is logged when the coroutine is
    // resumed.
    co_yield calvex::New<OrvelEngine::WaitForSeconds>(0.0f);
    Line("coroutine", "resumed");
}

void TourObjects::Update()
{
    // Incremented before the test, so counting from zero the line is logged in the third update
    // and not again.
    if (++frames == 3)
        Line("repeats by frame 3", std::to_string(repeats));
}
} // namespace Tour
