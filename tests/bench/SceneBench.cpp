// Figures for the scene graph: one frame's presentation values and world transforms for a
// stage of about 300 nodes with running animations (springs, keyframe groups, an endless spin),
// the same stage at rest, and a hit test against it.

#include <benchmark/benchmark.h>

#include <numbers>

#include "platform/core/RunLoop.h"
#include "platform/scene/AnimationGroup.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/HitTest.h"
#include "platform/scene/KeyframeAnimation.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpringAnimation.h"

namespace {

// Builds a synthetic scene and times two operations on it: walking the tree for presentation
// values and world matrices, and hit testing one point. Stage assembles the tree in its
// constructor, and each benchmark makes its own before the timed loop, so building isn't measured.
// The two frame benchmarks share evaluateFrames and differ only in whether animations are
// attached. Each benchmark sets up a scoped run loop before its Stage, so the loop also outlives
// the scene.
constexpr float kPi = std::numbers::pi_v<float>;

scene::GeometryPtr box() {
    auto g = scene::Geometry::make("box");
    scene::VertexData v;
    // The three low bits of i pick the sign on x, y and z, giving each corner once: i = 5 (binary
    // 101) gives (0.4, -0.5, 0.1).
    for (int i = 0; i < 8; ++i) {
        v.positions.emplace_back((i & 1) ? 0.4f : -0.4f, (i & 2) ? 0.5f : -0.5f,
                                 (i & 4) ? 0.1f : -0.1f);
    }
    g->setVertices(v);
    g->setMaterials({scene::Material::make()});
    return g;
}

// A keyframe group like a character's in/out animation.
scene::AnimationPtr popAnimation() {
    auto move = scene::KeyframeAnimation::make("position");
    move->keyTimes = {0, 0.2f, 0.5f};
    move->setValues({glm::vec3(0, -1, 0), glm::vec3(0, 0.2f, 0), glm::vec3(0)});
    auto turn = scene::KeyframeAnimation::make("orientation");
    turn->keyTimes = {0, 0.5f};
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation: the turn goes from 0.5 radians
    // about x to upright. Each track needs as many values as key times.
    turn->setValues({glm::angleAxis(0.5f, glm::vec3(1, 0, 0)), glm::quat(1, 0, 0, 0)});
    auto group = scene::AnimationGroup::make({move, turn});
    group->repeatCount = scene::kRepeatForever;
    group->autoreverses = true;
    return group;
}

struct Stage {
    scene::ScenePtr scene = scene::Scene::make();
    scene::NodePtr camera = scene::Node::make("camera");
    std::size_t nodeCount = 0;

    // 10 rows of 10 characters; each character is 3 nodes (animation node, model, unit).
    explicit Stage(bool animated) {
        camera->camera = scene::Camera::make();
        camera->setPosition({0, 0, 30});
        scene->rootNode()->addChildNode(camera);
        auto rotating = scene::Node::make("rotatingContent");
        scene->rootNode()->addChildNode(rotating);
        if (animated) {
            auto spin = scene::BasicAnimation::make("eulerAngles.y");
            spin->from = 0.0f;
            // A full turn ends in the orientation it began with, so the endless repeat shows no
            // jump.
            spin->to = 2 * kPi;
            spin->duration = 6;
            spin->repeatCount = scene::kRepeatForever;
            rotating->addAnimation(spin, "introSpin");
        }
        auto geometry = box();
        auto pop = scene::AnimationPlayer::make(popAnimation());
        pop->play();
        for (int r = 0; r < 10; ++r) {
            auto row = scene::Node::make("row");
            row->setPosition({0, r * 2.0f - 10, 0});
            rotating->addChildNode(row);
            if (animated) {
                auto fit = scene::SpringAnimation::make("scale");
                fit->from = glm::vec3(0.5f);
                fit->to = glm::vec3(1.0f);
                fit->damping = 2;
                // At 1/60 per frame, 1e6 seconds is 60 million frames, so the spring is still
                // being evaluated however many iterations the benchmark runs.
                fit->duration = 1e6;
                row->addAnimation(fit, "scale");
            }
            for (int c = 0; c < 10; ++c) {
                auto character = scene::Node::make("char");
                auto model = scene::Node::make("model");
                auto unit = scene::Node::make("unit");
                unit->geometry = geometry;
                character->setPosition({c - 5.0f, 0, 0});
                character->addChildNode(model);
                model->addChildNode(unit);
                row->addChildNode(character);
                if (animated) {
                    auto slide = scene::SpringAnimation::make("position.x");
                    // Starts one unit left of the character's own position and ends on it: for c =
                    // 3, from -3 to -2.
                    slide->from = c - 6.0f;
                    slide->to = c - 5.0f;
                    slide->damping = 1;
                    slide->duration = 1e6;
                    character->addAnimation(slide, "transX");
                    // All 100 models share the one player, already playing, while each row and
                    // character gets a spring of its own.
                    model->addAnimationPlayer(pop, "sequenceIn");
                }
            }
        }
        // Runs last, once the tree is complete, so the count comes from the same walk that is
        // timed. It includes the camera, the rows and their parent besides the 300 character
        // nodes.
        scene->rootNode()->visitPresentation(0, glm::mat4(1), [&](auto&, auto&, auto&) {
            ++nodeCount;
            return true;
        });
    }
};

void evaluateFrames(benchmark::State& state, bool animated) {
    core::ScopedRunLoop scoped;
    Stage stage(animated);
    double time = 0;
    float checksum = 0;
    for (auto _ : state) {
        // Time moves on with each iteration, so an animated stage is evaluated at a new moment
        // every time.
        time += 1.0 / 60;
        stage.scene->rootNode()->visitPresentation(
            time, glm::mat4(1),
            [&](const scene::Node&, const scene::NodePresentation& p, const glm::mat4& world) {
                // Summing the world x translation and the opacity gives the results a use; with
                // DoNotOptimize below, the compiler can't drop the work.
                checksum += world[3].x + p.opacity;
                return !p.isHidden;
            });
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["nodes"] = static_cast<double>(stage.nodeCount);
    // The rate is nodes per second and kInvert turns it into seconds per node: 1000 iterations
    // over 300 nodes in 0.03 s give 100 ns.
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(stage.nodeCount),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameAnimated(benchmark::State& state) {
    evaluateFrames(state, true);
}
BENCHMARK(BM_FrameAnimated);

void BM_FrameAtRest(benchmark::State& state) {
    evaluateFrames(state, false);
}
BENCHMARK(BM_FrameAtRest);

void BM_HitTest(benchmark::State& state) {
    core::ScopedRunLoop scoped;
    Stage stage(true);
    // Built once outside the loop, so only hitTest is timed. The dereference relies on Stage
    // having given the camera node its camera. The tested point, (200, 150), is the centre of this
    // viewport.
    auto view = *scene::ViewProjection::make(*stage.camera, scene::Viewport{0, 0, 400, 300});
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += scene::hitTest(stage.scene->rootNode(), view, {200, 150}).size();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTest);

}  // namespace

BENCHMARK_MAIN();
