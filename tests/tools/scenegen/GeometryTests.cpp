/*
 * Tests the steps that turn a character into a solid mesh: a font gives contours, the tessellator
 * fills them with triangles, the extruder adds depth and bevels, and the mesh operations weld,
 * refine and displace the result. Noise and the ready-made shapes are tested beside them. Solids
 * are judged by two measures: inspect counts degenerate triangles, flipped triangles and bad
 * normals, and isClosed looks for gaps by counting how many triangles share an edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "tools/scenegen/FontFace.h"
#include "tools/scenegen/GlyphExtruder.h"
#include "tools/scenegen/MeshOps.h"
#include "tools/scenegen/Noise.h"
#include "tools/scenegen/Shapes.h"
#include "tools/scenegen/Tessellator.h"

namespace scenegen {
namespace {

Contour square(double x0, double y0, double x1, double y1, bool counterClockwise = true) {
    Contour c = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!counterClockwise) std::reverse(c.begin(), c.end());
    return c;
}

// Adds up half the cross product of each triangle. For (0,0), (4,0), (4,4) that is 16 / 2 = 8,
// half of a 4 by 4 square. The sign is tested on the way, so a call also checks the winding and
// finds flat triangles.
double areaOf(const Tessellation& t) {
    double area = 0;
    for (std::size_t i = 0; i < t.indices.size(); i += 3) {
        const auto& a = t.points[t.indices[i]];
        const auto& b = t.points[t.indices[i + 1]];
        const auto& c = t.points[t.indices[i + 2]];
        double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(cross, 0) << "triangle " << i / 3 << " is not counter-clockwise";
        area += 0.5 * cross;
    }
    return area;
}

// How many triangles use each edge, once coincident vertices are merged: 2 everywhere for a
// closed surface.
std::map<std::pair<std::uint32_t, std::uint32_t>, int> edgeUses(Mesh mesh) {
    // The mesh is a copy, so welding leaves the caller's alone. Vertices split at a crease share a
    // place but not an index, and without the merge the edges along it would look open.
    weldPositions(mesh);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            // Two neighbours run along their common edge in opposite directions, so the smaller
            // index goes first to give both the same key.
            auto a = mesh.indices[t * 3 + k], b = mesh.indices[t * 3 + (k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    return uses;
}

// A count of 1 is the rim of a gap; 3 or more means that several surfaces meet in one edge. A mesh
// without triangles passes.
bool isClosed(const Mesh& mesh) {
    for (const auto& [edge, count] : edgeUses(mesh)) {
        if (count != 2) return false;
    }
    return true;
}

TEST(Tessellator, FillsOutlinesByTheNonZeroRule) {
    struct Case {
        const char* name;
        std::vector<Contour> contours;
        double area;
    };
    // An area is filled where its winding number is not zero. The hole has 1 - 1 = 0, so 16 - 4 =
    // 12 remains; the overlap has 2 and is filled once, so 16 + 16 - 4 = 28. An even-odd rule
    // would leave the overlap out and give 24.
    const Case cases[] = {
        {"square", {square(0, 0, 4, 4)}, 16},
        {"clockwise square", {square(0, 0, 4, 4, false)}, 16},
        {"square with a hole", {square(0, 0, 4, 4), square(1, 1, 3, 3, false)}, 12},
        // Two overlapping squares turning the same way fill their union.
        {"overlap", {square(0, 0, 4, 4), square(2, 2, 6, 6)}, 28},
    };
    for (const auto& c : cases) {
        std::string error;
        auto t = tessellate(c.contours, &error);
        ASSERT_TRUE(t) << c.name << ": " << error;
        EXPECT_NEAR(areaOf(*t), c.area, 1e-9) << c.name;
    }
}

TEST(Tessellator, KeepsInputPointsFirstAndAddsCrossings) {
    auto t = tessellate({square(0, 0, 4, 4), square(2, 2, 6, 6)});
    ASSERT_TRUE(t);
    ASSERT_GE(t->points.size(), 10u);  // 8 corners and the 2 crossings
    // Input corners keep their index across contours: 0 is the first square's first corner and 7
    // the second square's last. The crossings, (4, 2) and (2, 4), come after them.
    EXPECT_EQ(t->points[0], glm::dvec2(0, 0));
    EXPECT_EQ(t->points[7], glm::dvec2(2, 6));
}

TEST(GlyphExtruder, MakesAClosedBevelledSolid) {
    ExtrusionStyle style;
    style.depth = 2.0f;
    style.bevelWidth = 0.25f;
    style.bevelDepth = 0.3f;
    style.bevelSegments = 4;
    // A 4 by 6 plate with a square hole. Depth 2 is centred on z = 0, and a bevel of 0.3 at each
    // end leaves 1.4 of straight wall.
    auto mesh = extrudeOutline({square(-2, -3, 2, 3), square(-1, -1, 1, 1, false)}, style);
    ASSERT_TRUE(mesh);
    auto report = inspect(*mesh);
    EXPECT_EQ(report.degenerateTriangles, 0u);
    EXPECT_EQ(report.badNormals, 0u);
    EXPECT_EQ(report.flippedTriangles, 0u);
    EXPECT_TRUE(isClosed(*mesh));

    auto bounds = mesh->bounds();
    EXPECT_NEAR(bounds.min.x, -2, 1e-5);
    EXPECT_NEAR(bounds.max.y, 3, 1e-5);
    EXPECT_NEAR(bounds.min.z, -1, 1e-5);
    EXPECT_NEAR(bounds.max.z, 1, 1e-5);

    // The front face is flat at z = 1 and inset by the bevel width; the walls face outwards.
    int front = 0;
    for (std::size_t i = 0; i < mesh->vertexCount(); ++i) {
        const auto& p = mesh->positions[i];
        const auto& n = mesh->normals[i];
        // A normal of exactly +z picks out the front face, whose outer edge lies at 2 - 0.25 =
        // 1.75.
        if (n == glm::vec3(0, 0, 1)) {
            ++front;
            EXPECT_NEAR(p.z, 1, 1e-6);
            EXPECT_LE(std::abs(p.x), 1.75f + 1e-5f);
        }
        if (std::abs(p.x - 2) < 1e-5f && std::abs(p.y) < 2.9f) {
            EXPECT_NEAR(n.x, 1, 1e-5) << "right wall at z " << p.z;
        }
    }
    EXPECT_GT(front, 0);
}

TEST(GlyphExtruder, SmoothsGentleTurnsAndKeepsCreasesAtCorners) {
    // A 64-gon: every turn is gentle, so walls share one normal per point.
    Contour circle;
    for (int i = 0; i < 64; ++i) {
        double a = 2 * std::numbers::pi * i / 64;
        circle.emplace_back(3 * std::cos(a), 3 * std::sin(a));
    }
    ExtrusionStyle style;
    style.bevelSegments = 0;
    auto round = extrudeOutline({circle}, style);
    auto box = extrudeOutline({square(0, 0, 3, 3)}, style);
    ASSERT_TRUE(round && box);
    // Faces share the 64 points twice; the two wall rows share them, one vertex each.
    EXPECT_EQ(round->vertexCount(), 64u * 2 + 64u * 2);
    // Square corners split: two vertices per corner per row.
    EXPECT_EQ(box->vertexCount(), 4u * 2 + 8u * 2);
    for (std::size_t i = 0; i < round->vertexCount(); ++i) {
        const auto& p = round->positions[i];
        const auto& n = round->normals[i];
        // Walls have no z in their normals. The circle is centred on the origin, so the outward
        // normal is the direction of the point itself.
        if (n.z == 0) {
            EXPECT_NEAR(glm::dot(n, glm::normalize(glm::vec3(p.x, p.y, 0))), 1, 1e-4);
        }
    }
}

TEST(GlyphExtruder, RefusesADepthWithoutRoomForBothBevels) {
    ExtrusionStyle style;
    style.depth = 1.0f;
    // Two bevels of 0.5 use up the whole depth of 1, so the limit itself is refused.
    style.bevelDepth = 0.5f;
    std::string error;
    EXPECT_FALSE(extrudeOutline({square(0, 0, 1, 1)}, style, &error));
    EXPECT_NE(error.find("depth"), std::string::npos);
}

TEST(MeshOps, RefiningSplitsLongEdgesAndKeepsTheSurfaceClosed) {
    ExtrusionStyle style;
    style.bevelSegments = 2;
    auto mesh = extrudeOutline({square(-2, -4, 2, 4)}, style);
    ASSERT_TRUE(mesh);
    // Welding, and then one smooth normal per vertex, has to come before the displacement: copies
    // of a corner with different normals would move apart and open the surface.
    weldPositions(*mesh);
    recomputeSmoothNormals(*mesh);
    auto before = mesh->triangleCount();
    refineEdges(*mesh, 0.5f);
    EXPECT_GT(mesh->triangleCount(), before * 10);
    float longest = 0;
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            longest =
                std::max(longest, glm::length(mesh->positions[mesh->indices[t * 3 + k]] -
                                              mesh->positions[mesh->indices[t * 3 + (k + 1) % 3]]));
        }
    }
    EXPECT_LE(longest, 0.5f);
    EXPECT_TRUE(isClosed(*mesh));
    EXPECT_EQ(inspect(*mesh).degenerateTriangles, 0u);

    // Pushing every vertex out by the same amount grows the box by that amount.
    auto box = mesh->bounds();
    displace(*mesh, [](const glm::vec3&, const glm::vec3& n) { return n * 0.1f; });
    recomputeSmoothNormals(*mesh);
    EXPECT_NEAR(mesh->bounds().max.y, box.max.y + 0.1f, 0.02f);
    EXPECT_EQ(inspect(*mesh).badNormals, 0u);
}

TEST(Noise, IsRepeatableSmoothAndBounded) {
    Noise3 a(42), b(42), c(43);
    double differences = 0;
    for (int i = 0; i < 200; ++i) {
        glm::dvec3 p(i * 0.37, i * 0.11 - 5, i * 0.05);
        double v = a.fractal(p, 3);
        EXPECT_EQ(v, b.fractal(p, 3));
        EXPECT_LE(std::abs(v), 1.5);
        differences += std::abs(v - c.fractal(p, 3));
        EXPECT_NEAR(a.at(p), a.at(p + glm::dvec3(1e-4)), 1e-2);
    }
    EXPECT_GT(differences, 1.0);
    // Zero at a grid point, as is usual for gradient noise; samples taken just at whole numbers
    // would show no variation.
    EXPECT_EQ(a.at(glm::dvec3(3, 4, 5)), 0.0);
}

TEST(Shapes, AreClosedWithOutwardNormals) {
    PodiumShape podium;
    podium.radius = 10;
    const std::pair<const char*, Mesh> shapes[] = {
        {"podium", makePodium(podium)},
        {"torus", makeTorus(1.0f, 0.1f, 32, 8)},
        {"gem", makeGem(1.0f, 0.5f)},
    };
    for (const auto& [name, mesh] : shapes) {
        auto report = inspect(mesh);
        EXPECT_EQ(report.degenerateTriangles, 0u) << name;
        EXPECT_EQ(report.badNormals, 0u) << name;
        EXPECT_EQ(report.flippedTriangles, 0u) << name;
        EXPECT_TRUE(isClosed(mesh)) << name;
    }
    auto top = makePodium(podium).bounds();
    EXPECT_FLOAT_EQ(top.max.y, 0);
    EXPECT_FLOAT_EQ(top.max.x, 10);
    // A disc is an open sheet, so it is not asked to be closed. Its normal points up, along +y.
    auto disc = makeDisc(2, 16, true);
    EXPECT_EQ(inspect(disc).flippedTriangles, 0u);
    EXPECT_EQ(disc.normals[0], glm::vec3(0, 1, 0));
}

TEST(FontFace, GivesContoursWithTheFillOnTheirLeft) {
    // One TrueType and one CFF face: they wind their outlines in opposite directions.
    for (const char* file :
         {"truetype/jetbrains-mono/JetBrainsMono-Bold.ttf", "opentype/inter/Inter-Bold.otf"}) {
        std::string error;
        auto face = FontFace::load(std::string(CALC_SYSTEM_FONT_DIR) + "/" + file, &error);
        ASSERT_TRUE(face) << error;
        auto o = face->outline(U'O', 1.0);
        ASSERT_TRUE(o) << file;
        ASSERT_EQ(o->contours.size(), 2u) << file;
        // Half the sum of the cross products around the ring, positive when it runs
        // counter-clockwise; a 4 by 4 square gives 32 / 2 = 16. The modulo joins the last point to
        // the first.
        auto signedArea = [](const Contour& c) {
            double a = 0;
            for (std::size_t i = 0; i < c.size(); ++i) {
                const auto& p = c[i];
                const auto& q = c[(i + 1) % c.size()];
                a += p.x * q.y - q.x * p.y;
            }
            return a / 2;
        };
        // The order of the two rings is not relied on: the larger value is taken as the outer ring
        // and the smaller as the hole.
        double first = signedArea(o->contours[0]), second = signedArea(o->contours[1]);
        // The outer ring counter-clockwise, the hole clockwise.
        EXPECT_GT(std::max(first, second), 0) << file;
        EXPECT_LT(std::min(first, second), 0) << file;
        EXPECT_GT(std::abs(std::max(first, second)), std::abs(std::min(first, second))) << file;
        EXPECT_GT(o->advance, o->ink.size().x) << file;
        // A character the font lacks gives no outline, so the caller can tell it from a drawn one.
        EXPECT_FALSE(face->outline(U'\U0001F600', 1.0)) << file;
    }
    EXPECT_FALSE(FontFace::load("no-such-font.otf"));
}

}  // namespace
}  // namespace scenegen
