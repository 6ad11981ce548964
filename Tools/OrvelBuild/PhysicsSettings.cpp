#include "Tools/OrvelBuild/PhysicsSettings.h"

#include "Tools/OrvelBuild/Manifest.h"

#include <string>

void CheckPhysicsSettings(const toml::table& physics, const char* name)
{
    const toml::node* matrix = Find(physics, "m_LayerCollisionMatrix");
    if (matrix == nullptr || !matrix->is_array())
        return; // a value of another kind is refused by the field encoder
    const size_t count = matrix->as_array()->size();
    if (count != 32)
        FailAt(*matrix, Joined(name, "m_LayerCollisionMatrix"),
               "32 entries expected (one per layer), " + std::to_string(count) + " given");
}
