#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Shaders/Material.h"

#include <cstdint>

class Texture;

// The GUI element (class 131, "GUITexture") that draws a texture flat on the
// screen: placed by its transform in viewport units, adjusted by a pixel
// inset, cut into nine cells by four pixel borders so the corners keep their
// size. Draws with the built-in "Internal-GUITexture.shader". Main thread.
class GUITexture : public GUIElement
{
public:
    static constexpr int32_t kClassID = 131;

    GUITexture(int32_t label, CreationMode mode) : GUIElement(label, mode) {}
    ~GUITexture() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void Reset() override;
    void AfterLoad(int32_t mode) override;

    void Draw(const Rectf& cameraRect) override;
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    void SetPixelInset(const Rectf& inset) { m_PixelInset = inset; }
    const Rectf& GetPixelInset() const { return m_PixelInset; }
    void SetBorders(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // The texture's uv scale as last built.
    Vector2f GetMainTexScale() const { return m_MainTexScale; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void BuildPropertySheet();
    void DrawBorderMesh(const Rectf& screenRect);

    PPtr<Texture> m_Texture;
    ColorRGBAf m_Color{0.5f, 0.5f, 0.5f, 0.5f};
    Rectf m_PixelInset{0, 0, 0, 0};
    int32_t m_LeftBorder = 0, m_RightBorder = 0, m_TopBorder = 0, m_BottomBorder = 0;
    Vector2f m_MainTexScale{1, 1};
    int32_t m_CachedWidth = -1, m_CachedHeight = -1, m_CachedMipLimit = -1;
};

template <typename TransferFunction> void GUITexture::Transfer(TransferFunction& transfer)
{
    GUIElement::Transfer(transfer);
    transfer.Transfer(m_Texture, "m_Texture", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_LeftBorder, "m_LeftBorder");
    transfer.Transfer(m_RightBorder, "m_RightBorder");
    transfer.Transfer(m_TopBorder, "m_TopBorder");
    transfer.Transfer(m_BottomBorder, "m_BottomBorder");
}

// The uv scale of a texture drawn by the GUI: for a 2D texture of a size that
// is not a power of two, its data size over its rendering size (at the
// global mip limit when it has mip maps); otherwise (1, 1).
Vector2f GUITextureMainTexScale(const Texture& texture);

// Draws texture over a GUI-space rectangle (y down) with the uv rectangle, the
// pixel borders and the colour, through the material or the GUI texture
// material. Logs "DrawGUITexture: texture is null" without a texture.
void DrawGUITexture(const Rectf& rect, Texture* texture, const Rectf& uv, int32_t left, int32_t right,
                    int32_t top, int32_t bottom, ColorRGBA32 color, Orvel::Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, int32_t left, int32_t right, int32_t top,
                    int32_t bottom, ColorRGBA32 color, Orvel::Material* material);
void DrawGUITexture(const Rectf& rect, Texture* texture, ColorRGBA32 color, Orvel::Material* material);
// The material DrawGUITexture and GUI textures draw with unless given one;
// null when the built-in shader is missing. Tests may install their own.
Orvel::Material* GetGUITextureMaterial();
void SetGUITextureMaterial(Orvel::Material* material);

// Class 131 (after GUIElement); its clean-up forgets the GUI texture material.
void RegisterClass_GUITexture();
void CleanupGUITextureClass();
