#pragma once

// A small stage for the animation player tests, built in code: a main scene with the nodes the
// built-in effects look for, and an animation scene with stored animations and a node to copy.

#include <memory>
#include <vector>

#include "app/display/Animation.h"
#include "platform/scene/BasicAnimation.h"
#include "platform/scene/Scene.h"

namespace calc::test {

struct StatusBarRecorder : PrimaryFacade {
    std::vector<ui::StatusBarStyle> styles;
    StatusBarRecorder() {
        onSetStatusBarStyle = [this](ui::StatusBarStyle style) { styles.push_back(style); };
    }
};

struct Stage {
    scene::ScenePtr main = scene::Scene::make();
    scene::ScenePtr animations = scene::Scene::make();
    scene::NodePtr content = scene::Node::make("rotatingContent");
    scene::NodePtr camera = scene::Node::make("cameraContainer");
    scene::NodePtr numberContainer = scene::Node::make("numberContainer");
    // "spark" and "sparkHolder" below rotatingContent, "spark-1" and "spark-2" below the holder.
    scene::NodePtr spark = scene::Node::make("spark");
    scene::NodePtr holder = scene::Node::make("sparkHolder");
    scene::NodePtr spark1 = scene::Node::make("spark-1");
    scene::NodePtr spark2 = scene::Node::make("spark-2");
    scene::NodePtr flash = scene::Node::make("flash");
    // In the animation scene: "Bounce" stores a 1 s move of position.y from 0 to 1 (stopped),
    // "Confetti" (with a child) is copied by clone steps.
    scene::NodePtr bounce = scene::Node::make("Bounce");
    scene::NodePtr confetti = scene::Node::make("Confetti");
    std::shared_ptr<StatusBarRecorder> view = std::make_shared<StatusBarRecorder>();

    Stage() {
        auto& root = main->rootNode();
        root->addChildNode(numberContainer);
        root->addChildNode(content);
        content->addChildNode(spark);
        content->addChildNode(holder);
        holder->addChildNode(spark1);
        holder->addChildNode(spark2);
        camera->setPosition({0, 2, 20});
        root->addChildNode(camera);
        flash->light = scene::Light::make();
        flash->light->intensity = 800;
        root->addChildNode(flash);

        auto move = scene::BasicAnimation::make("position.y");
        move->from = 0.0f;
        move->to = 1.0f;
        move->duration = 1.0;
        bounce->addAnimationPlayer(scene::AnimationPlayer::make(move), "bounce");
        animations->rootNode()->addChildNode(bounce);
        confetti->addChildNode(scene::Node::make("ConfettiPiece"));
        animations->rootNode()->addChildNode(confetti);
    }

    std::shared_ptr<Animation> player(AnimationEvents events = {}) {
        return std::make_shared<Animation>(main, main, std::vector{animations}, std::move(events),
                                           view);
    }
};

inline AnimationEvents eventsWith(std::string_view name, std::vector<AnimationAction> actions) {
    AnimationEvents events;
    *events.find(name) = AnimationEvent{std::move(actions)};
    return events;
}

}  // namespace calc::test
