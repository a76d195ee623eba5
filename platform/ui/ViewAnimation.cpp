// View animations: capturing property changes inside animation blocks, keyed explicit
// animations, and presentation values computed from both at the run loop's time.

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/RunningAnimation.h"

namespace ui {

namespace detail {

// Balances one add() made by addRunning. One unfinished animation is enough to turn the group's
// result to false, and the block waits for the last one: with three animations of which one is
// dropped, the block runs once, after the third end(), with false.
void AnimationCompletion::end(bool finished, bool deferred) {
    --pending_;
    if (!finished) allFinished_ = false;
    if (pending_ <= 0) fire(allFinished_, deferred);
}

// Covers a commit that started no animation, for example because the values did not change. No
// end() would follow then, so the block gets true here, through the run loop, and does not run
// inside the caller's animate().
void AnimationCompletion::completeEmpty() {
    if (pending_ == 0) fire(true, true);
}

// fired_ is set and block_ moved out before the call, so a block that leads back here cannot run
// twice, and what it captured is released afterwards. The deferred form holds its own copy of the
// block and does not touch this object, which may be gone by then.
void AnimationCompletion::fire(bool finished, bool deferred) {
    if (fired_) return;
    fired_ = true;
    if (!block_) return;
    auto block = std::move(block_);
    if (deferred) {
        core::RunLoop::main().async([block, finished] { block(finished); });
    } else {
        block(finished);
    }
}

}  // namespace detail

namespace {

// The counter is shared by all views. An id stays valid while indexes in animations_ shift, so end
// work scheduled in addRunning can find its animation by id or notice that it has left the list.
std::uint64_t nextAnimationId() {
    static std::uint64_t next = 1;
    return next++;
}

// Start and end are fractions of the whole duration, from 0 to 1; the value is the one reached at
// the end.
struct KeyframeStop {
    double start;
    double end;
    PropertyValue value;
};

// What one animation block is collecting.
struct AnimationContext {
    // disabled stands for "record nothing". It is used by performWithoutAnimation and also for
    // blocks whose duration is not above zero.
    enum class Kind { animate, keyframes, disabled };
    Kind kind = Kind::disabled;
    double duration = 0;
    double delay = 0;
    TimingFunction timing;
    bool beginFromCurrentState = false;
    bool allowUserInteraction = false;
    bool repeat = false;
    bool autoreverse = false;

    // There is one entry for each pair of view and property, made at the first change inside the
    // block, so the old values are those from before the block however often the property is set.
    struct Change {
        std::weak_ptr<View> view;
        // Used for comparing identity only; access goes through the weak pointer, since the view
        // may be destroyed while the block runs.
        const View* raw = nullptr;
        AnimatableProperty property{};
        PropertyValue oldModel{};
        PropertyValue oldPresentation{};
        std::vector<KeyframeStop> stops;
        // A scratch flag that addKeyframe clears before and after its block, while touchedOutside
        // stays set once a change was made directly in the animation block.
        bool touchedInKeyframe = false;
        bool touchedOutside = false;
    };
    std::vector<Change> changes;
    bool inKeyframe = false;
    double keyframeStart = 0;
    double keyframeEnd = 1;
};

// Blocks can nest, so contexts form a stack and willChange looks at the top one only. A disabled
// context on top therefore hides an animating one below it.
std::vector<AnimationContext*>& contextStack() {
    static std::vector<AnimationContext*> stack;
    return stack;
}

AnimationContext* currentContext() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back();
}

// Pushes a context for the duration of a block.
class ContextScope {
public:
    // The stack keeps a bare pointer, so the context has to outlive the scope. The destructor pops
    // even when the block throws, and it relies on scopes ending in reverse order of their start.
    explicit ContextScope(AnimationContext& context) { contextStack().push_back(&context); }
    ~ContextScope() { contextStack().pop_back(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// A PropertyValue has room for the largest property; this cuts it to the components the property
// really has, so unused slots reach neither the animation nor the comparison in commit.
std::vector<double> arityValue(const PropertyValue& v, AnimatableProperty property) {
    return {v.begin(), v.begin() + componentCount(property)};
}

}  // namespace

// Turns a finished context into running animations (a friend of View).
struct AnimationCommit {
    static void commit(AnimationContext& context, std::function<void(bool)> completionBlock);
    static LayerAnimation keyframeTrack(const AnimationContext::Change& change,
                                        const PropertyValue& finalValue);
};

// Builds one track from separate stops by holding the last value in the gaps. With alpha at 1 and
// a single stop from 0.25 to 0.5 with value 0, the key times are 0, 0.25, 0.5, 1 and the values 1,
// 1, 0, 0.
LayerAnimation AnimationCommit::keyframeTrack(const AnimationContext::Change& change,
                                              const PropertyValue& finalValue) {
    auto stops = change.stops;
    // A change made in the block but outside addKeyframe runs over the whole duration, as a stop
    // from 0 to 1.
    if (change.touchedOutside) stops.push_back({0, 1, finalValue});
    // The sort is stable so that stops with the same start keep the order of their addKeyframe
    // calls.
    std::stable_sort(stops.begin(), stops.end(), [](const KeyframeStop& a, const KeyframeStop& b) {
        return a.start < b.start;
    });
    LayerAnimation track;
    PropertyValue last = change.oldModel;
    double lastTime = 0;
    auto push = [&](double time, const PropertyValue& value) {
        track.keyTimes.push_back(std::clamp(time, 0.0, 1.0));
        track.values.push_back(arityValue(value, change.property));
    };
    push(0, last);
    for (const auto& stop : stops) {
        if (stop.start > lastTime) push(stop.start, last);
        // Key times must not go backwards when stops overlap. For stops 0 to 0.6 and 0.4 to 0.5,
        // the second ends at max(0.5, 0.6), so its key also lands at 0.6.
        double end = std::max(stop.end, lastTime);
        push(end, stop.value);
        lastTime = end;
        last = stop.value;
    }
    if (lastTime < 1) push(1, last);
    return track;
}

// Runs after the block has returned, when the model already holds the final values. Each change
// that counts becomes one running animation, and all of them share one completion object, so the
// caller's block runs once for the group.
void AnimationCommit::commit(AnimationContext& context, std::function<void(bool)> completionBlock) {
    auto completion = std::make_shared<detail::AnimationCompletion>(std::move(completionBlock));
    double now = core::RunLoop::main().now();
    for (auto& change : context.changes) {
        auto view = change.view.lock();
        if (!view) continue;
        PropertyValue target = view->modelValue(change.property);
        LayerAnimation animation;
        if (context.kind == AnimationContext::Kind::keyframes) {
            animation = keyframeTrack(change, target);
            // A keyframe track may leave and come back, as with alpha 1, 0, 1. Comparing only the
            // end with the start would lose it, so every key is checked against the old value.
            bool moves = std::any_of(animation.values.begin(), animation.values.end(),
                                     [&](const std::vector<double>& v) {
                                         return v != arityValue(change.oldModel, change.property);
                                     });
            if (!moves) continue;
        } else {
            if (target == change.oldModel) continue;
            if (context.beginFromCurrentState) {
                animation.values = {arityValue(change.oldPresentation, change.property),
                                    arityValue(target, change.property)};
            } else {
                // The model is already at the target, so the animation adds a difference that
                // shrinks to zero. When center.x goes from 100 to 300 the delta is -200: the view
                // shows 300 - 200 = 100 at first and 300 at the end. Being additive, a second
                // animation started midway adds its own difference on top of the first, and the
                // shown position does not jump.
                PropertyValue delta{};
                for (int i = 0; i < kMaxPropertyComponents; ++i) {
                    delta[i] = change.oldModel[i] - target[i];
                }
                animation.values = {arityValue(delta, change.property),
                                    std::vector<double>(componentCount(change.property), 0.0)};
                animation.isAdditive = true;
            }
        }
        if (context.beginFromCurrentState) {
            // Replace what view animations were doing to this property.
            for (std::size_t i = view->animations_.size(); i-- > 0;) {
                const auto& running = view->animations_[i];
                if (running->fromViewAnimation && running->binding.property == change.property) {
                    view->dropRunning(i, true);
                }
            }
        }
        animation.duration = context.duration;
        animation.timing = context.timing;
        animation.repeatCount = context.repeat ? LayerAnimation::kRepeatForever : 0;
        animation.autoreverses = context.autoreverse;
        // During a delay the model already has the new value. Without this flag applyAnimations
        // would skip the animation until it begins, and the view would show its end value first
        // and then jump back.
        animation.fillsBackwards = true;

        auto running = std::make_shared<detail::RunningAnimation>();
        running->animation = std::move(animation);
        running->binding = wholeProperty(change.property);
        running->beginTime = now + context.delay;
        running->blocksInteraction = !context.allowUserInteraction;
        running->fromViewAnimation = true;
        running->completion = completion;
        view->addRunning(running);
    }
    completion->completeEmpty();
}

// Has to be called before the model value is written, because the old value is read here. Later
// calls for the same property in the same block only update the flags.
void View::willChange(AnimatableProperty property) {
    AnimationContext* context = currentContext();
    if (!context || context->kind == AnimationContext::Kind::disabled) return;
    auto it = std::find_if(context->changes.begin(), context->changes.end(),
                           [&](const auto& c) { return c.raw == this && c.property == property; });
    if (it == context->changes.end()) {
        auto self = weakAs<View>();
        if (self.expired()) return;  // only views owned by shared pointers animate
        AnimationContext::Change change;
        change.view = self;
        change.raw = this;
        change.property = property;
        change.oldModel = modelValue(property);
        // Taken before commit drops any running animation, so a block that begins from the current
        // state starts at what is on screen now.
        change.oldPresentation = presentationValue(property);
        context->changes.push_back(std::move(change));
        // push_back may have moved the vector's storage, which makes the earlier iterator invalid.
        it = context->changes.end() - 1;
    }
    if (context->inKeyframe) {
        it->touchedInKeyframe = true;
    } else {
        it->touchedOutside = true;
    }
}

namespace {

// Records what `animations` changes under a context of `kind` and commits it as animations.
template <typename Options>
void runAnimations(AnimationContext::Kind kind, double duration, double delay,
                   TimingFunction timing, const Options& options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    AnimationContext context;
    // With a duration of zero or less nothing is recorded: the changes take effect at once, commit
    // finds an empty list, and the completion still gets true from the run loop.
    context.kind = duration > 0 ? kind : AnimationContext::Kind::disabled;
    context.duration = duration;
    context.delay = std::max(delay, 0.0);
    context.timing = std::move(timing);
    context.beginFromCurrentState = options.beginFromCurrentState;
    context.allowUserInteraction = options.allowUserInteraction;
    context.repeat = options.repeat;
    context.autoreverse = options.autoreverse;
    {
        // The scope closes before commit, so the context is off the stack while its animations are
        // being added.
        ContextScope scope(context);
        if (animations) animations();
    }
    AnimationCommit::commit(context, std::move(completion));
}

}  // namespace

void View::animate(double duration, double delay, const AnimationOptions& options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    runAnimations(AnimationContext::Kind::animate, duration, delay,
                  TimingFunction::curve(options.curve), options, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions{}, animations, std::move(completion));
}

void View::animateSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                         const AnimationOptions& options, const std::function<void()>& animations,
                         std::function<void(bool)> completion) {
    runAnimations(
        AnimationContext::Kind::animate, duration, delay,
        TimingFunction::spring(springForDuration(duration, dampingRatio, initialVelocity)), options,
        animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, const KeyframeAnimationOptions& options,
                            const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
    runAnimations(AnimationContext::Kind::keyframes, duration, delay,
                  TimingFunction::curve(options.curve), options, animations, std::move(completion));
}

// Runs the changes for real and reads the model afterwards to learn each stop's value. Times are
// cut to the range 0 to 1: a start of 0.75 with a duration of 0.5 ends at 1. What the last
// keyframe sets is also what the model keeps.
void View::addKeyframe(double relativeStart, double relativeDuration,
                       const std::function<void()>& changes) {
    AnimationContext* context = currentContext();
    if (!context || context->kind != AnimationContext::Kind::keyframes) {
        // Outside a key-frame animation the changes simply happen.
        if (changes) changes();
        return;
    }
    bool wasInKeyframe = context->inKeyframe;
    context->inKeyframe = true;
    context->keyframeStart = std::clamp(relativeStart, 0.0, 1.0);
    context->keyframeEnd = std::clamp(relativeStart + relativeDuration, 0.0, 1.0);
    // Cleared first so that after the block the flags name exactly the properties this call wrote;
    // the others get no stop.
    for (auto& change : context->changes)
        change.touchedInKeyframe = false;
    if (changes) changes();
    for (auto& change : context->changes) {
        if (!change.touchedInKeyframe) continue;
        change.touchedInKeyframe = false;
        if (auto view = change.view.lock()) {
            change.stops.push_back(
                {context->keyframeStart, context->keyframeEnd, view->modelValue(change.property)});
        }
    }
    context->inKeyframe = wasInKeyframe;
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    AnimationContext context;
    context.kind = AnimationContext::Kind::disabled;
    ContextScope scope(context);
    if (changes) changes();
}

// --- Running animations ----------------------------------------------------------------------

void View::addRunning(std::shared_ptr<detail::RunningAnimation> running) {
    running->id = nextAnimationId();
    running->demand.hold();
    if (running->completion) running->completion->add();
    double end = running->beginTime + running->animation.activeDuration();
    // An animation that repeats forever has no finite end, so no end work is scheduled and it goes
    // on until it is dropped.
    if (std::isfinite(end)) {
        auto weak = weakAs<View>();
        std::uint64_t id = running->id;
        double delay = end - core::RunLoop::main().now();
        running->endWork = core::RunLoop::main().asyncAfter(delay, [weak, id] {
            if (auto view = weak.lock()) view->finishRunning(id);
        });
    }
    // Read before the move on the next line empties the pointer.
    AnimatableProperty property = running->binding.property;
    animations_.push_back(std::move(running));
    geometryAnimationsChanged(property, +1);
}

void View::finishRunning(std::uint64_t id) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const auto& r) { return r->id == id; });
    if (it == animations_.end()) return;
    // The copy keeps the animation alive after it is erased from the list.
    auto running = *it;
    running->ended = true;
    running->endWork.reset();
    running->demand.release();
    // An animation that is not removed on completion stays in the list marked as ended, and
    // applyAnimations goes on using its value.
    if (running->animation.isRemovedOnCompletion) {
        animations_.erase(it);
        geometryAnimationsChanged(running->binding.property, -1);
    }
    // Comes last because the block runs at once here and may add or remove animations itself,
    // which would upset any iterator into the list.
    if (running->completion) running->completion->end(true, false);
}

void View::dropRunning(std::size_t index, bool deferred) {
    auto running = animations_[index];
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
    geometryAnimationsChanged(running->binding.property, -1);
    if (running->endWork) running->endWork->cancel();
    running->demand.release();
    // An animation that had already ended has told its completion, so only one that is cut short
    // reports false.
    if (!running->ended && running->completion) running->completion->end(false, deferred);
}

void View::addAnimation(LayerAnimation animation, const std::string& key) {
    auto binding = bindKeyPath(animation.keyPath);
    if (!binding) {
        core::defaultLog().error("View: no animatable key path %{public}s", animation.keyPath);
        return;
    }
    // A new animation replaces the one with the same key. An empty key replaces nothing, so
    // animations without a key run side by side.
    if (!key.empty()) removeAnimation(key);
    if (weak_from_this().expired()) {
        core::defaultLog().error("View: animations need a view owned by a shared pointer");
        return;
    }
    auto running = std::make_shared<detail::RunningAnimation>();
    running->key = key;
    running->binding = *binding;
    running->beginTime = core::RunLoop::main().now() + std::max(animation.delay, 0.0);
    // The stop block moves into a completion object, which calls it once whether the animation
    // finishes or is dropped.
    if (animation.onDidStop) {
        running->completion = std::make_shared<detail::AnimationCompletion>(animation.onDidStop);
        animation.onDidStop = nullptr;
    }
    running->animation = std::move(animation);
    addRunning(std::move(running));
}

void View::removeAnimation(const std::string& key) {
    if (key.empty()) return;
    for (std::size_t i = animations_.size(); i-- > 0;) {
        if (animations_[i]->key == key) dropRunning(i, true);
    }
}

void View::removeAllAnimations() {
    while (!animations_.empty())
        dropRunning(animations_.size() - 1, true);
}

std::vector<std::string> View::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : animations_) {
        if (!running->key.empty()) keys.push_back(running->key);
    }
    return keys;
}

// The pointer leads into the running animation, so it must not be kept beyond the point where that
// animation finishes or is removed.
const LayerAnimation* View::animation(const std::string& key) const {
    for (const auto& running : animations_) {
        if (!key.empty() && running->key == key) return &running->animation;
    }
    return nullptr;
}

bool View::hasRunningAnimations() const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [](const auto& r) { return !r->ended; });
}

bool View::blocksInteractionNow() const {
    return std::any_of(animations_.begin(), animations_.end(),
                       [](const auto& r) { return r->blocksInteraction && !r->ended; });
}

// Works through the animations in the order they were added. Additive ones sum up, while a plain
// one overwrites what came before it, including earlier additive parts.
void View::applyAnimations(AnimatableProperty property, PropertyValue& value) const {
    if (animations_.empty()) return;
    double now = core::RunLoop::main().now();
    int count = componentCount(property);
    for (const auto& running : animations_) {
        if (running->binding.property != property) continue;
        const LayerAnimation& animation = running->animation;
        double local = now - running->beginTime;
        if (local < 0 && !animation.fillsBackwards) continue;
        // End work may run a little after the exact end time, so an expired animation is skipped
        // by the clock and the model value shows from then on.
        if (local >= animation.activeDuration() && animation.isRemovedOnCompletion) continue;
        std::vector<double> v = animation.valueAt(std::max(local, 0.0));
        for (int i = 0; i < count; ++i) {
            // Maps each component of the property to an index in the animated value. A component
            // with no source, as when a key path covers only part of the property, keeps the value
            // it has so far.
            int source = running->binding.source[i];
            if (source < 0 || source >= static_cast<int>(v.size())) continue;
            if (animation.isAdditive) {
                value[i] += v[source];
            } else {
                value[i] = v[source];
            }
        }
    }
}

PropertyValue View::presentationValue(AnimatableProperty property) const {
    PropertyValue value = modelValue(property);
    applyAnimations(property, value);
    return value;
}

ViewPresentation View::presentation() const {
    ViewPresentation p;
    // Additive animations and springs can carry alpha beyond its range for a moment.
    p.alpha = std::clamp(scalarFrom(presentationValue(AnimatableProperty::alpha)), 0.0, 1.0);
    p.center = pointFrom(presentationValue(AnimatableProperty::center));
    p.bounds = Rect(pointFrom(presentationValue(AnimatableProperty::boundsOrigin)),
                    sizeFrom(presentationValue(AnimatableProperty::boundsSize)));
    bool transformAnimates = std::any_of(animations_.begin(), animations_.end(), [](const auto& r) {
        return r->binding.property == AnimatableProperty::transform;
    });
    // Decomposing would drop shear and add rounding, so only animated transforms go through it.
    p.transform = transformAnimates
                      ? transformFrom(presentationValue(AnimatableProperty::transform))
                      : transform_;
    p.backgroundColor = colorFrom(presentationValue(AnimatableProperty::backgroundColor));
    p.cornerRadius = scalarFrom(presentationValue(AnimatableProperty::cornerRadius));
    p.borderColor = colorFrom(presentationValue(AnimatableProperty::borderColor));
    return p;
}

}  // namespace ui
