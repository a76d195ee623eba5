#pragma once

// A node of a scene: a name, visibility, opacity and a transform (position, scale and rotation)
// relative to its parent, the children it owns, and what it carries (geometry, light, camera,
// particle systems). It holds two kinds of values: model values, what code set (and running
// actions change), and presentation values, the model values with running animations applied
// at the run loop's current time. Setting a model value never cancels an animation. Nodes are
// shared; a node's link to its parent is weak. Nodes hold no GPU state: the renderer reads them
// and keeps its own caches keyed by the shared geometry and materials.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Passkey.h"
#include "platform/scene/Action.h"
#include "platform/scene/Animatable.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Rotation.h"
#include "platform/scene/SceneTypes.h"

namespace scene {

class Node;
using NodePtr = std::shared_ptr<Node>;

namespace detail {
class ActionInstance;
}

// A node's values as drawn at one moment.
struct NodePresentation {
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    Rotation rotation;
    float opacity = 1.0f;
    bool isHidden = false;

    glm::quat orientation() const { return rotation.orientation(); }
    glm::vec3 eulerAngles() const { return rotation.eulerAngles(); }
    // Translation * rotation * scale.
    glm::mat4 localTransform() const;
};

class Node : public std::enable_shared_from_this<Node>, public Animatable {
public:
    static NodePtr make(std::string name = {});
    Node(core::Passkey<Node>, std::string name) : Node(std::move(name)) {}
    ~Node();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // A hidden node and its descendants are not drawn.
    bool isHidden() const { return isHidden_; }
    void setHidden(bool hidden) { isHidden_ = hidden; }
    bool castsShadow() const { return castsShadow_; }
    void setCastsShadow(bool casts) { castsShadow_ = casts; }
    // Marks the node the scene's sounds are played through (from the scene file).
    bool isSoundNode() const { return isSoundNode_; }
    void setSoundNode(bool isSoundNode) { isSoundNode_ = isSoundNode; }

    // Model values (with running actions applied).
    float opacity() const;
    void setOpacity(float opacity) { opacity_ = opacity; }
    glm::vec3 position() const;
    void setPosition(const glm::vec3& position) { position_ = position; }
    const glm::vec3& scale() const { return scale_; }
    void setScale(const glm::vec3& scale) { scale_ = scale; }
    glm::vec3 eulerAngles() const { return rotation_.eulerAngles(); }
    void setEulerAngles(const glm::vec3& angles) { rotation_ = Rotation::fromEuler(angles); }
    glm::quat orientation() const { return rotation_.orientation(); }
    void setOrientation(const glm::quat& q) { rotation_ = Rotation::fromQuat(q); }
    const Rotation& rotation() const { return rotation_; }
    // Local model transform; setting one splits it into position, orientation and scale.
    glm::mat4 transform() const;
    void setTransform(const glm::mat4& transform);

    // Presentation values at the run loop's time (or at `time`).
    NodePresentation presentation() const;
    NodePresentation presentation(double time) const;

    // Parent-to-root products of the local transforms.
    glm::mat4 worldTransform() const;
    glm::mat4 presentationWorldTransform() const;
    glm::mat4 presentationWorldTransform(double time) const;
    // A point of this node's space in world space (model values).
    glm::vec3 convertPositionToWorld(const glm::vec3& local) const;

    // Hierarchy. A node has at most one parent: adding it elsewhere moves it. Adding a node to
    // itself or to one of its descendants is refused (false).
    NodePtr parent() const { return parent_.lock(); }
    const std::vector<NodePtr>& childNodes() const { return children_; }
    bool addChildNode(const NodePtr& child);
    bool insertChildNode(const NodePtr& child, std::size_t index);
    // Does nothing for a node without a parent.
    void removeFromParentNode();
    // The first node named `name` below this one, depth-first (children before siblings' own
    // children), or none.
    NodePtr childNode(std::string_view name, bool recursively = true) const;
    // Every descendant passing `test`, depth-first.
    std::vector<NodePtr> childNodes(const std::function<bool(const Node&)>& test) const;

    // A deep copy of this subtree: new nodes with the same values and copies of their
    // animations (so they play on independently), sharing geometry, materials, lights, cameras
    // and particle systems. The copy has no parent and no running actions.
    NodePtr clone() const;

    GeometryPtr geometry;
    LightPtr light;
    CameraPtr camera;
    std::vector<ParticleSystemPtr> particleSystems;

    // Local bounds of the geometry and of every descendant (model transforms), or the box set
    // here. An empty subtree gives the empty box at the origin.
    BoundingBox boundingBox() const;
    void setBoundingBox(std::optional<BoundingBox> box) { boxOverride_ = box; }

    // Actions. A key replaces the running action of that key; the completion runs on the run
    // loop once the action finished (not when it was removed).
    void runAction(const ActionPtr& action, const std::string& key = {},
                   std::function<void()> completion = {});
    bool hasActions() const { return !actions_.empty(); }
    ActionPtr action(std::string_view key) const;
    void removeAction(std::string_view key);
    void removeAllActions();

    // Walks this subtree depth-first with presentation values at `time`, handing each node its
    // presentation and world transform. `visitor` returns whether to go into the node's
    // children. Nothing is allocated per node.
    template <typename Visitor>
    void visitPresentation(double time, const glm::mat4& parentWorld, Visitor&& visitor) const {
        NodePresentation p = presentation(time);
        glm::mat4 world = parentWorld * p.localTransform();
        if (!visitor(*this, p, world)) return;
        for (const auto& child : children_)
            child->visitPresentation(time, world, visitor);
    }

protected:
    // For nodes that carry more than the scene graph knows (rows and characters of the display),
    // each made through its own make().
    explicit Node(std::string name) : name_(std::move(name)) {}

private:
    friend class detail::ActionInstance;

    // A move or fade in progress (see Action).
    struct Motion {
        std::uint64_t id;
        bool isOpacity;
        glm::vec3 from;
        glm::vec3 to;
        double start;
        double duration;
        TimingFunction timing;
    };
    struct RunningAction {
        std::string key;
        ActionPtr action;
        std::shared_ptr<detail::ActionInstance> instance;
    };

    bool isAncestorOrSelf(const Node* node) const;
    glm::vec3 motionValue(bool isOpacity, glm::vec3 value, double time) const;
    NodePtr cloneInto(PlayerCopies& copies) const;
    void endAction(const detail::ActionInstance* instance);

    std::string name_;
    bool isHidden_ = false;
    bool castsShadow_ = true;
    bool isSoundNode_ = false;
    float opacity_ = 1.0f;
    glm::vec3 position_{0.0f};
    glm::vec3 scale_{1.0f};
    Rotation rotation_;
    std::optional<BoundingBox> boxOverride_;

    std::weak_ptr<Node> parent_;
    std::vector<NodePtr> children_;

    std::vector<RunningAction> actions_;
    std::vector<Motion> motions_;
    std::uint64_t nextMotionId_ = 1;
};

}  // namespace scene
