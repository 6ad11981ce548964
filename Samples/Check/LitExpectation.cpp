#include "Samples/Check/LitExpectation.h"

#include "Runtime/Lighting/LightShaderParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace
{
constexpr int32_t kAttenuationTexels = 1024;
constexpr int32_t kFormatR16 = 9;
constexpr double kEdgeMargin = 2.0;

LitVector operator+(const LitVector& a, const LitVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
LitVector operator-(const LitVector& a, const LitVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
LitVector operator*(const LitVector& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const LitVector& a, const LitVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
LitVector Normalized(const LitVector& v)
{
    return v * (1.0 / std::sqrt(Dot(v, v)));
}
LitRotation Inverse(const LitRotation& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

struct Rgb
{
    double c[3] = {};
};

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// The standard sRGB curve, in double: colours are given encoded, and in
// linear colour space they are decoded before lighting and encoded on write.
double SrgbToLinear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// A colour as given, in the space the frame is lit in.
double Lit(const LitScene& scene, double given)
{
    return scene.colorSpace == 1 ? SrgbToLinear(given) : given;
}

Rgb LitRgb(const LitScene& scene, const LitColor& given)
{
    return {{Lit(scene, given.r), Lit(scene, given.g), Lit(scene, given.b)}};
}

Rgb Times(const Rgb& albedo, const Rgb& light)
{
    return {{albedo.c[0] * light.c[0], albedo.c[1] * light.c[1], albedo.c[2] * light.c[2]}};
}

// One pass blended into the 8-bit target: source factor alpha, destination
// factor 1 - alpha (base) or 1 (additive); clamped, rounded to the nearest
// step. In linear colour space the target is decoded before blending and the
// result encoded, as an sRGB target does.
void Blend(const LitScene& scene, double target[3], const Rgb& source, double alpha, bool additive)
{
    const double a = Clamp01(alpha);
    for (int i = 0; i < 3; ++i)
    {
        const double destination = Lit(scene, target[i] / 255.0);
        const double out = Clamp01(Clamp01(source.c[i]) * a + destination * (additive ? 1.0 : 1.0 - a));
        target[i] = std::round((scene.colorSpace == 1 ? LinearToSrgb(out) : out) * 255.0);
    }
}

// Flat ambient (mode 3) lights every normal alike with the sky colour times
// the intensity, in the frame's colour space.
Rgb Ambient(const LitScene& scene)
{
    const LitColor& sky = scene.ambientSky;
    const double intensity = scene.ambientIntensity;
    return {{Lit(scene, sky.r * intensity), Lit(scene, sky.g * intensity), Lit(scene, sky.b * intensity)}};
}

// The attenuation texture sampled bilinearly, clamped, at u = squared light-space distance.
double SampleAttenuation(double u, int32_t format)
{
    const double s = u * kAttenuationTexels - 0.5;
    const double first = std::floor(s);
    const double f = s - first;
    const auto texel = [&](double i)
    { return AttenuationTexel(int32_t(std::clamp(i, 0.0, double(kAttenuationTexels - 1))), format); };
    return texel(first) * (1 - f) + texel(first + 1) * f;
}

bool Lights(const LitLight& light, const LitQuad& quad)
{
    return (light.cullingMask & (1u << uint32_t(quad.layer))) != 0;
}

// The brightest directional light reaching the quad (not one of render mode 2).
const LitLight* MainLight(const LitScene& scene, const LitQuad& quad)
{
    const LitLight* main = nullptr;
    double best = -1;
    for (const LitLight& light : scene.lights)
    {
        const double brightness = 0.3 * light.color.r + 0.59 * light.color.g + 0.11 * light.color.b;
        if (light.type == 1 && light.renderMode != 2 && Lights(light, quad) && brightness > best)
        {
            main = &light;
            best = brightness;
        }
    }
    return main;
}

LitVector QuadNormal(const LitQuad& quad)
{
    return Normalized(quad.rotation.Rotate({0, 0, -quad.scale.z}));
}

// What one hit of a quad shows before lighting: its colour times the texel
// (point sampled) at the hit, in the frame's colour space.
struct Surface
{
    Rgb albedo;
    double localX = 0, localY = 0; // on the unit quad, -0.5 .. 0.5
};

Rgb BasePass(const LitScene& scene, const LitQuad& quad, const Surface& surface, const LitLight* main)
{
    const LitVector n = QuadNormal(quad);
    Rgb light = Ambient(scene);
    if (main != nullptr)
    {
        const double diffuse = std::max(0.0, Dot(n, main->forward * -1.0));
        const Rgb color = LitRgb(scene, main->color);
        for (int i = 0; i < 3; ++i)
            light.c[i] += color.c[i] * diffuse;
    }
    return Times(surface.albedo, light);
}

Rgb AddPass(const LitScene& scene, const LitQuad& quad, const Surface& surface, const LitLight& light,
            const LitVector& at, int32_t format)
{
    const LitVector n = QuadNormal(quad);
    double factor = 0;
    if (light.type == 1)
        factor = std::max(0.0, Dot(n, light.forward * -1.0));
    else
    {
        // "_LightMatrix0": Scale(1 / range) x world-to-light (rotation and translation).
        const LitVector lightSpace =
            Inverse(light.rotation).Rotate(at - light.position) * (1.0 / light.range);
        const double falloff = SampleAttenuation(Dot(lightSpace, lightSpace), format);
        factor = std::max(0.0, Dot(n, Normalized(light.position - at))) * falloff;
    }
    const Rgb color = LitRgb(scene, light.color);
    return Times(surface.albedo, {{color.c[0] * factor, color.c[1] * factor, color.c[2] * factor}});
}

// Vertex lighting at a point of the quad: the ambient and every light
// reaching it (at most four), point lights falling off as 1 / (1 + 25 d^2 / range^2).
Rgb VertexLight(const LitScene& scene, const LitQuad& quad, const LitVector& at)
{
    const LitVector n = QuadNormal(quad);
    Rgb light = Ambient(scene);
    int32_t count = 0;
    for (const LitLight& source : scene.lights)
    {
        if (!Lights(source, quad) || ++count > 4)
            continue;
        double factor = std::max(0.0, Dot(n, source.forward * -1.0));
        if (source.type == 2)
        {
            const LitVector towards = source.position - at;
            const double range = double(float(source.range));
            factor = std::max(0.0, Dot(n, Normalized(towards))) /
                     (1.0 + double(25.0f / float(range * range)) * Dot(towards, towards));
        }
        const Rgb color = LitRgb(scene, source.color);
        for (int i = 0; i < 3; ++i)
            light.c[i] += color.c[i] * factor;
    }
    return light;
}

LitVector QuadCorner(const LitQuad& quad, double x, double y)
{
    return quad.position + quad.rotation.Rotate({x * quad.scale.x, y * quad.scale.y, 0});
}

// The vertex-lit pass: lit at the four corners, interpolated over the quad's
// two triangles (corners 0, 1, 2 and 0, 2, 3, split along y = x), times the
// surface.
Rgb VertexPass(const LitScene& scene, const LitQuad& quad, const Surface& surface)
{
    const double corners[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    Rgb lit[4];
    for (int i = 0; i < 4; ++i)
        lit[i] = VertexLight(scene, quad, QuadCorner(quad, corners[i][0], corners[i][1]));
    const double s = surface.localX + 0.5, t = surface.localY + 0.5;
    const bool lower = s >= t;
    const Rgb& third = lower ? lit[1] : lit[3];
    const double w0 = 1 - (lower ? s : t), w2 = lower ? t : s, w1 = 1 - w0 - w2;
    Rgb light;
    for (int i = 0; i < 3; ++i)
        light.c[i] = lit[0].c[i] * w0 + third.c[i] * w1 + lit[2].c[i] * w2;
    return Times(surface.albedo, light);
}

struct Hit
{
    const LitQuad* quad = nullptr;
    double depth = 0; // along the view axis
    LitVector at;
    double localX = 0, localY = 0; // on the unit quad, -0.5 .. 0.5
};

LitVector CameraRay(const LitScene& scene, const LitFrame& frame, double px, double py)
{
    const double tanHalf = std::tan(scene.camera.fieldOfView * std::numbers::pi / 360.0);
    const double aspect = double(frame.width) / double(frame.height);
    const double ndcX = 2.0 * px / frame.width - 1.0;
    const double ndcY = 1.0 - 2.0 * py / frame.height;
    return scene.camera.rotation.Rotate({ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0});
}

std::optional<Hit> Intersect(const LitScene& scene, const LitQuad& quad, const LitVector& ray)
{
    const LitVector axisX = quad.rotation.Rotate({1, 0, 0});
    const LitVector axisY = quad.rotation.Rotate({0, 1, 0});
    const LitVector axisZ = quad.rotation.Rotate({0, 0, 1});
    const double facing = Dot(ray, axisZ);
    if (std::fabs(facing) < 1e-12)
        return std::nullopt;
    const double t = Dot(quad.position - scene.camera.position, axisZ) / facing;
    if (t < scene.camera.nearClip || t > scene.camera.farClip)
        return std::nullopt;
    const LitVector at = scene.camera.position + ray * t;
    const LitVector local = at - quad.position;
    const double x = Dot(local, axisX) / quad.scale.x, y = Dot(local, axisY) / quad.scale.y;
    if (std::fabs(x) > 0.5 || std::fabs(y) > 0.5)
        return std::nullopt;
    return Hit{&quad, t, at, x, y};
}

bool Transparent(const LitQuad& quad)
{
    return quad.queue > 2500;
}

struct ScreenPoint
{
    double x = 0, y = 0;
    bool inFront = false;
};

ScreenPoint Project(const LitScene& scene, const LitFrame& frame, const LitVector& world)
{
    const LitVector view = Inverse(scene.camera.rotation).Rotate(world - scene.camera.position);
    if (view.z <= 0)
        return {};
    const double tanHalf = std::tan(scene.camera.fieldOfView * std::numbers::pi / 360.0);
    const double aspect = double(frame.width) / double(frame.height);
    return {(view.x / (view.z * tanHalf * aspect) + 1.0) * 0.5 * frame.width,
            (1.0 - view.y / (view.z * tanHalf)) * 0.5 * frame.height, true};
}

double SegmentDistance(double px, double py, const ScreenPoint& a, const ScreenPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// False when the pixel centre lies within the margin of a quad's outline
// (or a quad reaches behind the camera, so its outline cannot be drawn).
bool ClearOfEdges(const LitScene& scene, const LitFrame& frame, double px, double py)
{
    for (const LitQuad& quad : scene.quads)
    {
        // The outline, then the lines between texels, which point sampling draws as edges too.
        std::vector<std::array<double, 4>> segments = {
            {-0.5, -0.5, 0.5, -0.5}, {0.5, -0.5, 0.5, 0.5}, {0.5, 0.5, -0.5, 0.5}, {-0.5, 0.5, -0.5, -0.5}};
        if (quad.texture != nullptr)
        {
            for (uint32_t i = 1; i < quad.texture->width; ++i)
                segments.push_back({double(i) / quad.texture->width - 0.5, -0.5,
                                    double(i) / quad.texture->width - 0.5, 0.5});
            for (uint32_t j = 1; j < quad.texture->height; ++j)
                segments.push_back({-0.5, 0.5 - double(j) / quad.texture->height, 0.5,
                                    0.5 - double(j) / quad.texture->height});
        }
        for (const auto& [ax, ay, bx, by] : segments)
        {
            const ScreenPoint a = Project(scene, frame, QuadCorner(quad, ax, ay));
            const ScreenPoint b = Project(scene, frame, QuadCorner(quad, bx, by));
            if (!a.inFront || !b.inFront || SegmentDistance(px, py, a, b) < kEdgeMargin)
                return false;
        }
    }
    return true;
}

// The quad's colour times the texel its hit shows, in the frame's colour space.
Surface SurfaceAt(const LitScene& scene, const Hit& hit)
{
    const LitQuad& quad = *hit.quad;
    Surface surface{LitRgb(scene, quad.albedo), hit.localX, hit.localY};
    if (quad.texture == nullptr)
        return surface;
    const RgbImage& image = *quad.texture;
    const auto column = uint32_t(std::clamp((hit.localX + 0.5) * image.width, 0.0, image.width - 1.0));
    const auto row = uint32_t(std::clamp((0.5 - hit.localY) * image.height, 0.0, image.height - 1.0));
    const uint8_t* texel = image.At(column, row);
    surface.albedo =
        Times(surface.albedo, LitRgb(scene, {texel[0] / 255.0, texel[1] / 255.0, texel[2] / 255.0}));
    return surface;
}

// The alpha the quad's passes blend by: only the Lit sample's shader blends.
double BlendAlpha(const LitQuad& quad)
{
    return quad.alphaBlended ? quad.albedo.a : 1.0;
}

// The quad's passes into the target: unlit, or per vertex, or per pixel (the
// base pass, then one per other light); answers how many.
int32_t DrawQuad(const LitScene& scene, const LitFrame& frame, const Hit& hit, double target[3])
{
    const LitQuad& quad = *hit.quad;
    const Surface surface = SurfaceAt(scene, hit);
    const double alpha = BlendAlpha(quad);
    if (quad.shading == LitShading::kUnlit)
    {
        Blend(scene, target, surface.albedo, alpha, false);
        return 1;
    }
    if (quad.shading == LitShading::kPerVertex || scene.camera.renderingPath == 0)
    {
        Blend(scene, target, VertexPass(scene, quad, surface), alpha, false);
        return 1;
    }
    const LitLight* main = MainLight(scene, quad);
    Blend(scene, target, BasePass(scene, quad, surface, main), alpha, false);
    int32_t passes = 1;
    for (const LitLight& light : scene.lights)
        if (&light != main && Lights(light, quad))
        {
            Blend(scene, target, AddPass(scene, quad, surface, light, hit.at, frame.attenuationFormat), alpha,
                  true);
            ++passes;
        }
    return passes;
}

double SquaredDistanceFromCamera(const LitScene& scene, const LitQuad& quad)
{
    const LitVector d = quad.position - scene.camera.position;
    return Dot(d, d);
}
} // namespace

double AttenuationTexel(int32_t index, int32_t format)
{
    // Stored as the built-in texture stores it: the ramp at index / width, rounded to the format.
    const float value = AttenuationRampValue(float(index) / float(kAttenuationTexels));
    if (format == kFormatR16)
        return double(uint16_t(value * 65535.0f + 0.5f)) / 65535.0;
    return double(uint8_t(value * 255.0f + 0.5f)) / 255.0;
}

LitPixel ExpectedLitPixel(const LitScene& scene, const LitFrame& frame, int32_t x, int32_t y)
{
    const LitVector ray = CameraRay(scene, frame, x + 0.5, y + 0.5);
    std::optional<Hit> opaque;
    std::vector<Hit> transparent;
    for (const LitQuad& quad : scene.quads)
    {
        const std::optional<Hit> hit = Intersect(scene, quad, ray);
        if (!hit)
            continue;
        if (Transparent(quad))
            transparent.push_back(*hit);
        else if (!opaque || hit->depth < opaque->depth)
            opaque = hit;
    }
    LitPixel pixel;
    pixel.x = x;
    pixel.y = y;
    const LitColor& background = scene.camera.background;
    double target[3] = {std::round(Clamp01(background.r) * 255), std::round(Clamp01(background.g) * 255),
                        std::round(Clamp01(background.b) * 255)};
    pixel.what = "background";
    if (opaque)
    {
        pixel.passes += DrawQuad(scene, frame, *opaque, target);
        pixel.translucent = BlendAlpha(*opaque->quad) < 1.0;
        pixel.textured = opaque->quad->texture != nullptr;
        pixel.what = opaque->quad->name;
    }
    // Far to near by the squared distance of the quad's centre, as the transparent list sorts.
    std::sort(
        transparent.begin(), transparent.end(),
        [&](const Hit& a, const Hit& b)
        { return SquaredDistanceFromCamera(scene, *a.quad) > SquaredDistanceFromCamera(scene, *b.quad); });
    for (const Hit& hit : transparent)
        if (!opaque || hit.depth <= opaque->depth)
        {
            pixel.passes += DrawQuad(scene, frame, hit, target);
            pixel.translucent = pixel.translucent || BlendAlpha(*hit.quad) < 1.0;
            pixel.what = hit.quad->name + " over " + pixel.what;
        }
    for (int i = 0; i < 3; ++i)
        pixel.rgb[i] = uint8_t(target[i]);
    return pixel;
}

std::vector<LitPixel> ChooseLitPixels(const LitScene& scene, const LitFrame& frame, int32_t step)
{
    std::vector<LitPixel> pixels;
    const int32_t margin = int32_t(kEdgeMargin);
    for (int32_t y = margin; y < frame.height - margin; y += step)
        for (int32_t x = margin; x < frame.width - margin; x += step)
            if (ClearOfEdges(scene, frame, x + 0.5, y + 0.5))
                pixels.push_back(ExpectedLitPixel(scene, frame, x, y));
    return pixels;
}
