#include "tools/themestage/CharacterRow.h"

#include "app/display/ModelCache.h"
#include "app/display/MonsterShader.h"

namespace assetgen::stage {

core::Result<CharacterRow> makeCharacterRow(const calc::Theme& theme, std::string_view text) {
    CharacterRow row;
    auto node = scene::Node::make();
    float x = 0;
    const bool monster = calc::usesMonsterShader(theme);
    for (char character : text) {
        const std::string c(1, character);
        const std::string name = calc::modelName(c, false);
        scene::NodePtr model =
            name.empty() ? nullptr : theme.numberScene()->rootNode()->childNode(name);
        if (!model)
            return core::failure("theme " + theme.info().id + " has no model for '" + c + "'");
        // Models stand wherever the number scene keeps them: bring each to the origin.
        auto copy = model->clone();
        copy->setHidden(false);
        copy->setPosition({0.0f, 0.0f, 0.0f});
        if (monster) calc::applyMonsterShader(*copy);
        // The holder turns about the middle of the box, so the copy sits off-centre in it.
        const scene::BoundingBox box = copy->boundingBox();
        const float width = box.isEmpty ? 0.0f : box.size().x;
        const glm::vec3 middle = box.isEmpty ? glm::vec3(0.0f) : box.center();
        copy->setPosition({-middle.x, 0.0f, -middle.z});
        auto holder = scene::Node::make();
        holder->addChildNode(copy);
        holder->setPosition({x + width * 0.5f, 0.0f, middle.z});
        node->addChildNode(holder);
        row.characters.push_back(std::move(holder));
        x += width;
    }
    row.node = std::move(node);
    return row;
}

}  // namespace assetgen::stage
