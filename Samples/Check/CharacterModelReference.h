#pragma once

#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// A character model evaluated from its description in plain double precision, without the character
// library: parameters set by name (clamped to their range), part opacities, the per-frame update (keyed
// blending, deformers placed parents first, meshes warped into model space, draw order) and the draw pass
// as the list of meshes handed to the renderer. It keeps what the library keeps between frames (the
// values of a drawable outside its keys, a grid's placed lattice while its parent is unusable), so a
// sequence of frames gives what the library gives, and keeps a failure (an index outside the keyed data or
// the lattice, more than six blending axes) inside its deformer or drawable. Key search and integer draw
// orders are worked in single precision, as the file's values are, so that orders and ids agree exactly.
// The checks compare its lines with orvel-model eval and the CharacterModel sample's log.
namespace CharacterModelReference
{
struct DrawCall
{
    std::string drawable;
    int32_t texture = 0;
    double opacity = 0;
    int32_t blend = 0;
    int32_t indexCount = 0;
    std::vector<double> points; // x, y pairs in model space
};

// One drawable's values after the last update: its points in model space (the blended ones on the
// canvas), draw order, blended opacity and whether it would be drawn.
struct DrawableValues
{
    std::vector<double> points;
    int32_t order = 0;
    double opacity = 0;
    bool available = false;
};

class ReferenceModel
{
public:
    explicit ReferenceModel(const PuppetWriter::PuppetData& data);

    // An unknown name is added at 0 with the range +-1,000,000, as the library adds it.
    void SetParameter(const std::string& id, float value);
    // Unclamped; an unknown part changes nothing.
    void SetPartOpacity(const std::string& id, float opacity);
    void Update();
    // The meshes drawn, in draw order; nothing before the first update.
    std::vector<DrawCall> Draw() const;
    // -1 for an unknown identifier.
    int32_t DrawableIndex(const std::string& id) const;
    DrawableValues Drawable(int32_t index) const;

private:
    struct Parameter
    {
        std::string id;
        float value = 0;
        float minimum = 0;
        float maximum = 0;
    };
    struct Blend; // the corners and weights of one keyed evaluation
    struct Frame
    {
        double originX = 0, originY = 0, scaleX = 1, scaleY = 1, angle = 0;
        bool reflectX = false, reflectY = false;
    };
    struct DeformerState
    {
        const PuppetWriter::Deformer* record = nullptr;
        int32_t parent = -1; // index into m_Deformers, -1 on the canvas
        bool outside = false;
        bool available = true;
        double totalScale = 1;
        double opacity = 1;
        double totalOpacity = 1;
        Frame local;
        Frame placed;
        std::vector<double> grid;       // the blended lattice
        std::vector<double> placedGrid; // in the parent's space, kept while the parent is unusable
    };
    struct DrawableState
    {
        const PuppetWriter::MeshDrawable* record = nullptr;
        int32_t part = 0;
        int32_t deformer = -1;
        int32_t order = 0;
        double opacity = 0;
        bool outside = false;
        bool available = true;
        bool ordered = false; // in this frame's draw order
        double deformerOpacity = 1;
        std::vector<double> points;
        std::vector<double> transformed;
    };

    Blend Locate(const PuppetWriter::KeyGrid& keys, bool& outside);
    float Value(const std::string& id);
    void UpdateDeformer(DeformerState& state);
    void PlaceAffine(DeformerState& state);
    void PlaceGrid(DeformerState& state);
    void Transform(const DeformerState& state, std::vector<double>& points) const;
    void UpdateDrawable(DrawableState& state);

    int32_t m_Version = 11;
    std::vector<Parameter> m_Parameters;
    std::vector<std::string> m_PartIds;
    std::vector<double> m_PartOpacities;
    std::vector<DeformerState> m_Deformers; // parents first
    std::vector<DrawableState> m_Drawables;
    // The direction the last placement found: kept when a parent maps every probe onto one point.
    double m_LastDirectionX = 0;
    double m_LastDirectionY = 0;
    bool m_Updated = false;
};

// The lines orvel-model eval prints for a draw pass: "BeginDraw", then per mesh "SetDrawable ID" and
// "DrawTexture texture T opacity O blend B indices N points X Y ..." (values to 6 significant digits),
// then "EndDraw"; nothing for a model never updated.
std::vector<std::string> EvalLines(const std::vector<DrawCall>& calls, bool updated);

// Whether two lines agree: the same words, numbers within 1e-4 relative or 1e-3 absolute.
bool LinesAgree(const std::string& expected, const std::string& actual);
} // namespace CharacterModelReference
