#pragma once

#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace CharacterModelSample
{
// Draws the sample's character on the plane its game object shows: loads the
// model file from its text asset (model, a resource path) and gives it the
// textures (textures: resource paths by texture number). Each frame (counted
// from 1 at its first update) the table's rows of that frame set their
// parameter to their value (frames, parameters and values are the table's
// columns). When the object is rendered it sets the draw matrix W x S x R x M
// (W the object's local-to-world matrix; S a scale by 1 over the canvas's
// longer side, the plane mesh being a unit square about its origin; R a half
// turn about x, since the canvas's y runs down; M the move of the canvas's
// centre to the origin), then updates the model, which draws its masks, and
// draws it into the camera's target. orvel-sample-check
// --character-model-pixels works its frames out from the description.
class ModelViewer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ModelViewer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> model;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> textures;
    calvex::Ref<calvex::Array<int32_t>> frames;
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> parameters;
    calvex::Ref<calvex::Array<float>> values;

    void Start();
    void Update();
    void OnRenderObject();

private:
    OrvelEngine::Matrix4x4 DrawMatrix();

    calvex::Ref<Puppet::EnginePuppetModel> m_Model;
    int32_t m_Frame;
};
} // namespace CharacterModelSample
