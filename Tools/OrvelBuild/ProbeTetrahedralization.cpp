/*
 * Splits a cloud of probe positions into Delaunay tetrahedra with Qhull and derives the outer
 * surface from them. TetrahedralizeProbes passes the positions as a flat array, turns the lower
 * facets of the result into sets of four probe indices, frees Qhull's state and then lets HullOf
 * pick the outer faces. Qhull prints its errors to a stream, so MessageFile gives it one in memory
 * whose text goes into the failure reason. That stream has to outlive the Qhull state that prints
 * to it.
 */
#include "Tools/OrvelBuild/ProbeTetrahedralization.h"

extern "C"
{
#include <libqhull_r/qhull_ra.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
// Qhull writes its messages to a FILE; they are read back for the reason.
class MessageFile
{
public:
    MessageFile() : m_File(open_memstream(&m_Text, &m_Size)) {}
    // The buffer is ours to free, but only after fclose, which may still write to it.
    ~MessageFile()
    {
        if (m_File != nullptr)
            std::fclose(m_File);
        std::free(m_Text);
    }
    MessageFile(const MessageFile&) = delete;
    MessageFile& operator=(const MessageFile&) = delete;
    FILE* Get() const { return m_File; }
    std::string Text()
    {
        // open_memstream brings the pointer and the size up to date only on a flush or a close.
        if (m_File != nullptr)
            std::fflush(m_File);
        std::string text = m_Text != nullptr ? std::string(m_Text, m_Size) : std::string();
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

private:
    char* m_Text = nullptr;
    size_t m_Size = 0;
    FILE* m_File;
};

// Faces that only one tetrahedron has, turned so that their opposite corner
// lies behind them (counter-clockwise seen from outside).
std::vector<std::array<int32_t, 3>> HullOf(const std::vector<Vector3f>& positions,
                                           const std::vector<std::array<int32_t, 4>>& tetrahedra)
{
    std::map<std::array<int32_t, 3>, std::pair<int32_t, std::array<int32_t, 4>>> faces;
    // Each row names the three corners of a face, then the corner opposite to it.
    static const int32_t kFaces[4][4] = {{1, 2, 3, 0}, {0, 2, 3, 1}, {0, 1, 3, 2}, {0, 1, 2, 3}};
    for (const std::array<int32_t, 4>& t : tetrahedra)
        for (const auto& f : kFaces)
        {
            std::array<int32_t, 3> key = {t[size_t(f[0])], t[size_t(f[1])], t[size_t(f[2])]};
            // Sorting makes the key independent of corner order, so both owners of a face meet in
            // one entry: {0,1,2,3} and {1,2,3,4} share the key 1,2,3, whose count reaches 2, which
            // leaves six of their eight faces on the hull.
            std::sort(key.begin(), key.end());
            auto& entry = faces[key];
            ++entry.first;
            entry.second = {t[size_t(f[0])], t[size_t(f[1])], t[size_t(f[2])], t[size_t(f[3])]};
        }
    std::vector<std::array<int32_t, 3>> hull;
    for (const auto& [key, entry] : faces)
    {
        if (entry.first != 1)
            continue;
        const auto& [a, b, c, opposite] = entry.second;
        const Vector3f& v0 = positions[size_t(a)];
        const Vector3f normal = Cross(positions[size_t(b)] - v0, positions[size_t(c)] - v0);
        // A positive product means the normal points at the opposite corner, thus inward, so two
        // corners are swapped. With a, b, c at (0,0,0), (1,0,0), (0,1,0) and the opposite corner
        // at (0,0,1) it is 1, and a, c, b is stored.
        if (Dot(normal, positions[size_t(opposite)] - v0) > 0.0f)
            hull.push_back({a, c, b});
        else
            hull.push_back({a, b, c});
    }
    return hull;
}
} // namespace

bool TetrahedralizeProbes(LightProbeCellInput& input, std::string& reason)
{
    input.tetrahedra.clear();
    input.hull.clear();
    const size_t count = input.positions.size();
    if (count < 4)
    {
        reason = "needs at least four probes, found " + std::to_string(count);
        return false;
    }
    std::vector<coordT> coordinates;
    coordinates.reserve(count * 3);
    for (const Vector3f& p : input.positions)
        coordinates.insert(coordinates.end(), {coordT(p.x), coordT(p.y), coordT(p.z)});

    MessageFile messages;
    qhT state;
    qhT* qh = &state;
    QHULL_LIB_CHECK
    qh_zero(qh, messages.Get());
    char options[] = "qhull d Qt Qbb Qz";
    // False tells Qhull that the coordinate array is not its to free, so the vector must live
    // until the state is released.
    const int exitCode =
        qh_new_qhull(qh, 3, int(count), coordinates.data(), False, options, nullptr, messages.Get());
    if (exitCode == 0)
    {
        facetT* facet;
        FORALLfacets
        {
            if (facet->upperdelaunay)
                continue;
            std::array<int32_t, 4> tetrahedron{};
            size_t corner = 0;
            vertexT* vertex;
            vertexT** vertexp;
            FOREACHvertex_(facet->vertices)
            {
                const int id = qh_pointid(qh, vertex->point);
                if (corner < 4 && id >= 0 && size_t(id) < count)
                    tetrahedron[corner] = id;
                ++corner;
            }
            // Qt makes every facet a simplex; the point Qz adds never belongs to a lower facet.
            if (corner == 4 && std::all_of(tetrahedron.begin(), tetrahedron.end(),
                                           [&](int32_t id) { return size_t(id) < count; }))
                input.tetrahedra.push_back(tetrahedron);
        }
    }
    // Both calls are needed, after a failure too: the first releases the long blocks, the second
    // the pools of short ones.
    qh_freeqhull(qh, !qh_ALL);
    int longBlocks = 0;
    int longBytes = 0;
    qh_memfreeshort(qh, &longBlocks, &longBytes);
    if (exitCode != 0)
    {
        input.tetrahedra.clear();
        // Its first line names the error; the rest is Qhull's advice on options.
        std::string text = messages.Text();
        text = text.substr(0, text.find('\n'));
        reason =
            "Qhull failed (exit code " + std::to_string(exitCode) + ")" + (text.empty() ? "" : ": " + text);
        return false;
    }
    if (input.tetrahedra.empty())
    {
        reason = "the probes lie in one plane";
        return false;
    }
    input.hull = HullOf(input.positions, input.tetrahedra);
    return true;
}
