/*
 * Turns a row of character models on a theme's stage into RGB pictures, one for each frame index.
 * A factory builds the row, places it and a camera of its own once, and only then creates the
 * offscreen context and renderer. Each draw converts the index to seconds, poses the characters,
 * glow and camera for that moment, renders, and darkens the pixels for the fade. The row hangs in
 * the theme's own main scene for the object's lifetime and is detached on destruction.
 */
#include "tools/gen-video/IntroFrames.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "app/display/ThemeSceneNames.h"
#include "platform/scene/ViewProjection.h"

namespace assetgen::video {
namespace {

// How much of the picture's width the settled row takes, and how far its middle sits above
// the picture's middle (as a fraction of the height): a little above, with the stage below.
constexpr float kRowWidthFraction = 0.8f;
constexpr float kRowAboveMiddle = 0.06f;
// The soft light on the stage that the first run shows under the rows.
constexpr std::string_view kGlowNode = "floorGlow";
// The camera of a stage without one.
constexpr float kDefaultFieldOfView = 30;

// Builds the orientation from three axes, with the camera's local z pointing away from the target
// because cameras look along -z. Looking straight up or down makes the cross product vanish, so
// the x axis stands in for right. Eye and target must differ, or there is no direction to
// normalise.
glm::quat lookRotation(const glm::vec3& eye, const glm::vec3& target) {
    const glm::vec3 back = glm::normalize(eye - target);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), back);
    right = glm::length(right) < 1e-6f ? glm::vec3(1, 0, 0) : glm::normalize(right);
    const glm::vec3 up = glm::cross(back, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, back)));
}

}  // namespace

std::unique_ptr<IntroFrames> IntroFrames::make(calc::ThemePtr theme, IntroSettings settings,
                                               std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!theme) return fail("no theme");
    auto row = stage::makeCharacterRow(*theme, kText);
    if (!row) return fail(row.error());
    // The placement is tried before a context is created, so a row with nothing to show fails
    // early. On a later failure the destructor takes the row out of the scene again.
    std::unique_ptr<IntroFrames> frames(
        new IntroFrames(std::move(theme), settings, std::move(*row)));
    if (!frames->frame()) return fail("nothing to show on the theme's stage");

    auto context = render::OffscreenContext::create(settings.width, settings.height);
    if (!context) return fail("cannot render: " + context.error());
    frames->context_ = std::move(*context);
    frames->renderer_ = std::make_unique<render::Renderer>();
    return frames;
}

// motion_ is declared before row_, so the character count is read before row is moved from;
// swapping those members would break this.
IntroFrames::IntroFrames(calc::ThemePtr theme, IntroSettings settings, stage::CharacterRow row)
    : theme_(std::move(theme)),
      settings_(settings),
      motion_(static_cast<int>(row.characters.size()), settings.seconds),
      row_(std::move(row)) {}

IntroFrames::~IntroFrames() {
    // The row belongs to this video, not to the theme's stage.
    if (row_.node) row_.node->removeFromParentNode();
}

bool IntroFrames::frame() {
    const scene::NodePtr& root = theme_->mainScene()->rootNode();
    scene::NodePtr holder = root->childNode(calc::ThemeSceneNames::kNumberContainer);
    if (!holder) holder = root;
    auto cameras = root->childNodes([](const scene::Node& n) { return n.camera != nullptr; });
    // A copy, so that the changes to projection and clipping range below leave the stage's own
    // camera as it was.
    auto camera = cameras.empty() ? scene::Camera::make()
                                  : std::make_shared<scene::Camera>(*cameras.front()->camera);
    if (cameras.empty()) camera->fieldOfView = kDefaultFieldOfView;
    camera->projection = scene::Projection::perspective;

    const scene::BoundingBox box = row_.node->boundingBox();
    if (box.isEmpty || box.size().x <= 0) return false;
    const float aspect = float(settings_.width) / float(settings_.height);
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);

    // The row gets the size the app gives it on this stage: as wide as the stage's own camera
    // lets it be at the depth of the world's origin, and never more than a full-height row.
    float scale = 1;
    // The length of the first matrix column is the holder's scale along x, which converts row
    // widths to world units.
    const float holderScale = glm::length(glm::vec3(holder->worldTransform()[0]));
    if (!cameras.empty()) {
        auto projection = scene::ViewProjection::make(
            *cameras.front(), {0, 0, float(settings_.width), float(settings_.height)});
        if (projection) {
            // Unprojecting the picture's left and right edges at the origin's depth gives the
            // visible width there in world units. With 10 units of room and a row 4 wide in a
            // holder of scale 2.5, the scale is 0.8 * 10 / 10 = 0.8.
            const float depth = projection->projectPoint({0, 0, 0}).z;
            const glm::vec3 left = projection->unprojectPoint({0, 0, depth});
            const glm::vec3 right = projection->unprojectPoint({float(settings_.width), 0, depth});
            const float room = glm::length(right - left);
            scale = std::min(
                1.0f, kRowWidthFraction * room / std::max(box.size().x * holderScale, 1e-3f));
        }
    }
    row_.node->setScale(glm::vec3(scale));
    // Scaling happens before translation, so the centre must be scaled too for the row's middle to
    // land on the holder's origin.
    row_.node->setPosition(-box.center() * scale);
    holder->addChildNode(row_.node);
    // Resting places are recorded before the first pose overwrites the positions; pose() adds its
    // offsets to these.
    for (const auto& character : row_.characters)
        places_.push_back(character->position());
    characterHeight_ = box.size().y;

    // The resting camera looks down at the row from where it fills the picture's width.
    const float rowWidth = box.size().x * scale * holderScale;
    // Half the picture's width divided by the tangent of half the horizontal view. A row 8 wide
    // needs a picture 10 wide; at 30 degrees and 390 by 844 that is 5 / (0.268 * 0.462), about
    // 40.4.
    restDistance_ = rowWidth / kRowWidthFraction * 0.5f / (tanHalf * aspect);
    // Needs the row already scaled, positioned and attached to the holder, since the conversion
    // goes through its parents.
    const glm::vec3 middle = row_.node->convertPositionToWorld(box.center());
    aim_ = middle - glm::vec3(0, kRowAboveMiddle * 2 * restDistance_ * tanHalf, 0);
    // The clipping range is only ever widened, to cover the opening distance as well as the
    // resting one.
    const float farthest = restDistance_ * motion_.camera(0).distance;
    camera->zFar = std::max(camera->zFar, farthest * 4);
    camera->zNear = std::min(camera->zNear, restDistance_ * 0.05f);
    glow_ = root->childNode(kGlowNode);
    camera_ = scene::Node::make();
    camera_->camera = std::move(camera);
    pose(0);
    return true;
}

// Sets absolute values from the stored places, aim and distance, never from the previous pose, so
// frames may be drawn in any order.
void IntroFrames::pose(double time) {
    for (std::size_t i = 0; i < row_.characters.size(); ++i) {
        const IntroMotion::CharacterPose p = motion_.character(static_cast<int>(i), time);
        const scene::NodePtr& character = row_.characters[i];
        character->setHidden(p.scale <= 0);
        character->setPosition(places_[i] + p.offset * characterHeight_);
        character->setEulerAngles({0.0f, p.turn, 0.0f});
        // Hidden characters keep a tiny scale, because a zero scale would leave their transform
        // without an inverse.
        character->setScale(glm::vec3(std::max(p.scale, 1e-4f)));
    }
    if (glow_) glow_->setOpacity(static_cast<float>(motion_.glow(time)));
    const IntroMotion::CameraPose c = motion_.camera(time);
    const float yaw = glm::radians(c.yaw);
    const float pitch = glm::radians(c.pitch);
    // Yaw 0 and pitch 22 give (0, 0.37, 0.93): in front of the aim point and above it.
    const glm::vec3 direction(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                              std::cos(yaw) * std::cos(pitch));
    const glm::vec3 eye = aim_ + direction * restDistance_ * c.distance;
    camera_->setPosition(eye);
    camera_->setOrientation(lookRotation(eye, aim_));
}

std::vector<std::uint8_t> IntroFrames::draw(int frameIndex) {
    const double time = static_cast<double>(frameIndex) / settings_.framesPerSecond;
    pose(time);
    const int w = settings_.width;
    const int h = settings_.height;
    if (!context_->makeCurrent()) return {};
    context_->bindFramebuffer();
    // Nothing on the stage is animated: the poses above are all that changes.
    if (!renderer_->draw(*theme_->mainScene(), *camera_, {0, 0, w, h}, 0.0)) return {};
    const scene::Image image = context_->readPixels();
    const double brightness = motion_.brightness(time);
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t p = 0; p < std::size_t(w) * std::size_t(h); ++p) {
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint8_t value = image.pixels[p * 4 + c];
            // The fade scales the finished bytes, so 200 at brightness 0.25 becomes 50; from 1
            // upwards bytes pass unchanged. The fourth byte of each source pixel is dropped.
            rgb[p * 3 + c] = brightness >= 1 ? value
                                             : static_cast<std::uint8_t>(std::lround(
                                                   value * std::clamp(brightness, 0.0, 1.0)));
        }
    }
    return rgb;
}

std::vector<double> IntroFrames::launchTimes() const {
    std::vector<double> times;
    for (int i = 0; i < motion_.characterCount(); ++i)
        times.push_back(motion_.arrivalTime(i));
    return times;
}

}  // namespace assetgen::video
