#include "Samples/Check/LitExpectation.h"

#include "Runtime/Graphics/ColorSpace.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <algorithm>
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

Rgb Times(const LitColor& albedo, const Rgb& light)
{
    return {{albedo.r * light.c[0], albedo.g * light.c[1], albedo.b * light.c[2]}};
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// One pass blended into the 8-bit target: source factor alpha, destination
// factor 1 - alpha (base) or 1 (additive); clamped, rounded to the nearest step.
void Blend(double target[3], const Rgb& source, double alpha, bool additive)
{
    const double a = Clamp01(alpha);
    for (int i = 0; i < 3; ++i)
    {
        const double out = Clamp01(source.c[i]) * a + target[i] / 255.0 * (additive ? 1.0 : 1.0 - a);
        target[i] = std::round(Clamp01(out) * 255.0);
    }
}

// The ambient probe of flat ambient (mode 3), built as the render settings
// build it, evaluated for normal n as the shader evaluates its seven vectors.
Rgb Ambient(const LitScene& scene, const LitVector& n)
{
    const auto linear = [&](double v)
    { return GammaToLinearSpace(float(v) * float(scene.ambientIntensity)); };
    const LitColor& sky = scene.ambientSky;
    const ColorRGBAf flat(linear(sky.r), linear(sky.g), linear(sky.b), 1.0f);
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    probe.AddAmbient(flat);
    probe.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(0, 0, 0, 0));
    probe.AddDirectionalLight(Vector3f(0, -1, 0), ColorRGBAf(0, 0, 0, 0));
    Rgb out;
    const double q = n.x * n.x - n.y * n.y;
    for (int k = 0; k < 3; ++k)
    {
        const auto c = [&](int i) { return double(probe.Get(k, i)); };
        // (c3, c1, c2, c0 - c6) . (n, 1) + (c4, c5, 3 c6, c7) . (xy, yz, zz, zx) + c8 (x^2 - y^2)
        out.c[k] = c(3) * n.x + c(1) * n.y + c(2) * n.z + (c(0) - c(6)) + c(4) * n.x * n.y +
                   c(5) * n.y * n.z + 3 * c(6) * n.z * n.z + c(7) * n.z * n.x + c(8) * q;
    }
    return out;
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

Rgb BasePass(const LitScene& scene, const LitQuad& quad, const LitLight* main)
{
    const LitVector n = QuadNormal(quad);
    Rgb light = Ambient(scene, n);
    if (main != nullptr)
    {
        const double diffuse = std::max(0.0, Dot(n, main->forward * -1.0));
        light.c[0] += main->color.r * diffuse;
        light.c[1] += main->color.g * diffuse;
        light.c[2] += main->color.b * diffuse;
    }
    return Times(quad.albedo, light);
}

Rgb AddPass(const LitQuad& quad, const LitLight& light, const LitVector& at, int32_t format)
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
    return Times(quad.albedo, {{light.color.r * factor, light.color.g * factor, light.color.b * factor}});
}

struct Hit
{
    const LitQuad* quad = nullptr;
    double depth = 0; // along the view axis
    LitVector at;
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
    if (std::fabs(Dot(local, axisX)) > 0.5 * std::fabs(quad.scale.x) ||
        std::fabs(Dot(local, axisY)) > 0.5 * std::fabs(quad.scale.y))
        return std::nullopt;
    return Hit{&quad, t, at};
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
        ScreenPoint corners[4];
        const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
        {
            const LitVector local{signs[i][0] * 0.5 * quad.scale.x, signs[i][1] * 0.5 * quad.scale.y, 0};
            corners[i] = Project(scene, frame, quad.position + quad.rotation.Rotate(local));
            if (!corners[i].inFront)
                return false;
        }
        for (int i = 0; i < 4; ++i)
            if (SegmentDistance(px, py, corners[i], corners[(i + 1) % 4]) < kEdgeMargin)
                return false;
    }
    return true;
}

// Both passes of one quad (base, then one per other light) into the target.
int32_t DrawQuad(const LitScene& scene, const LitFrame& frame, const Hit& hit, double target[3])
{
    const LitQuad& quad = *hit.quad;
    const LitLight* main = MainLight(scene, quad);
    Blend(target, BasePass(scene, quad, main), quad.albedo.a, false);
    int32_t passes = 1;
    for (const LitLight& light : scene.lights)
        if (&light != main && Lights(light, quad))
        {
            Blend(target, AddPass(quad, light, hit.at, frame.attenuationFormat), quad.albedo.a, true);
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
        pixel.translucent = opaque->quad->albedo.a < 1.0;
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
            pixel.translucent = pixel.translucent || hit.quad->albedo.a < 1.0;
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
