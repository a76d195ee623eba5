#pragma once

// The demo's 3D content: a cube lit by a sun and some ambient light, seen by a camera a little
// above it, turning slowly about its vertical axis once started.

#include "platform/scene/Scene.h"

namespace demo {

struct DemoScene {
    scene::ScenePtr scene;
    scene::NodePtr cube;
    scene::NodePtr camera;
};

DemoScene makeDemoScene();

// Starts (or stops) the endless turn of the cube, under the key "spin".
void setSpinning(scene::Node& cube, bool spinning);

}  // namespace demo
