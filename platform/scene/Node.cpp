/*
 * Keeps a tree of nodes and works out their transforms twice over: from model values with running
 * motions laid over them, and from presentation values, which also pass through the attached
 * animations. World transforms multiply up the weak parent links, while children are held by
 * shared pointers. Actions sit in a list that runAction() fills and that endAction() or a removal
 * empties. Linking children and running actions rely on weak_from_this(), so nodes must be owned
 * by a shared pointer.
 */
#include "platform/scene/Node.h"

#include <algorithm>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/RunLoop.h"
#include "platform/scene/ActionInstance.h"
#include "platform/scene/PresentationState.h"

namespace scene {

namespace {

double now() {
    return core::RunLoop::main().now();
}

// Scaling the columns of the rotation matrix equals multiplying by a scale on the right: points
// are scaled, then rotated, then moved.
glm::mat4 composeTransform(const glm::vec3& position, const glm::quat& orientation,
                           const glm::vec3& scale) {
    glm::mat4 m = glm::mat4_cast(orientation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

}  // namespace

glm::mat4 NodePresentation::localTransform() const {
    return composeTransform(position, orientation(), scale);
}

NodePtr Node::make(std::string name) {
    return std::make_shared<Node>(core::Passkey<Node>{}, std::move(name));
}

Node::~Node() {
    // Weak pointers to this node have already expired here, so an onEnd called by cancel() cannot
    // lock it and change actions_ during the loop.
    for (auto& running : actions_)
        running.instance->cancel();
}

// A later motion of the same kind overwrites an earlier one, so the last match decides, and
// `value` comes back unchanged only when none matches.
glm::vec3 Node::motionValue(bool isOpacity, glm::vec3 value, double time) const {
    for (const auto& m : motions_) {
        if (m.isOpacity != isOpacity) continue;
        // Progress stays within 0...1, and a zero duration counts as finished instead of dividing
        // by zero. With start 2, duration 4 and time 3, f is 0.25.
        double f = m.duration > 0 ? std::clamp((time - m.start) / m.duration, 0.0, 1.0) : 1.0;
        float eased = m.timing.evaluate(static_cast<float>(f));
        value = m.from + (m.to - m.from) * eased;
    }
    return value;
}

float Node::opacity() const {
    if (motions_.empty()) return opacity_;
    return motionValue(true, glm::vec3(opacity_, 0, 0), now()).x;
}

glm::vec3 Node::position() const {
    if (motions_.empty()) return position_;
    return motionValue(false, position_, now());
}

glm::mat4 Node::transform() const {
    return composeTransform(position(), orientation(), scale_);
}

void Node::setTransform(const glm::mat4& transform) {
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat orientation;
    // A matrix that cannot be decomposed leaves the node unchanged. Skew and perspective are
    // dropped, so a matrix with either does not read back as given.
    if (!glm::decompose(transform, scale, orientation, translation, skew, perspective)) return;
    position_ = translation;
    scale_ = scale;
    rotation_ = Rotation::fromQuat(glm::normalize(orientation));
}

NodePresentation Node::presentation() const {
    return presentation(now());
}

NodePresentation Node::presentation(double time) const {
    NodePresentation p;
    p.isHidden = isHidden_;
    p.position = position_;
    p.opacity = opacity_;
    if (!motions_.empty()) {
        p.position = motionValue(false, position_, time);
        p.opacity = motionValue(true, glm::vec3(opacity_, 0, 0), time).x;
    }
    p.scale = scale_;
    p.rotation = rotation_;
    if (!hasAnimationEntries()) return p;

    // Animations build on the values already adjusted by motions, so an action and an additive
    // animation on the position both show.
    PresentationState state;
    state.set(AnimatedProperty::position, glm::vec4(p.position, 0));
    state.set(AnimatedProperty::scale, glm::vec4(p.scale, 0));
    state.setRotation(p.rotation);
    state.set(AnimatedProperty::opacity, glm::vec4(p.opacity, 0, 0, 0));
    applyAnimations(state, time);
    p.position = glm::vec3(state.get(AnimatedProperty::position));
    p.scale = glm::vec3(state.get(AnimatedProperty::scale));
    p.rotation = state.rotation();
    p.opacity = state.get(AnimatedProperty::opacity).x;
    return p;
}

glm::mat4 Node::worldTransform() const {
    glm::mat4 local = transform();
    auto p = parent();
    return p ? p->worldTransform() * local : local;
}

glm::mat4 Node::presentationWorldTransform() const {
    return presentationWorldTransform(now());
}

glm::mat4 Node::presentationWorldTransform(double time) const {
    glm::mat4 local = presentation(time).localTransform();
    auto p = parent();
    return p ? p->presentationWorldTransform(time) * local : local;
}

glm::vec3 Node::convertPositionToWorld(const glm::vec3& local) const {
    return glm::vec3(worldTransform() * glm::vec4(local, 1.0f));
}

// Climbs from this node towards the root: true when `node` is this node or lies above it.
// insertChildNode() relies on this to keep cycles out.
bool Node::isAncestorOrSelf(const Node* node) const {
    for (const Node* n = this; n;) {
        if (n == node) return true;
        auto p = n->parent_.lock();
        n = p.get();
    }
    return false;
}

bool Node::addChildNode(const NodePtr& child) {
    return insertChildNode(child, children_.size());
}

bool Node::insertChildNode(const NodePtr& child, std::size_t index) {
    if (!child || isAncestorOrSelf(child.get())) return false;
    // `child` may refer to an entry in the old parent's list, which the removal erases; this copy
    // keeps the node alive.
    auto keep = child;
    keep->removeFromParentNode();
    // Clamped after the removal, which may have shortened this very list: moving A within [A, B,
    // C] to index 3 finds size 2 and gives [B, C, A].
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = weak_from_this();
    return true;
}

void Node::removeFromParentNode() {
    auto p = parent_.lock();
    parent_.reset();
    if (!p) return;
    // This may release the last reference to the node, so parent_ is cleared before it and no
    // member is touched after it.
    std::erase_if(p->children_, [this](const NodePtr& c) { return c.get() == this; });
}

NodePtr Node::childNode(std::string_view name, bool recursively) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child;
        if (recursively) {
            // A child's whole subtree is searched before its next sibling, so a grandchild under
            // the first child wins over a second child of the same name.
            if (auto found = child->childNode(name, true)) return found;
        }
    }
    return nullptr;
}

std::vector<NodePtr> Node::childNodes(const std::function<bool(const Node&)>& test) const {
    std::vector<NodePtr> found;
    std::function<void(const Node&)> walk = [&](const Node& node) {
        for (const auto& child : node.children_) {
            if (test(*child)) found.push_back(child);
            walk(*child);
        }
    };
    walk(*this);
    return found;
}

NodePtr Node::clone() const {
    PlayerCopies copies;
    return cloneInto(copies);
}

NodePtr Node::cloneInto(PlayerCopies& copies) const {
    auto copy = make(name_);
    copy->isHidden_ = isHidden_;
    copy->castsShadow_ = castsShadow_;
    copy->isSoundNode_ = isSoundNode_;
    copy->opacity_ = opacity_;
    copy->position_ = position_;
    copy->scale_ = scale_;
    copy->rotation_ = rotation_;
    copy->boxOverride_ = boxOverride_;
    copy->geometry = geometry;
    copy->light = light;
    copy->camera = camera;
    copy->particleSystems = particleSystems;
    copyAnimationsTo(*copy, copies);
    copy->children_.reserve(children_.size());
    for (const auto& child : children_) {
        auto childCopy = child->cloneInto(copies);
        childCopy->parent_ = copy;
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

BoundingBox Node::boundingBox() const {
    if (boxOverride_) return *boxOverride_;
    BoundingBox box;
    if (geometry) box.extend(geometry->boundingBox());
    for (const auto& child : children_) {
        BoundingBox childBox = child->boundingBox();
        // transform() includes motions in progress, so the box follows a running move.
        if (!childBox.isEmpty) box.extend(childBox.transformed(child->transform()));
    }
    return box;
}

void Node::runAction(const ActionPtr& action, const std::string& key,
                     std::function<void()> completion) {
    if (!action) return;
    if (!key.empty()) removeAction(key);
    auto instance = detail::ActionInstance::make(action, weak_from_this());
    std::weak_ptr<Node> weakNode = weak_from_this();
    // The callback is stored in the instance itself, so it holds a bare pointer, used only for
    // comparison; a shared one would keep the instance alive through itself.
    const detail::ActionInstance* raw = instance.get();
    instance->onEnd = [weakNode, raw, completion = std::move(completion)](double) {
        if (auto node = weakNode.lock()) node->endAction(raw);
        if (completion) core::RunLoop::main().async(completion);
    };
    // Listed before start(), so that endAction() finds the entry even if the action ends at once.
    actions_.push_back(RunningAction{key, action, instance});
    instance->start(now());
}

void Node::endAction(const detail::ActionInstance* instance) {
    std::erase_if(actions_,
                  [&](const RunningAction& running) { return running.instance.get() == instance; });
}

ActionPtr Node::action(std::string_view key) const {
    for (const auto& running : actions_) {
        if (!key.empty() && running.key == key) return running.action;
    }
    return nullptr;
}

void Node::removeAction(std::string_view key) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [&](const RunningAction& r) { return r.key == key; });
    if (it == actions_.end()) return;
    // The copy keeps the instance alive once its entry is gone, and erasing first means cancel()
    // runs with `it` no longer needed.
    auto instance = it->instance;
    actions_.erase(it);
    instance->cancel();
}

void Node::removeAllActions() {
    // Cancelling from a local list keeps the loop intact if actions_ changes meanwhile.
    auto running = std::move(actions_);
    actions_.clear();
    for (auto& r : running)
        r.instance->cancel();
}

}  // namespace scene
