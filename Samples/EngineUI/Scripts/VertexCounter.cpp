/*
 * Reads the vertex and index counts off the helper each time a mesh is modified and logs them
 * under the object's name, leaving the geometry as it found it.
 */
#include "VertexCounter.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Debug.h"

namespace UISample
{
void VertexCounter::Reflect(calvex::ClassBuilder<VertexCounter>& r)
{
    r.Method(".ctor", &VertexCounter::Ctor);
}

void VertexCounter::ModifyMesh(calvex::Ref<OrvelEngine::UI::VertexHelper> vh)
{
    const std::string text =
        Format("%s %d vertices %d indices", get_gameObject()->get_name()->ToUtf8().c_str(), vh->vertexCount(),
               vh->indexCount());
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()));
}
} // namespace UISample
