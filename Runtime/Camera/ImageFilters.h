#pragma once

#include <vector>

class RenderTexture;
namespace Orvel
{
class Component;
}

// Draws source into destination (null: the back buffer) for the filter's component.
using ImageFilterFunction = void (*)(Orvel::Component* component, RenderTexture* source,
                                     RenderTexture* destination);

// A camera's post-processing step: the component that owns it (its identity
// for ordering and removal) and the function that runs it.
struct ImageFilter
{
    Orvel::Component* component = nullptr;
    ImageFilterFunction render = nullptr;
    // Takes high-dynamic-range input to low-dynamic-range output.
    bool transformsToLDR = false;
    // Runs right after the opaque queues instead of at the end of the camera.
    bool afterOpaque = false;
};

// One camera's image filters: those after the opaque queues and the final
// ones, each list in the order of the components on their game objects
// (equal positions in registration order). Main thread.
class ImageFilters
{
public:
    void AddImageFilter(const ImageFilter& filter);
    // Removes every entry of the filter's component and function from both lists.
    void RemoveImageFilter(const ImageFilter& filter);

    const std::vector<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_Final.empty(); }

private:
    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Final;
};
