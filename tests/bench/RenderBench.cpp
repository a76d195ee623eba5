// Frame times of the renderer offscreen at a phone screen's pixel size (780 x 1688): a stage
// with a camera, three lights (one casting the shadow), a textured plane and a row of 15
// extruded characters of about 3,000 triangles each, animated for 300 frames. Each frame is
// timed from the draw call until the GL has finished it, so the software rasteriser's work
// counts. The last line is "render_bench: median_ms=X p95_ms=Y".
//
// Options: --frames N, --samples N (1 turns multisampling off), --shadow-map-size N (0 turns the
// shadow off), --png PATH (writes the last frame), --quality auto (the settings and 3D resolution
// recommended for this GL; --samples and --shadow-map-size still override them), --scene-scale F
// (the 3D content at F times the pixel size, scaled into the frame). With a scene scale below 1
// the frame is drawn as a full-screen scene view through the view-tree renderer.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/SceneView.h"

namespace {

// Builds a lit scene in code, draws it again and again into an offscreen context and prints how
// long the frames took. Stage owns the scene; its animate() poses the characters for a given time,
// and main then draws them, either directly or through the view tree. The context must come first,
// because the recommended settings and scale depend on its renderer name. Warm-up frames precede
// the measured ones, and percentile() turns the collected times into the final figures. The poses
// depend on the frame number and the noise on a fixed seed, so runs with equal options draw the
// same pictures.
constexpr int kWidth = 780;
constexpr int kHeight = 1688;
constexpr int kCharacters = 15;
constexpr float kPi = std::numbers::pi_v<float>;

// A rounded star extruded with rounded bevels: `points` lobes, `outline` points around,
// `bevelSteps` rings per bevel. 4 x outline x (bevelSteps + 1) triangles.
scene::GeometryPtr extrudedStar(int points, int outline, int bevelSteps, float radius, float depth,
                                scene::MaterialPtr material) {
    // The outline starts at the top, since sine gives x and cosine gives y. Its radius swings
    // between 0.56 and 1.0 times `radius`: for 0.3 that is 0.168 in the valleys and 0.3 at the
    // tips.
    std::vector<glm::vec2> shape(static_cast<std::size_t>(outline));
    for (int i = 0; i < outline; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(outline);
        float r = radius * (0.78f + 0.22f * std::cos(static_cast<float>(points) * a));
        shape[static_cast<std::size_t>(i)] = {r * std::sin(a), r * std::cos(a)};
    }
    // Outward normals of the outline.
    std::vector<glm::vec2> normals(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // The tangent runs from the previous point to the next one, wrapping at the ends. Adding
        // the size before subtracting 1 keeps the unsigned index from going below zero at i = 0.
        glm::vec2 t = shape[(i + 1) % shape.size()] - shape[(i + shape.size() - 1) % shape.size()];
        glm::vec2 n = glm::normalize(glm::vec2(t.y, -t.x));
        // Of the two perpendiculars, the one pointing away from the origin is kept. This works
        // because the outline goes round the origin.
        normals[i] = glm::dot(n, shape[i]) < 0 ? -n : n;
    }
    float bevel = radius * 0.06f;
    scene::VertexData v;
    std::vector<std::uint32_t> indices;
    // Compares the triangle's own direction with the sum of its corner normals and swaps two
    // corners if they disagree, so callers need not care about winding. The three vertices must
    // already be in `v` with their normals.
    auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        glm::vec3 face =
            glm::cross(v.positions[b] - v.positions[a], v.positions[c] - v.positions[a]);
        glm::vec3 wanted = v.normals[a] + v.normals[b] + v.normals[c];
        if (glm::dot(face, wanted) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    // Rings from the front face's edge round to the back face's edge.
    int rings = 2 * (bevelSteps + 1);
    // With 7 bevel steps there are 16 rings. Rings 0 to 7 run from the front face's edge to the
    // side, and rings 8 to 15 from the side to the back face's edge.
    for (int ring = 0; ring < rings; ++ring) {
        bool front = ring <= bevelSteps;
        // Counts steps from the nearer face, so the back half mirrors the front: ring 8 has step 7
        // and ring 15 has step 0.
        int step = front ? ring : rings - 1 - ring;
        // Goes from 0 at the face to a quarter turn at the side. `bevelSteps` divides here, so it
        // must be at least 1.
        float phi = 0.5f * kPi * static_cast<float>(step) / static_cast<float>(bevelSteps);
        // With radius 0.3 and depth 0.16 the bevel is 0.018. At the face the ring is drawn in by
        // 0.018 at z = 0.08; at the side it has the full outline at z = 0.062.
        float inset = bevel * (1 - std::sin(phi));
        float z = depth * 0.5f - bevel * (1 - std::cos(phi));
        float nz = std::cos(phi);
        if (!front) {
            z = -z;
            nz = -nz;
        }
        for (std::size_t i = 0; i < shape.size(); ++i) {
            glm::vec2 p = shape[i] - normals[i] * inset;
            v.positions.emplace_back(p, z);
            v.normals.push_back(glm::normalize(glm::vec3(normals[i] * std::sin(phi), nz)));
        }
    }
    auto n = static_cast<std::uint32_t>(shape.size());
    // Joins neighbouring rings with two triangles per outline point; the pair in the middle forms
    // the straight side wall. For 96 points and 16 rings that is 15 x 96 x 2 = 2,880 triangles,
    // and the two caps add 192 for a total of 3,072.
    for (int ring = 0; ring + 1 < rings; ++ring) {
        std::uint32_t a0 = static_cast<std::uint32_t>(ring) * n, b0 = a0 + n;
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t j = (i + 1) % n;
            addTriangle(a0 + i, a0 + j, b0 + j);
            addTriangle(a0 + i, b0 + j, b0 + i);
        }
    }
    // Caps: fans around a centre point on each face.
    for (float side : {1.0f, -1.0f}) {
        // Ring 0 is the edge of the front face and the last ring the edge of the back face. The
        // cap gets its own copies of those points, stored right after its centre.
        std::uint32_t ringStart = side > 0 ? 0 : static_cast<std::uint32_t>(rings - 1) * n;
        auto center = static_cast<std::uint32_t>(v.positions.size());
        v.positions.emplace_back(0, 0, side * depth * 0.5f);
        v.normals.emplace_back(0, 0, side);
        std::uint32_t first = center + 1;
        for (std::uint32_t i = 0; i < n; ++i) {
            v.positions.push_back(v.positions[ringStart + i]);
            v.normals.emplace_back(0, 0, side);
        }
        // Runs after the copies have been added, since addTriangle reads their positions and
        // normals. It also turns the winding round for the back cap.
        for (std::uint32_t i = 0; i < n; ++i)
            addTriangle(center, first + i, first + (i + 1) % n);
    }
    auto geometry = scene::Geometry::make("star" + std::to_string(points));
    geometry->setVertices(std::move(v));
    scene::GeometryElement element;
    element.setIndices(indices);
    geometry->setElements({element});
    geometry->setMaterials({std::move(material)});
    return geometry;
}

// A tileable value-noise picture for the plane's multiply layer.
scene::TexturePtr noiseTexture() {
    auto image = std::make_shared<scene::Image>();
    image->width = image->height = 256;
    image->pixels.resize(256 * 256 * 4);
    std::uint32_t seed = 12345;
    // 32 random values per side, spread 8 pixels apart, cover the 256 pixels exactly, and this is
    // what lets the picture repeat.
    std::vector<float> lattice(32 * 32);
    for (float& value : lattice) {
        // The unsigned arithmetic wraps round by definition, so the sequence is the same on each
        // run and platform.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a
        // float holds 24 bits without rounding.
        value = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            float fx = static_cast<float>(x) / 8.0f, fy = static_cast<float>(y) / 8.0f;
            int x0 = static_cast<int>(fx) % 32, y0 = static_cast<int>(fy) % 32;
            float tx = fx - std::floor(fx), ty = fy - std::floor(fy);
            // Neighbours wrap at the edge. At x = 255, fx is 31.875, so the pixel blends column 31
            // with column 0 at a weight of 0.875 and meets the next tile without a seam.
            auto at = [&](int i, int j) {
                return lattice[static_cast<std::size_t>((j % 32) * 32 + i % 32)];
            };
            float top = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
            float bottom = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
            auto value = static_cast<std::uint8_t>(255.0f * glm::mix(top, bottom, ty));
            std::uint8_t* p = &image->pixels[static_cast<std::size_t>(y * 256 + x) * 4];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
    }
    return scene::Texture::make(image);
}

// Holds the scene and keeps pointers to the nodes that main and animate() need later. The
// constructor builds everything once; after that, just the characters' positions and angles
// change.
struct Stage {
    scene::ScenePtr scene = scene::Scene::make();
    scene::NodePtr camera = scene::Node::make("camera");
    std::vector<scene::NodePtr> characters;

    Stage() {
        scene->background()->color = {0.16f, 0.17f, 0.19f, 1};
        auto root = scene->rootNode();

        camera->camera = scene::Camera::make();
        // Far enough back that the whole row fits the portrait frame, as the app fits it.
        camera->camera->fieldOfView = 40;
        camera->camera->zNear = 0.5f;
        camera->camera->zFar = 120;
        // lookAt gives the transform from the world to the camera, while a node needs the one from
        // itself to the world, hence the inverse. The sun and the spot are aimed in the same way.
        camera->setTransform(glm::inverse(
            glm::lookAt(glm::vec3(0, 3.5f, 28.0f), glm::vec3(0, 0.3f, 0), glm::vec3(0, 1, 0))));
        root->addChildNode(camera);

        auto sun = scene::Node::make("sun");
        sun->light = scene::Light::make(scene::LightType::directional);
        sun->light->intensity = 900;
        sun->light->castsShadow = true;
        sun->setTransform(
            glm::inverse(glm::lookAt(glm::vec3(3, 8, 6), glm::vec3(0), glm::vec3(0, 1, 0))));
        root->addChildNode(sun);
        auto spot = scene::Node::make("spot");
        spot->light = scene::Light::make(scene::LightType::spot);
        spot->light->intensity = 700;
        spot->light->color = {1.0f, 0.85f, 0.7f, 1};
        spot->light->spotInnerAngle = 30;
        spot->light->spotOuterAngle = 60;
        spot->setTransform(glm::inverse(
            glm::lookAt(glm::vec3(-4, 5, 5), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0))));
        root->addChildNode(spot);
        auto ambient = scene::Node::make("ambient");
        ambient->light = scene::Light::make(scene::LightType::ambient);
        ambient->light->intensity = 250;
        root->addChildNode(ambient);

        auto planeMaterial = scene::Material::make("plane");
        planeMaterial->setBaseColor({0.35f, 0.36f, 0.38f, 1});
        planeMaterial->setMetallic(0);
        planeMaterial->setRoughness(0.8f);
        scene::MultiplyProperty multiply;
        multiply.texture = noiseTexture();
        // Scales the texture coordinates by 12, so the noise repeats 12 times along each side of
        // the 100-unit plane, about 8.3 units per tile.
        multiply.contentsTransform =
            glm::mat3(glm::vec3(12, 0, 0), glm::vec3(0, 12, 0), glm::vec3(0, 0, 1));
        multiply.intensity = 0.1f;
        planeMaterial->setMultiply(multiply);
        auto planeGeometry = scene::Geometry::make("plane");
        scene::VertexData v;
        v.positions = {{-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {-50, 0, -50}};
        v.normals.assign(4, glm::vec3(0, 1, 0));
        v.texCoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        planeGeometry->setVertices(std::move(v));
        scene::GeometryElement e;
        // Both triangles run counter-clockwise seen from above, which agrees with the upward
        // normals.
        e.setIndices({0, 1, 2, 0, 2, 3});
        planeGeometry->setElements({e});
        planeGeometry->setMaterials({planeMaterial});
        auto plane = scene::Node::make("plane");
        plane->geometry = planeGeometry;
        // The stage receives shadows; it casts none (nothing is below it).
        plane->setCastsShadow(false);
        root->addChildNode(plane);

        auto gold = scene::Material::make("gold");
        gold->setBaseColor({1.0f, 0.77f, 0.34f, 1});
        gold->setMetallic(1);
        gold->setRoughness(0.3f);
        auto tin = scene::Material::make("tin");
        tin->setBaseColor({0.9f, 0.9f, 0.92f, 1});
        tin->setMetallic(1);
        tin->setRoughness(0.45f);
        auto paint = scene::Material::make("paint");
        paint->setBaseColor({0.8f, 0.15f, 0.1f, 1});
        paint->setMetallic(0);
        paint->setRoughness(0.4f);
        // Three shapes with different lobe counts and materials but equal triangle counts. The 15
        // characters take them in turn, so five nodes share each geometry.
        std::vector<scene::GeometryPtr> shapes = {extrudedStar(5, 96, 7, 0.3f, 0.16f, gold),
                                                  extrudedStar(6, 96, 7, 0.3f, 0.16f, tin),
                                                  extrudedStar(7, 96, 7, 0.3f, 0.16f, paint)};
        auto row = scene::Node::make("row");
        root->addChildNode(row);
        for (int i = 0; i < kCharacters; ++i) {
            auto character = scene::Node::make("character");
            character->geometry = shapes[static_cast<std::size_t>(i) % shapes.size()];
            row->addChildNode(character);
            characters.push_back(character);
        }
    }

    // Sets the poses from the time alone and keeps nothing from the frame before, so frames can be
    // posed in any order or repeated.
    void animate(double time) {
        for (int i = 0; i < kCharacters; ++i) {
            auto t = static_cast<float>(time);
            // Centres the row on x = 0: the first character stands at -7 x 0.62 = -4.34 and the
            // last at 4.34.
            float x = (static_cast<float>(i) - (kCharacters - 1) * 0.5f) * 0.62f;
            float phase = static_cast<float>(i) * 0.45f;
            characters[static_cast<std::size_t>(i)]->setPosition(
                {x, 0.55f + 0.12f * std::sin(t * 3.0f + phase), 0});
            characters[static_cast<std::size_t>(i)]->setEulerAngles(
                {0.15f * std::sin(t * 2.0f + phase), 0.6f * std::sin(t * 1.5f + phase), 0});
        }
    }

    std::size_t triangles() const {
        std::size_t total = 0;
        // Counts the first element, which is the single one extrudedStar creates. The sum is 15 x
        // 3,072 = 46,080.
        for (const auto& c : characters)
            total += c->geometry->elements()[0].indexCount() / 3;
        return total;
    }
};

// Processor time of the whole process (the rasteriser's threads included), in milliseconds.
double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    // User and system time are added. The value is a running total, so main takes the difference
    // of two calls, and with several threads that can exceed the elapsed time.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty, because
// the size minus 1 would wrap round.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // The position may fall between two entries. For 300 values and 0.95 it is 284.05, giving
    // entry 284 plus 5 % of the step to entry 285. For 0.5 it is 149.5, the mean of the two middle
    // values.
    double position = fraction * static_cast<double>(values.size() - 1);
    auto below = static_cast<std::size_t>(std::floor(position));
    std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - std::floor(position));
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    // The starting values of samples, shadow map size and scene scale mean "not given". The shadow
    // map uses -1 because 0 is a valid choice there.
    int samples = 0;
    int shadowMapSize = -1;
    double sceneScale = 0;
    bool autoQuality = false;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option in last place without its value matches none of the branches and ends in the
        // usage message.
        bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            // atoi gives 0 for text that is not a number, and the lower limit turns that into one
            // frame. The later statistics rely on there being at least one.
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--samples" && hasValue) {
            samples = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--shadow-map-size" && hasValue) {
            shadowMapSize = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--quality" && hasValue &&
                   (std::string(argv[i + 1]) == "auto" || std::string(argv[i + 1]) == "default")) {
            autoQuality = std::string(argv[++i]) == "auto";
        } else if (arg == "--scene-scale" && hasValue && std::atof(argv[i + 1]) > 0) {
            // The condition above has already turned away zero, negative numbers and text. Values
            // over 1 are cut to 1, which means the direct path.
            sceneScale = std::min(1.0, std::atof(argv[++i]));
        } else if (arg == "--png" && hasValue) {
            png = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: render_bench [--frames N] [--samples N] [--shadow-map-size N] "
                         "[--quality auto|default] [--scene-scale F] [--png PATH]\n");
            return 2;
        }
    }

    auto created = render::OffscreenContext::create(kWidth, kHeight);
    if (!created) {
        std::fprintf(stderr, "render_bench: no offscreen context: %s\n", created.error().c_str());
        return 1;
    }
    render::OffscreenContext& context = **created;
    render::RenderSettings settings =
        autoQuality ? render::recommendedRenderSettings(context.rendererName())
                    : render::RenderSettings{};
    // Options given on the command line are applied after the recommended settings, so they win
    // over them.
    if (samples > 0) settings.sampleCount = samples;
    if (shadowMapSize >= 0) settings.shadowMapSize = shadowMapSize;
    if (sceneScale <= 0) {
        sceneScale =
            autoQuality ? render::recommendedSceneResolutionScale(context.rendererName()) : 1.0;
    }
    // A recommended scale below 1 switches the path just as one given by hand does.
    bool throughViewTree = sceneScale < 1;

    Stage stage;
    // The frame as the app shows it: a full-screen scene view at the phone's 2x scale.
    auto sceneView = std::make_shared<ui::SceneView>(ui::Rect(0, 0, kWidth / 2.0, kHeight / 2.0));
    sceneView->setScene(stage.scene);
    sceneView->setPointOfView(stage.camera);
    ui::DisplayList list;
    // 390 x 844 points at scale 2 are the 780 x 1688 pixels of the frame.
    list.size = {kWidth / 2.0, kHeight / 2.0};
    list.scale = 2;
    // The command holds a plain pointer, so the scene view must outlive the list. The list is
    // built once, since animate() changes the nodes of the same scene in place.
    list.commands.push_back(ui::ViewContentCommand{{}, sceneView->bounds(), 1, sceneView.get()});

    std::vector<double> times;
    double processorPerFrame = 0;
    {
        // Both renderers are gone at the end of this block, while the context they draw in still
        // exists.
        render::Renderer renderer(settings);
        render::ViewTreeRenderer views(renderer);
        views.setSceneResolutionScale(sceneScale);
        const render::PixelRect viewport{0, 0, kWidth, kHeight};
        auto drawFrame = [&](double time) {
            if (throughViewTree) return views.draw(list, kWidth, kHeight, time);
            return renderer.draw(*stage.scene, *stage.camera, viewport, time);
        };
        // Warm-up: uploads and program compilation are not part of a steady frame.
        for (int i = 0; i < 5; ++i) {
            stage.animate(0);
            drawFrame(0);
        }
        // Waits until the warm-up work is done, so that it counts neither in the first frame's
        // time nor in the processor total that starts on the next line.
        context.finish();
        double processorStart = processorMilliseconds();
        for (int frame = 0; frame < frames; ++frame) {
            // Animation time follows the frame number, not the clock: 300 frames cover five
            // seconds of movement however slowly they are drawn.
            double time = frame / 60.0;
            auto start = std::chrono::steady_clock::now();
            stage.animate(time);
            context.bindFramebuffer();
            if (!drawFrame(time)) {
                std::fprintf(stderr, "render_bench: drawing failed\n");
                return 1;
            }
            context.finish();
            auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        // Read before the picture is saved, so writing the PNG does not count. It does include
        // posing the characters.
        processorPerFrame = (processorMilliseconds() - processorStart) / frames;
        // The pixels are those of the last timed frame. If the file cannot be written, the program
        // ends with 1 and prints no figures.
        if (!png.empty() && !render::writePng(png, context.readPixels())) return 1;
    }
    std::printf("renderer: %s\n", context.rendererName().c_str());
    std::printf("frame: %dx%d, %d samples, shadow map %d, %zu character triangles, %d frames\n",
                kWidth, kHeight, settings.sampleCount, settings.shadowMapSize, stage.triangles(),
                frames);
    if (throughViewTree) {
        std::printf("3D content at %.2f of the frame's pixel size, through the view tree\n",
                    sceneScale);
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("processor_ms_per_frame=%.2f (all threads)\n", processorPerFrame);
    std::printf("mean_ms=%.2f min_ms=%.2f max_ms=%.2f\n", sum / static_cast<double>(times.size()),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()));
    // Taken from the same list as the mean above, but a few slow frames move the median far less
    // than they move the mean.
    std::printf("render_bench: median_ms=%.2f p95_ms=%.2f\n", percentile(times, 0.5),
                percentile(times, 0.95));
    return 0;
}
