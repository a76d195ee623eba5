/*
 * Turns the outlines of a font into solid character meshes and packs them into one binary glTF
 * scene. The digits are measured first, because the scale they give applies to every glyph that
 * follows. Each outline is then moved into its advance box, extruded and, if the recipe asks for
 * it, roughened by a noise field before its bounds are taken. The finished models keep the order
 * of the glyph table, and the scene writer uses that order to choose materials and grid places.
 */
#include "tools/gen-themes/CharacterModels.h"

#include <algorithm>
#include <cmath>

#include "tools/gen-themes/Materials.h"
#include "tools/scenegen/FontFace.h"
#include "tools/scenegen/GltfDocument.h"
#include "tools/scenegen/GlyphExtruder.h"
#include "tools/scenegen/MeshOps.h"
#include "tools/scenegen/Noise.h"

namespace assetgen::themes {

namespace {

// With at most 65535 vertices the highest index is 65534, which keeps 65535 free; glTF reserves
// that value in 16-bit indices for primitive restart.
constexpr std::size_t kMaxVertices = 0xFFFF;

// The height of the digits' flat tops: the middle of the ten digits' ink tops, so round
// overshoots (0, 3, 6, 8, 9) do not count.
std::optional<double> digitHeight(const scenegen::FontFace& face) {
    std::vector<double> tops;
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        auto outline = face.outline(c, 1.0);
        // A single missing or blank digit gives up the whole measurement, so `tops` holds exactly
        // ten entries when the middle two are read below.
        if (!outline || outline->ink.isEmpty) return std::nullopt;
        tops.push_back(outline->ink.max.y);
    }
    std::sort(tops.begin(), tops.end());
    return 0.5 * (tops[4] + tops[5]);
}

// Lumps: every point is pushed along a smooth random vector field. Its gradient stays well
// below 1 (amplitude over wavelength is small), so neighbouring points never overtake each
// other and the surface cannot fold, however sharp the glyph's corners are.
void addBumps(scenegen::Mesh& mesh, const BumpRecipe& bumps) {
    // Joining vertices that share a position comes first, so that the normals computed next can
    // blend across the edges where faces meet.
    scenegen::weldPositions(mesh);
    scenegen::recomputeSmoothNormals(mesh);
    scenegen::flipThinTriangles(mesh);
    scenegen::Mesh base = mesh;
    float maxEdge = bumps.maxEdge;
    // Each try refines a fresh copy of `base`, since a mesh that came out too dense cannot be
    // thinned again. The edge limit grows by a fifth per try, for example 0.2, 0.24, 0.288, until
    // the vertices fit 16-bit indices.
    for (;;) {
        mesh = base;
        // The back is seen only while the stage turns, so it keeps bumps twice as coarse.
        scenegen::refineEdges(mesh,
                              [&](const glm::vec3& p) { return p.z >= 0 ? maxEdge : 2 * maxEdge; });
        if (mesh.vertexCount() <= kMaxVertices) break;
        maxEdge *= 1.2f;
    }
    scenegen::flipThinTriangles(mesh);
    scenegen::Noise3 noise(bumps.seed);
    // The three components of the push read the same noise at places far apart. Read at one place
    // they would be equal, and every point would move along the same diagonal.
    const glm::dvec3 apart[3] = {{0, 0, 0}, {31.7, 11.3, 5.9}, {-7.1, 23.9, 17.3}};
    scenegen::displace(mesh, [&](const glm::vec3& p, const glm::vec3&) {
        glm::dvec3 at = glm::dvec3(p) / static_cast<double>(bumps.wavelength);
        glm::dvec3 offset(noise.fractal(at + apart[0], 2), noise.fractal(at + apart[1], 2),
                          noise.fractal(at + apart[2], 2));
        return glm::vec3(offset * static_cast<double>(bumps.amplitude));
    });
    // The earlier normals describe the surface before it was pushed, so lighting would not show
    // the lumps without this second pass.
    scenegen::recomputeSmoothNormals(mesh);
}

}  // namespace

const std::vector<CharacterGlyph>& characterGlyphs() {
    // The order matters beyond this table: numbersScene picks a material by position, so a row
    // inserted in the middle shifts the materials of the characters after it.
    static const std::vector<CharacterGlyph> specs = {
        {"0", U"0", false},
        {"1", U"1", false},
        {"2", U"2", false},
        {"3", U"3", false},
        {"4", U"4", false},
        {"5", U"5", false},
        {"6", U"6", false},
        {"7", U"7", false},
        {"8", U"8", false},
        {"9", U"9", false},
        {"plus", U"+", true},
        {"minus", U"\u2212-", true},
        {"multiply", U"\u00D7x", true},
        {"slash", U"/", true},
        {"period", U".", false},
        {"comma", U",", false},
        {"equals", U"=", true},
        {"percent", U"%", false},
        {"e", U"e", false},
    };
    return specs;
}

std::string modelName(std::string_view name, int state) {
    return "text-" + std::string(name) + "-state" + std::to_string(state);
}

// One glyph that cannot be made fails the whole set, so a successful result has a model for every
// table row, in table order.
core::Result<std::vector<CharacterModel>> buildCharacters(const CharacterRecipe& recipe,
                                                          const std::filesystem::path& font) {
    std::string error;
    auto face = scenegen::FontFace::load(font, &error);
    if (!face) return core::failure(error);
    auto height = digitHeight(*face);
    if (!height || *height <= 0) {
        return core::failure("the font " + font.filename().string() + " has no digits");
    }
    // Scene units per font unit: digits 700 units high give 8.1 / 700, about 0.0116.
    double scale = kCapHeight / *height;
    std::vector<CharacterModel> models;

    scenegen::ExtrusionStyle style;
    style.depth = recipe.depth;
    style.bevelWidth = recipe.bevelWidth;
    style.bevelDepth = recipe.bevelDepth;
    style.bevelSegments = recipe.bevelSegments;
    style.texCoords = recipe.texCoords;
    style.texCoordScale = kCapHeight * 1.25f;

    for (const auto& glyph : characterGlyphs()) {
        std::optional<scenegen::GlyphOutline> outline;
        for (char32_t c : glyph.codepoints) {
            if (face->hasGlyph(c)) {
                // The recipe's tolerance is in scene units while the outline is in font units.
                // Dividing by the scale here makes the error come out as the recipe states once
                // the points are scaled up.
                outline = face->outline(c, recipe.tolerance / scale);
                break;
            }
        }
        if (!outline || outline->ink.isEmpty) {
            return core::failure("the font " + font.filename().string() + " has no glyph for \"" +
                                 std::string(glyph.name) + "\"");
        }
        const auto& ink = outline->ink;
        // Side bearings (which may be negative) in scene units, capped.
        double left = std::min(ink.min.x * scale, static_cast<double>(recipe.maxSideBearing));
        double right = std::min((outline->advance - ink.max.x) * scale,
                                static_cast<double>(recipe.maxSideBearing));
        double inkWidth = (ink.max.x - ink.min.x) * scale;
        double width = left + inkWidth + right + recipe.tracking;
        // Half the tracking goes on each side. With bearings of 0.5, ink 5 wide and tracking 0.2,
        // the width is 6.2 and the ink runs from -2.5 to 2.5, leaving 0.6 at either end.
        double shiftX = -0.5 * width + left + 0.5 * recipe.tracking - ink.min.x * scale;
        // A centred sign whose scaled ink spans 2 to 3 moves down by 2.5 to straddle zero. The
        // others all drop by 4.05, which keeps their common baseline.
        double shiftY = glyph.isCentred ? -0.5 * (ink.min.y + ink.max.y) * scale
                                        : -0.5 * static_cast<double>(kCapHeight);
        std::vector<scenegen::Contour> contours = outline->contours;
        for (auto& contour : contours) {
            for (auto& p : contour)
                p = {p.x * scale + shiftX, p.y * scale + shiftY};
        }
        auto mesh = scenegen::extrudeOutline(contours, style, &error);
        if (!mesh)
            return core::failure("cannot build \"" + std::string(glyph.name) + "\": " + error);
        if (recipe.bumps) addBumps(*mesh, *recipe.bumps);
        if (mesh->vertexCount() > kMaxVertices) {
            return core::failure(
                "\"" + std::string(glyph.name) +
                "\" needs more vertices than 16-bit indices reach; raise the tolerance");
        }
        CharacterModel model;
        model.name = std::string(glyph.name);
        auto bounds = mesh->bounds();
        float half = static_cast<float>(0.5 * width);
        // The x extent comes from the advance width and not from the mesh, so a glyph with
        // negative bearings may reach past its box. In y a low glyph such as the period still gets
        // the full digit height.
        model.box.extend({-half, std::min(bounds.min.y, -0.5f * kCapHeight), bounds.min.z});
        model.box.extend({half, std::max(bounds.max.y, 0.5f * kCapHeight), bounds.max.z});
        // The mesh is moved away here, so its bounds have to be read before this.
        model.mesh = std::move(*mesh);
        models.push_back(std::move(model));
    }
    return models;
}

std::vector<std::uint8_t> numbersScene(const std::vector<CharacterModel>& models,
                                       const CharacterRecipe& recipe) {
    scenegen::GltfDocument doc;
    MaterialWriter materials(doc);
    const int columns = 5;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& model = models[i];
        // Characters take the recipe's materials in turn, so the list must not be empty. With
        // three entries, the character at index 4 gets entry 1.
        int material = materials.add(recipe.materials[i % recipe.materials.size()]);
        int mesh = doc.addMesh("text-" + model.name, model.mesh, material);
        // Laid out in a grid so the file reads well in a viewer; copies are placed by the app.
        glm::vec3 place(static_cast<float>(i % columns) * 10.0f,
                        -static_cast<float>(i / columns) * 12.0f, 0.0f);
        auto addModel = [&](int state, int meshIndex, glm::vec3 at) {
            scenegen::NodeDesc root;
            root.name = modelName(model.name, state);
            root.translation = at;
            root.extras = {
                {"boundingBox",
                 {{"min", scenegen::tidy(model.box.min)}, {"max", scenegen::tidy(model.box.max)}}}};
            int node = doc.addNode(root);
            scenegen::NodeDesc geometry;
            geometry.name = root.name + "-geometry";
            geometry.mesh = meshIndex;
            doc.addNode(geometry, node);
        };
        addModel(1, mesh, place);
        if (model.name == "0") {
            // The dim zero is a variant of the mesh already added, differing in its material, and
            // stands 6 units behind the normal one.
            int dim = doc.addMeshVariant("text-0-dim", mesh, materials.add(recipe.dim));
            addModel(0, dim, place + glm::vec3(0, 0, -6));
        }
    }
    return doc.glb();
}

}  // namespace assetgen::themes
