/*
 * Keeps a row of 3D characters in step with an expression node or a fixed result text. make()
 * builds the row, registers for the node's changes and renders; later changes come back into
 * render(). There text() gives the wanted string, which is matched against chars_ to decide what
 * slides, arrives or leaves, and renderedValue_ remembers the outcome for the next comparison.
 * Characters leaving with a clip outlive their place in chars_ until a run loop timer detaches
 * them.
 */
#include "app/display/Char3DSequence.h"

#include <algorithm>

#include "app/display/ModelCache.h"
#include "app/display/StoredAnimation.h"
#include "app/engine/Format.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/RunLoop.h"

namespace calc {
namespace {

// The text's characters, one UTF-8 sequence each (the narrow no-break space is three bytes).
std::vector<std::string> characters(const std::string& text) {
    // The lead byte gives the length: U+202F starts with 0xE2, which is below 0xF0, so it takes
    // three bytes. The length is cut to what is left, so a truncated sequence at the end cannot
    // read past the text.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

const std::string& groupingSeparator() {
    return Format::shared().display().groupingSeparator();
}

std::string operatorText(Operator op) {
    switch (op) {
        case Operator::add: return "+";
        case Operator::subtract: return "-";
        case Operator::divide: return "/";
        case Operator::multiply: return "x";
        default: return {};
    }
}

}  // namespace

Char3DSequence::Char3DSequence(core::Passkey<Char3DSequence>, Char3DSequenceSetup setup)
    : scene::Node(""),
      exprNode_(std::move(setup.exprNode)),
      workingTotal_(std::move(setup.workingTotal)),
      useDefaultMaterialForZero_(setup.useDefaultMaterialForZero),
      theme_(setup.theme),
      containerId_(setup.containerId),
      charSpacing_(setup.charSpacing),
      characterPairSpacing_(std::move(setup.characterPairSpacing)),
      animations_(setup.animations),
      animationNode_(scene::Node::make()) {}

// The first render happens before the caller has the row, so onLayoutChanged is not yet set and
// the starting width must be read from totalWidth().
std::shared_ptr<Char3DSequence> Char3DSequence::make(Char3DSequenceSetup setup) {
    auto row = std::make_shared<Char3DSequence>(core::Passkey<Char3DSequence>{}, std::move(setup));
    row->addChildNode(row->animationNode_);
    row->watchNode();
    row->render();
    return row;
}

// Must run after make_shared, since shared_from_this() needs an owning pointer and would throw in
// the constructor. A result row has no node and registers nothing.
void Char3DSequence::watchNode() {
    if (!exprNode_) return;
    // The engine keeps handlers for good; a row registers once and holds itself weakly.
    std::weak_ptr<Char3DSequence> weak =
        std::static_pointer_cast<Char3DSequence>(shared_from_this());
    changedId_ = exprNode_->addChangeHandler([weak] {
        if (auto row = weak.lock()) row->render();
    });
}

std::string Char3DSequence::text() const {
    const NodePtr& node = exprNode_;
    if (!node) {
        if (workingTotal_.empty()) return {};
        return Format::format(workingTotal_, false);
    }
    if (auto unary = asUnary(node)) {
        if (auto literal = asLiteral(unary->child())) {
            return Format::format(literal->value(), true) + "%";
        }
    }
    if (auto op = asOpNode(node)) return operatorText(op->op());
    if (auto literal = asLiteral(node)) {
        std::string text = Format::format(literal->value(), true);
        // A literal directly under a percentage shows the sign too, so a row made with either the
        // literal or its unary parent reads the same.
        auto parent = asUnary(literal->parent());
        if (parent && parent->op() == Operator::percentage) text += "%";
        return text;
    }
    return {};
}

std::optional<std::string> Char3DSequence::numberText() const {
    if (!exprNode_) {
        // The parse is only a check; the text is returned as it was given.
        if (!Format::shared().parse(workingTotal_)) return std::nullopt;
        return workingTotal_;
    }
    NodePtr node = exprNode_;
    if (auto unary = asUnary(node)) node = unary->child();
    if (auto literal = asLiteral(node)) return literal->value();
    return std::nullopt;
}

// Order matters, so a pair for "1" then "7" does not apply to "7" then "1". The first matching
// entry wins, and a pair not listed adds nothing.
float Char3DSequence::kerning(const std::string& previous, const std::string& character) const {
    for (const auto& pair : characterPairSpacing_) {
        if (pair.c1 == previous && pair.c2 == character) return static_cast<float>(pair.spacing);
    }
    return 0;
}

void Char3DSequence::render() {
    std::string newText = text();
    // Also ends a first render of an empty text, as renderedValue_ starts empty; the layout
    // callback is then not called.
    if (newText == renderedValue_) return;
    const ThemePtr theme = theme_.lock();
    if (!theme) return;
    const AnimationPtr animations = animations_.lock();

    const float previousWidth = totalWidth_;
    const bool wasZero = renderedValue_ == "0";
    const bool isZero = newText == "0";
    const bool useDefault = useDefaultMaterialForZero_;
    const std::string& grouping = groupingSeparator();

    // Marks the old characters already claimed, so that repeated digits each get their own node.
    // Going from "12" to "121", the first "1" and the "2" are re-used and the last "1" is made
    // new.
    std::vector<bool> used(chars_.size(), false);
    std::vector<Char3DPtr> next;
    float x = 0;
    const std::string* previous = nullptr;
    const std::vector<std::string> newCharacters = characters(newText);
    for (const std::string& c : newCharacters) {
        const float spacing = next.empty() ? 0 : charSpacing_;
        const float kern = previous ? kerning(*previous, c) : 0;

        Char3DPtr reused;
        for (std::size_t i = 0; i < chars_.size(); ++i) {
            if (!used[i] && chars_[i]->value() == c) {
                used[i] = true;
                reused = chars_[i];
                break;
            }
        }

        float width = 0;
        if (reused) {
            width = reused->width();
            next.push_back(reused);
            glm::vec3 target{x + spacing + kern + width * 0.5f, 0.0f, 0.0f};
            reused->runAction(scene::Action::moveTo(target, kMoveDuration), kMoveKey);
            // The zero look belongs to the whole text "0", so a re-used character changes model
            // when the row leaves or reaches it: "0" to "0." swaps to the normal model, "10" to
            // "0" to the default one. Both cannot hold at once, since equal texts returned
            // earlier.
            if (wasZero && useDefault) {
                reused->node()->setUnitNode(
                    ModelCache::shared().copyModel(c, false, *theme, containerId_));
            } else if (isZero && useDefault) {
                reused->node()->setUnitNode(
                    ModelCache::shared().copyModel(c, true, *theme, containerId_));
            }
        } else {
            auto character = Char3D::make(c, containerId_);
            character->setNode(CharacterModel::make(containerId_, c, theme, isZero && useDefault));
            width = character->width();
            next.push_back(character);
            glm::vec3 target{x + spacing + kern + width * 0.5f, 0.0f, 0.0f};
            if (c == grouping) {
                // Grouping separators slide in from the row's origin.
                character->setPosition({0.0f, 0.0f, 0.0f});
                character->runAction(scene::Action::moveTo(target, kMoveDuration), kMoveKey);
            } else {
                character->setPosition(target);
            }
            animationNode_->addChildNode(character);
            if (animations) {
                startStoredAnimation(*animations, kTextOutIn, character->animationNode(),
                                     kSequenceInKey, kAnimationSpeed);
            }
        }
        // x is the right edge so far, while targets are slot centres. With two characters of width
        // 1 and a spacing of 0.1, the first sits at 0.5 and leaves x at 1; the second sits at 1.6
        // and leaves x at 2.1.
        x = x + kern + width + spacing;
        previous = &c;
    }

    for (std::size_t i = 0; i < chars_.size(); ++i) {
        if (used[i]) continue;
        const Char3DPtr& old = chars_[i];
        // These go at once, without the leaving clip or the delay.
        if (old->value() == "-" || old->value() == grouping) {
            old->removeFromParentNode();
        } else {
            sendOut(old, animations.get());
        }
    }

    chars_ = std::move(next);
    renderedValue_ = std::move(newText);
    totalWidth_ = x;
    // Called last, so the listener sees the new characters, text and width.
    if (onLayoutChanged) onLayoutChanged(previousWidth, totalWidth_, 0);
}

// The timer holds the character weakly, so it does nothing if the character is already gone.
// Without a player the character still stays for the delay, only unanimated.
void Char3DSequence::sendOut(const Char3DPtr& character, Animation* animations) const {
    if (animations) {
        startStoredAnimation(*animations, kTextInOut, character->animationNode(), kSequenceInKey,
                             kAnimationSpeed);
    }
    std::weak_ptr<Char3D> weak = character;
    core::RunLoop::main().asyncAfter(kRemovalDelay, [weak] {
        if (auto gone = weak.lock()) gone->removeFromParentNode();
    });
}

// Covers the current text only; characters on their way out have already left chars_.
std::vector<CharacterModelPtr> Char3DSequence::characterModels() const {
    std::vector<CharacterModelPtr> models;
    models.reserve(chars_.size());
    for (const auto& character : chars_) {
        if (character->node()) models.push_back(character->node());
    }
    return models;
}

}  // namespace calc
