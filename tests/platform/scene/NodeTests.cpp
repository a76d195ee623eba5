/*
 * Exercises the node tree and the values nodes derive from it: parent links, searches, transforms,
 * bounding boxes and copies. A node has model values, which setters change, and presentation
 * values, which running animations change as the run loop's clock moves; several tests read both
 * to show that animating leaves the model alone. Tests that animate create a scoped run loop first
 * and advance it by hand. Expected positions and boxes are small enough to work out on paper.
 */
#include <gtest/gtest.h>

#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/RunLoop.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/Node.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace scene {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Turns a node list into its names in the same order, so one comparison checks both membership and
// order.
std::vector<std::string> names(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n->name());
    return out;
}

void expectVec(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Adding a node that already has a parent moves it. Adding a node to itself, adding an ancestor
// below its descendant, or adding null returns false.
TEST(Node, ChildrenHaveOneParentAndCyclesAreRefused) {
    auto a = Node::make("a"), b = Node::make("b"), c = Node::make("c");
    EXPECT_TRUE(a->addChildNode(b));
    EXPECT_TRUE(b->addChildNode(c));
    EXPECT_EQ(c->parent(), b);
    // Moving c under a takes it out of b.
    EXPECT_TRUE(a->addChildNode(c));
    EXPECT_TRUE(b->childNodes().empty());
    // The moved node goes to the end of its new parent's list, behind b.
    EXPECT_EQ(names(a->childNodes()), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(a->addChildNode(a));
    // a is already the parent of b, so this would close a loop.
    EXPECT_FALSE(b->addChildNode(a));
    EXPECT_FALSE(a->addChildNode(nullptr));
    EXPECT_TRUE(a->insertChildNode(Node::make("first"), 0));
    EXPECT_EQ(a->childNodes().front()->name(), "first");
    c->removeFromParentNode();
    EXPECT_FALSE(c->parent());
    c->removeFromParentNode();  // unparented: nothing happens
    // "first" and b are left; the second removal of c took nothing else out.
    EXPECT_EQ(a->childNodes().size(), 2u);
    // The parent link is weak.
    std::weak_ptr<Node> weakA = a;
    // Drops the last owning pointer to a. It expires although b, held by this test, is still
    // alive, and b then reports no parent.
    a.reset();
    EXPECT_TRUE(weakA.expired());
    EXPECT_FALSE(b->parent());
}

TEST(Node, FindsByNameDepthFirstAndFiltersDescendants) {
    //   root
    //   +- a
    //   |  +- x
    //   |     +- target (deep)
    //   +- target (shallow)
    auto root = Node::make("root");
    auto a = Node::make("a"), x = Node::make("x");
    auto deep = Node::make("target"), shallow = Node::make("target");
    root->addChildNode(a);
    a->addChildNode(x);
    x->addChildNode(deep);
    root->addChildNode(shallow);
    // The whole subtree of a is searched before root's next child, so the deeper node wins over
    // the one directly under root.
    EXPECT_EQ(root->childNode("target"), deep);
    // With false only direct children are looked at, which leaves the shallow one.
    EXPECT_EQ(root->childNode("target", false), shallow);
    // The search starts below the node it is called on, so root does not find itself.
    EXPECT_EQ(root->childNode("root"), nullptr);
    EXPECT_EQ(root->childNode("missing"), nullptr);
    // A predicate that accepts everything exposes the visiting order: parent before children,
    // siblings in list order, the starting node left out.
    auto all = root->childNodes([](const Node&) { return true; });
    EXPECT_EQ(names(all), (std::vector<std::string>{"a", "x", "target", "target"}));
    auto prefixed = root->childNodes([](const Node& n) { return n.name().starts_with("t"); });
    ASSERT_EQ(prefixed.size(), 2u);
    EXPECT_EQ(prefixed[0], deep);
    EXPECT_EQ(prefixed[1], shallow);
}

TEST(Node, EulerAnglesAndOrientationDescribeTheSameRotation) {
    const glm::vec3 cases[] = {{0.3f, 0, 0}, {0, 1.2f, 0}, {0, 0, -0.7f}, {0.2f, -0.4f, 0.9f}};
    for (const auto& e : cases) {
        auto n = Node::make();
        n->setEulerAngles(e);
        glm::quat q = n->orientation();
        // Roll first, then yaw, then pitch.
        glm::mat4 expected = glm::rotate(glm::mat4(1), e.x, glm::vec3(1, 0, 0)) *
                             glm::rotate(glm::mat4(1), e.y, glm::vec3(0, 1, 0)) *
                             glm::rotate(glm::mat4(1), e.z, glm::vec3(0, 0, 1));
        // Three different non-zero components, so a swapped axis or a wrong sign shows in the
        // result. Comparing a rotated point also avoids the ambiguity that q and -q are the same
        // rotation.
        glm::vec3 p(1, 2, 3);
        expectVec(glm::vec3(glm::mat4_cast(q) * glm::vec4(p, 1)),
                  glm::vec3(expected * glm::vec4(p, 1)));
        auto m = Node::make();
        m->setOrientation(q);
        // The angles can be recovered from the quaternion because the yaw in each case lies within
        // a quarter turn of zero; beyond that, another set of angles describes the same rotation.
        expectVec(m->eulerAngles(), e);
    }
    // Euler angles read back as they were set, full turns included.
    auto n = Node::make();
    // As a rotation a full turn equals none, so 2 pi can only come back if the angles themselves
    // are kept rather than derived from the orientation.
    n->setEulerAngles({0, 2 * kPi, 0});
    EXPECT_FLOAT_EQ(n->eulerAngles().y, 2 * kPi);
}

TEST(Node, WorldTransformsComposeModelAndPresentationValues) {
    core::ScopedRunLoop scoped;
    auto parent = Node::make(), child = Node::make();
    parent->addChildNode(child);
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, kPi / 2, 0});
    parent->setScale({2, 2, 2});
    child->setPosition({1, 0, 0});
    // The child's origin: scaled to 2, turned a quarter about y (x becomes -z), moved by 10.
    expectVec(glm::vec3(child->worldTransform()[3]), {10, 0, -2});
    // (0, 1, 0) becomes (1, 1, 0) in the parent, (2, 2, 0) after scaling, (0, 2, -2) after the
    // quarter turn, and (10, 2, -2) after the move.
    expectVec(child->convertPositionToWorld({0, 1, 0}), {10, 2, -2});

    auto move = BasicAnimation::make("position.x");
    move->from = 0.0f;
    move->to = 40.0f;
    move->duration = 2;
    parent->addAnimation(move, "m");
    // Halfway from 0 to 40 puts the parent at x = 20 in place of 10. The child's offset of -2
    // along z stays, and the model transform does not move.
    scoped.loop().advance(1);
    expectVec(glm::vec3(child->presentationWorldTransform()[3]), {20, 0, -2});
    expectVec(glm::vec3(child->worldTransform()[3]), {10, 0, -2});
    // If the node shared this object, the child would now be at x = 40.
    move->to = 80.0f;  // the node plays its own copy
    expectVec(glm::vec3(child->presentationWorldTransform()[3]), {20, 0, -2});

    // The per-frame walk hands out the same world transforms.
    int visited = 0;
    // The parent has no parent of its own, so the walk starts from the identity matrix and its
    // matrices are world transforms.
    parent->visitPresentation(scoped.loop().now(), glm::mat4(1),
                              [&](const Node& n, const NodePresentation&, const glm::mat4& world) {
                                  if (&n == child.get())
                                      expectVec(glm::vec3(world[3]), {20, 0, -2});
                                  ++visited;
                                  return true;
                              });
    EXPECT_EQ(visited, 2);
}

TEST(Node, SetTransformSplitsIntoPositionOrientationAndScale) {
    auto n = Node::make();
    // Translation, rotation and positive scale without shear, so the matrix splits into exactly
    // one such set of parts.
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)) *
                  glm::rotate(glm::mat4(1), 0.5f, glm::vec3(0, 0, 1)) *
                  glm::scale(glm::mat4(1), glm::vec3(2, 3, 4));
    n->setTransform(m);
    expectVec(n->position(), {1, 2, 3});
    expectVec(n->scale(), {2, 3, 4});
    EXPECT_NEAR(n->eulerAngles().z, 0.5f, 1e-4);
    // Putting the parts together again must give the matrix that went in; glm indexes the column
    // first.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(n->transform()[c][r], m[c][r], 1e-4);
    }
}

TEST(Node, BoundingBoxCoversGeometryAndChildrenAndCanBeSet) {
    auto empty = Node::make();
    // An empty box still has zero corners, so isEmpty is what tells it from a box that is really a
    // point at the origin.
    EXPECT_TRUE(empty->boundingBox().isEmpty);
    EXPECT_EQ(empty->boundingBox().min, glm::vec3(0));
    EXPECT_EQ(empty->boundingBox().max, glm::vec3(0));

    auto row = Node::make();
    auto a = Node::make(), b = Node::make();
    a->geometry = test::makeBox(0.5f);
    b->geometry = a->geometry;
    b->setPosition({2, 0, 0});
    b->setScale({1, 2, 1});
    row->addChildNode(a);
    row->addChildNode(b);
    auto box = row->boundingBox();
    // a covers -0.5 to 0.5 on each axis. b, moved by 2 and stretched twofold in y, covers 1.5 to
    // 2.5 in x and -1 to 1 in y. The result is the union of the two.
    expectVec(box.min, {-0.5f, -1, -0.5f});
    expectVec(box.max, {2.5f, 1, 0.5f});

    // A gap as wide as a comma: an empty node given another node's box.
    auto gap = Node::make();
    gap->setBoundingBox(a->boundingBox());
    EXPECT_FLOAT_EQ(gap->boundingBox().size().x, 1.0f);
    row->addChildNode(gap);
    // Moving a child after it was added must still show in the parent's box: -3 - 0.5 = -3.5.
    gap->setPosition({-3, 0, 0});
    EXPECT_FLOAT_EQ(row->boundingBox().min.x, -3.5f);
}

// The clone gets its own nodes and players but keeps pointing to the same geometry. The run loop
// is advanced before cloning, so the players are copied in mid-flight.
TEST(Node, CloneIsDeepSharesGeometryAndAnimatesIndependently) {
    core::ScopedRunLoop scoped;
    auto original = Node::make("model");
    auto part = Node::make("part"), other = Node::make("other");
    part->geometry = test::makeBox();
    original->addChildNode(part);
    original->addChildNode(other);
    original->setPosition({1, 2, 3});
    original->setHidden(true);
    auto move = BasicAnimation::make("position.x");
    move->from = 0.0f;
    move->to = 10.0f;
    move->duration = 1;
    part->addAnimation(move, "pop");
    // One player on two nodes of the tree stays one player in the copy.
    auto shared = AnimationPlayer::make(move->copy());
    part->addAnimationPlayer(shared, "shared");
    other->addAnimationPlayer(shared, "shared");
    scoped.loop().advance(0.25);

    auto copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_FALSE(copy->parent());
    EXPECT_EQ(copy->name(), "model");
    EXPECT_TRUE(copy->isHidden());
    EXPECT_EQ(copy->position(), glm::vec3(1, 2, 3));
    auto copiedPart = copy->childNode("part");
    ASSERT_TRUE(copiedPart);
    EXPECT_NE(copiedPart, part);
    EXPECT_EQ(copiedPart->parent(), copy);
    // Pointer comparison: the geometry is shared, not merely equal.
    EXPECT_EQ(copiedPart->geometry, part->geometry);
    EXPECT_EQ(copiedPart->geometry->firstMaterial(), part->geometry->firstMaterial());

    // The copy's animations are at the same moment, but its own.
    EXPECT_EQ(copiedPart->animationKeys(), part->animationKeys());
    // A quarter of the way from 0 to 10; a copy that restarted its animations would read 0.
    EXPECT_FLOAT_EQ(copiedPart->presentation().position.x, 2.5f);
    EXPECT_NE(copiedPart->animationPlayer("pop"), part->animationPlayer("pop"));
    // Both copied nodes must hold one common new player, so cloning has to remember which players
    // it has already copied across the whole tree.
    EXPECT_EQ(copiedPart->animationPlayer("shared"),
              copy->childNode("other")->animationPlayer("shared"));
    EXPECT_NE(copiedPart->animationPlayer("shared"), shared);
    copiedPart->removeAnimation("pop");
    // "pop" and "shared" are both still on the original.
    EXPECT_EQ(part->animationKeys().size(), 2u);
    EXPECT_FLOAT_EQ(part->presentation().position.x, 2.5f);

    // Changing the copy leaves the original alone.
    copy->setPosition({0, 0, 0});
    copiedPart->setName("renamed");
    EXPECT_EQ(original->position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(part->name(), "part");
}

}  // namespace
}  // namespace scene
