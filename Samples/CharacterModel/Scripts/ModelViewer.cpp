/*
 * Shows a character model in the scene and changes its parameters from a table of frames. Start
 * loads the model and its textures, Update applies the rows of the current frame, and
 * OnRenderObject places, evaluates and draws the model. They share m_Model, which stays null when
 * loading fails and so turns the later steps off, and m_Frame, which tells rendering whether an
 * update has run yet.
 */
#include "ModelViewer.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Loading/Resources.h"
#include "Scripts/EngineAPI/Loading/TextAsset.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <algorithm>
#include <string>

using calvex::Array;
using calvex::Ref;

namespace CharacterModelSample
{
namespace
{
void LogError(const std::string& text)
{
    OrvelEngine::Debug::LogError(Ref<calvex::MObject>(calvex::NewString("viewer: " + text)));
}

template <typename T> uint32_t Count(const Ref<Array<T>>& array)
{
    return array.IsNull() ? 0 : array->Length();
}
} // namespace

void ModelViewer::Start()
{
    Ref<OrvelEngine::TextAsset> asset = OrvelEngine::Resources::Load<OrvelEngine::TextAsset>(model);
    if (asset.IsNull())
    {
        LogError("no model file at " + (model.IsNull() ? std::string() : model->ToUtf8()));
        return;
    }
    m_Model = Puppet::EnginePuppetModel::Load(asset->get_bytes(), Puppet::EnginePuppetModel::kImmediate);
    if (m_Model.IsNull() || m_Model->data.IsNull())
    {
        LogError("the model file loads no model");
        // A model without data is dropped, so the null tests in Update and OnRenderObject cover
        // this failure too.
        m_Model = nullptr;
        return;
    }
    for (uint32_t i = 0; i < Count(textures); ++i)
    {
        Ref<OrvelEngine::Texture2D> texture =
            OrvelEngine::Resources::Load<OrvelEngine::Texture2D>((*textures)[i]);
        // A missing texture is logged and its slot left unset. The slot number is the position in
        // the list, so the other textures keep their places.
        if (texture.IsNull())
            LogError("no texture at " + (*textures)[i]->ToUtf8());
        else
            m_Model->SetTexture(int32_t(i), texture);
    }
}

void ModelViewer::Update()
{
    if (m_Model.IsNull())
        return;
    ++m_Frame;
    // The shortest column sets the number of rows: lengths 3, 3 and 2 give two, so no column is
    // read past its end.
    const uint32_t rows = std::min({Count(frames), Count(parameters), Count(values)});
    for (uint32_t i = 0; i < rows; ++i)
        if ((*frames)[i] == m_Frame)
            m_Model->SetParamFloat((*parameters)[i], (*values)[i]);
}

// Maps canvas units into the object's space and then the world; the model must be loaded. The
// matrices apply from right to left: centre the canvas, turn it half way round the x axis, which
// flips y, scale the longer side to 1, then apply the transform. On a 400 x 800 canvas the point
// (0, 0) becomes (-200, -400), then (-200, 400), then (-0.25, 0.5).
OrvelEngine::Matrix4x4 ModelViewer::DrawMatrix()
{
    const float width = m_Model->get_CanvasWidth(), height = m_Model->get_CanvasHeight();
    const float scale = 1.0f / std::max(width, height);
    const OrvelEngine::Vector3 none{0, 0, 0}, one{1, 1, 1};
    const OrvelEngine::Quaternion still{0, 0, 0, 1};
    const OrvelEngine::Matrix4x4 s = OrvelEngine::Matrix4x4::FromTRS(none, still, {scale, scale, 1});
    // The components are x, y, z, w, so x = 1 with w = 0 is a rotation of 180 degrees about the x
    // axis.
    const OrvelEngine::Matrix4x4 r = OrvelEngine::Matrix4x4::FromTRS(none, {1, 0, 0, 0}, one);
    const OrvelEngine::Matrix4x4 m =
        OrvelEngine::Matrix4x4::FromTRS({-width / 2, -height / 2, 0}, still, one);
    const OrvelEngine::Matrix4x4 w = get_transform()->get_localToWorldMatrix();
    using OrvelEngine::Matrix4x4;
    return Matrix4x4::Multiply(w, Matrix4x4::Multiply(s, Matrix4x4::Multiply(r, m)));
}

void ModelViewer::OnRenderObject()
{
    // The first render may come before the first update has set the frame's parameters.
    if (m_Model.IsNull() || m_Frame == 0)
        return;
    // The matrix is read afresh at each render, so the drawing follows the object as it moves. The
    // model is updated before it is drawn so that the parameters set in Update take effect.
    m_Model->SetMatrix(DrawMatrix());
    m_Model->Update();
    m_Model->Draw();
}

void ModelViewer::Reflect(calvex::ClassBuilder<ModelViewer>& r)
{
    r.Field("model", &ModelViewer::model, calvex::FA::Public);
    r.Field("textures", &ModelViewer::textures, calvex::FA::Public);
    r.Field("frames", &ModelViewer::frames, calvex::FA::Public);
    r.Field("parameters", &ModelViewer::parameters, calvex::FA::Public);
    r.Field("values", &ModelViewer::values, calvex::FA::Public);
    r.Field("m_Model", &ModelViewer::m_Model, calvex::FA::Private);
    r.Field("m_Frame", &ModelViewer::m_Frame, calvex::FA::Private);
    r.Method("Start", &ModelViewer::Start);
    r.Method("Update", &ModelViewer::Update);
    r.Method("OnRenderObject", &ModelViewer::OnRenderObject);
}
} // namespace CharacterModelSample
