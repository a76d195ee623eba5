/*
 * Fills contours by driving the GLU tessellator through its callbacks. tessellate() copies the
 * points into a TessState that lives for one call, feeds them in, and the callbacks append
 * triangle corners, crossing points and errors to that state. Vertices travel through GLU as
 * indices rather than as pointers to data. Afterwards the triangles are turned counter-clockwise
 * and the slivers dropped.
 */
#include "tools/scenegen/Tessellator.h"

#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

namespace scenegen {

namespace {

// Twice the smallest triangle area kept; slivers below it come from collinear points.
constexpr double kMinCross = 1e-9;

struct TessState {
    // Coordinates handed to GLU must stay put until the polygon ends, so a deque.
    std::deque<std::array<GLdouble, 3>> coords;
    // Positions in coords, three in a row for each triangle.
    std::vector<std::uint32_t> indices;
    std::string error;
};

// The index itself is packed into the pointer, which must therefore never be dereferenced.
void* asData(std::size_t index) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}
std::uint32_t fromData(void* data) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
}

void onBegin(GLenum, void*) {}
void onEnd(void*) {}
// Registering this makes GLU send separate triangles instead of fans and strips.
void onEdgeFlag(GLboolean, void*) {}

void onVertex(void* vertex, void* user) {
    static_cast<TessState*>(user)->indices.push_back(fromData(vertex));
}

// Called where contours cross. The neighbours and weights are ignored because only the position is
// kept; with 10 input points the first added one gets index 10.
void onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
    auto* state = static_cast<TessState*>(user);
    state->coords.push_back({coords[0], coords[1], 0.0});
    *out = asData(state->coords.size() - 1);
}

void onError(GLenum code, void* user) {
    // A later error replaces an earlier one; an empty string means none was reported.
    auto* state = static_cast<TessState*>(user);
    const GLubyte* text = gluErrorString(code);
    state->error = text ? reinterpret_cast<const char*>(text) : "tessellation failed";
}

// GLU stores callbacks under one generic type and calls them with the signature that belongs to
// their enum, so each function must match the name it is registered under.
template <typename F>
_GLUfuncptr callback(F* function) {
    return reinterpret_cast<_GLUfuncptr>(function);
}

}  // namespace

std::optional<Tessellation> tessellate(const std::vector<Contour>& contours, std::string* error) {
    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tess(gluNewTess(), gluDeleteTess);
    if (!tess) {
        if (error) *error = "cannot create a tessellator";
        return std::nullopt;
    }
    TessState state;
    // The _DATA variants pass on the state pointer given to gluTessBeginPolygon.
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, callback(onBegin));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, callback(onEnd));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, callback(onEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, callback(onVertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, callback(onCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, callback(onError));
    // A hole must run against its outline: +1 and -1 make 0, which stays empty, while two contours
    // running the same way make 2 and fill.
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // All points lie in z = 0, so the plane is given instead of being worked out from them.
    gluTessNormal(tess.get(), 0, 0, 1);

    for (const auto& contour : contours) {
        for (const auto& p : contour)
            state.coords.push_back({p.x, p.y, 0.0});
    }
    gluTessBeginPolygon(tess.get(), &state);
    // Counts on across contours, in the same order as the copy above, so it equals the point's
    // place in coords.
    std::size_t next = 0;
    for (const auto& contour : contours) {
        gluTessBeginContour(tess.get());
        for (std::size_t i = 0; i < contour.size(); ++i, ++next) {
            gluTessVertex(tess.get(), state.coords[next].data(), asData(next));
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    // Errors arrive through the callback, so they are checked once the polygon has ended, and any
    // triangles collected by then are discarded.
    if (!state.error.empty()) {
        if (error) *error = state.error;
        return std::nullopt;
    }

    Tessellation result;
    result.points.reserve(state.coords.size());
    for (const auto& c : state.coords)
        result.points.emplace_back(c[0], c[1]);
    for (std::size_t t = 0; t + 2 < state.indices.size(); t += 3) {
        std::uint32_t a = state.indices[t], b = state.indices[t + 1], c = state.indices[t + 2];
        const auto& pa = result.points[a];
        const auto& pb = result.points[b];
        const auto& pc = result.points[c];
        // Twice the signed area: (0,0), (2,0), (0,1) gives 2. Clockwise triangles get two corners
        // swapped, and those near zero are skipped, though their points stay so that the other
        // indices remain valid.
        double cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (cross > kMinCross) {
            result.indices.insert(result.indices.end(), {a, b, c});
        } else if (cross < -kMinCross) {
            result.indices.insert(result.indices.end(), {a, c, b});
        }
    }
    return result;
}

}  // namespace scenegen
