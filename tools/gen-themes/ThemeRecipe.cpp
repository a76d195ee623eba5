/*
 * Turns the JSON5 text of a recipe into a ThemeRecipe, checking names, ranges and list lengths on
 * the way. parseRecipe makes a root reader over the parsed value, and one function per section
 * takes a child reader and fills its part of the recipe. The readers report into one error string
 * instead of returning failures, so each function goes on after a mistake with fallback values.
 * parseRecipe looks at that string once at the end, and a recipe with a problem is not returned.
 */
#include "tools/gen-themes/ThemeRecipe.h"

#include <cmath>
#include <set>

#include "platform/core/Json5.h"
#include "platform/core/JsonReader.h"

namespace assetgen::themes {

namespace {

using Json = nlohmann::ordered_json;

using Reader = core::JsonReader<Json>;

// Reads exactly N finite numbers, or reports the place and returns the fallback whole; a half-read
// vector does not occur. The place is passed in as text because callers also use it for list
// entries such as "translation[2]".
template <int N>
glm::vec<N, float> vector(Reader& r, const Json& v, const std::string& where,
                          glm::vec<N, float> fallback) {
    bool sizeOk = v.is_array() && static_cast<int>(v.size()) == N;
    if (sizeOk) {
        // The order of the tests matters: get<double>() throws on a value that is not a number, so
        // is_number() has to come first. The finite test is needed because JSON5 can spell
        // Infinity and NaN.
        for (const auto& c : v)
            sizeOk = sizeOk && c.is_number() && std::isfinite(c.get<double>());
    }
    if (!sizeOk) {
        r.fail(where, "expected " + std::to_string(N) + " numbers");
        return fallback;
    }
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] = v[static_cast<std::size_t>(i)].get<float>();
    return out;
}

// An absent key gives the fallback. No range is checked, since positions and scales go beyond 0 to
// 1.
glm::vec3 vec3(Reader& r, const char* key, glm::vec3 fallback, bool required = false) {
    const Json* v = r.find(key, required);
    return v ? vector<3>(r, *v, key, fallback) : fallback;
}

// [r, g, b] or [r, g, b, a], each 0 to 1.
glm::vec4 color(Reader& r, const char* key, glm::vec4 fallback) {
    const Json* v = r.find(key, false);
    if (!v) return fallback;
    glm::vec4 c = fallback;
    if (v->is_array() && v->size() == 3) {
        // Three components mean an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1),
        // whatever alpha the fallback has.
        c = glm::vec4(vector<3>(r, *v, key, glm::vec3(fallback)), 1.0f);
    } else if (v->is_array() && v->size() == 4) {
        c = vector<4>(r, *v, key, fallback);
    } else {
        r.fail(key, "expected 3 or 4 numbers");
    }
    // Tests all four components at once, alpha included. Both ends are allowed, so 0 and 1 pass
    // and 1.01 is reported.
    if (glm::any(glm::lessThan(c, glm::vec4(0.0f))) ||
        glm::any(glm::greaterThan(c, glm::vec4(1.0f)))) {
        r.fail(key, "colour components run from 0 to 1");
    }
    return c;
}

// Readers are taken by value here and below; a copy still reports into the error string that
// parseRecipe owns.
TextureRecipe readTexture(Reader r) {
    r.allow({"kind", "light", "dark", "seed"});
    TextureRecipe t;
    t.kind = r.text("kind", "", true);
    // The list has to match the kinds drawTexture tells apart. That function draws a glow for a
    // name it does not know, so a misspelt kind has to be stopped here.
    static const std::set<std::string> kKinds = {"wood", "brushed", "opal", "mottle", "glow"};
    if (!t.kind.empty() && !kKinds.count(t.kind)) {
        r.fail("kind", "expected wood, brushed, opal, mottle or glow");
    }
    t.light = vec3(r, "light", t.light);
    t.dark = vec3(r, "dark", t.dark);
    t.seed = static_cast<std::uint64_t>(r.integer("seed", 1, 0, 1 << 30));
    return t;
}

// Fields the recipe leaves out keep the defaults of MaterialRecipe, which are passed in as
// fallbacks. The name is the one field that must be given.
MaterialRecipe readMaterial(Reader r) {
    r.allow({"name", "baseColor", "metallic", "roughness", "emissive", "texture", "look"});
    MaterialRecipe m;
    m.name = r.text("name", "", true);
    m.baseColor = color(r, "baseColor", m.baseColor);
    m.metallic = r.number("metallic", m.metallic);
    m.roughness = r.number("roughness", m.roughness);
    if (m.metallic < 0 || m.metallic > 1) r.fail("metallic", "runs from 0 to 1");
    if (m.roughness < 0 || m.roughness > 1) r.fail("roughness", "runs from 0 to 1");
    // Goes through color() for its range check, so a fourth number is accepted and checked but
    // then dropped.
    m.emissive = glm::vec3(color(r, "emissive", glm::vec4(m.emissive, 1.0f)));
    if (r.has("texture")) m.texture = readTexture(r.child("texture"));
    m.look = r.text("look", m.look);
    static const std::set<std::string> kLooks = {"standard", "wireframe", "normalColor",
                                                 "depthColor"};
    // The look is compared as plain text later on: mainScene adds the dark fill inside the drum
    // when it equals "wireframe". A misspelling would quietly lose that, so it is reported here.
    if (!kLooks.count(m.look)) {
        r.fail("look", "expected standard, wireframe, normalColor or depthColor");
    }
    return m;
}

std::vector<MaterialRecipe> readMaterials(Reader& parent, const char* key) {
    std::vector<MaterialRecipe> list;
    const Json* v = parent.find(key, true);
    if (!v) return list;
    // An empty list is an error too, so a caller that gets an empty result knows a failure has
    // been reported.
    if (!v->is_array() || v->empty()) {
        parent.fail(key, "expected a list of materials");
        return list;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        // The index goes into the reader's place, so a mistake in the second entry of "materials"
        // is reported under "materials[1]".
        list.push_back(
            readMaterial(parent.nested((*v)[i], std::string(key) + "[" + std::to_string(i) + "]")));
    }
    return list;
}

// The name comes from the key the clip is stored under and not from a field inside it;
// animationScenes later searches for the required text clips by that name.
ClipRecipe readClip(Reader r, const std::string& name) {
    r.allow({"times", "translation", "rotation", "scale", "smooth"});
    ClipRecipe clip;
    clip.name = name;
    clip.isSmooth = r.boolean("smooth", true);
    const Json* times = r.find("times", true);
    // At least two times are needed, as a single key has nothing to move towards.
    if (times && times->is_array() && times->size() >= 2) {
        for (const auto& t : *times) {
            // Each time must be greater than the one before: 0, 0.2, 0.2 fails at the third entry.
            // The number test comes first because get<float>() throws on other values.
            if (!t.is_number() || (!clip.times.empty() && t.get<float>() <= clip.times.back()) ||
                t.get<float>() < 0) {
                r.fail("times", "expected rising times from 0");
                break;
            }
            clip.times.push_back(t.get<float>());
        }
        if (!clip.times.empty() && clip.times.front() != 0) r.fail("times", "must start at 0");
    } else if (times) {
        r.fail("times", "expected at least two times");
    }
    // Must run after the times are read, because their count is the length each channel has to
    // have: times of 0, 0.2 and 0.5 call for exactly three values. An absent channel stays empty,
    // which means the clip leaves that property alone.
    auto channel = [&](const char* key, std::vector<glm::vec3>& out) {
        const Json* v = r.find(key, false);
        if (!v) return;
        if (!v->is_array() || v->size() != clip.times.size()) {
            r.fail(key, "expected one value per time");
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            out.push_back(vector<3>(r, (*v)[i], std::string(key) + "[" + std::to_string(i) + "]",
                                    glm::vec3(0.0f)));
        }
    };
    channel("translation", clip.translation);
    channel("rotation", clip.rotation);
    channel("scale", clip.scale);
    // A clip with times but no channel would play without any visible effect, so it counts as a
    // mistake.
    if (clip.translation.empty() && clip.rotation.empty() && clip.scale.empty()) {
        r.fail("", "moves nothing");
    }
    return clip;
}

std::vector<ClipRecipe> readClips(Reader r) {
    std::vector<ClipRecipe> clips;
    if (!r.value().is_object()) return clips;
    // ordered_json keeps keys as they stand in the file, so the clips come out in written order
    // and the same recipe gives the same sequence each time.
    for (const auto& [name, value] : r.value().items()) {
        clips.push_back(readClip(r.nested(value, name), name));
    }
    return clips;
}

// The intensity has to be written out, while a light without a colour keeps the default one.
LightRecipe readLight(Reader r) {
    r.allow({"color", "intensity"});
    LightRecipe l;
    l.color = vec3(r, "color", l.color);
    l.intensity = r.number("intensity", l.intensity, true);
    if (l.intensity < 0) r.fail("intensity", "cannot be negative");
    return l;
}

CharacterRecipe readCharacters(Reader r) {
    r.allow({"font", "depth", "bevel", "tolerance", "texCoords", "maxSideBearing", "tracking",
             "materials", "dim", "bumps"});
    CharacterRecipe c;
    c.font = r.text("font", "", true);
    c.depth = r.positive("depth", c.depth, true);
    {
        // The block limits the life of the bevel's reader. The bevel itself is required, but each
        // of its three values may be left out.
        Reader b = r.child("bevel", true);
        b.allow({"width", "depth", "segments"});
        c.bevelSegments = b.integer("segments", c.bevelSegments, 0, 12);
        c.bevelWidth = b.number("width", c.bevelWidth);
        c.bevelDepth = b.number("depth", c.bevelDepth);
    }
    c.tolerance = r.positive("tolerance", c.tolerance);
    std::string mode = r.text("texCoords", "planar");
    if (mode == "normal") {
        // "planar" changes nothing and leaves the mode CharacterRecipe starts with. "normal" suits
        // pictures looked up by surface direction, such as opal.
        c.texCoords = scenegen::TexCoordMode::normal;
    } else if (mode != "planar") {
        r.fail("texCoords", "expected planar or normal");
    }
    c.maxSideBearing = r.number("maxSideBearing", c.maxSideBearing);
    c.tracking = r.number("tracking", c.tracking);
    c.materials = readMaterials(r, "materials");
    c.dim = readMaterial(r.child("dim", true));
    // Bumps are an optional part: without the key c.bumps stays empty, which differs from bumps
    // with default values. Once the key is there, amplitude, wavelength and maxEdge must all be
    // given.
    if (r.has("bumps")) {
        Reader b = r.child("bumps");
        b.allow({"amplitude", "wavelength", "maxEdge", "seed"});
        BumpRecipe bumps;
        bumps.amplitude = b.positive("amplitude", bumps.amplitude, true);
        bumps.wavelength = b.positive("wavelength", bumps.wavelength, true);
        bumps.maxEdge = b.positive("maxEdge", bumps.maxEdge, true);
        bumps.seed = static_cast<std::uint64_t>(b.integer("seed", 1, 0, 1 << 30));
        c.bumps = bumps;
    }
    return c;
}

StageRecipe readStage(Reader r) {
    r.allow(
        {"background", "plane", "planeRadius", "planeGrid", "lights", "accentColor", "glowColor"});
    StageRecipe s;
    s.background = vec3(r, "background", s.background, true);
    s.plane = readMaterial(r.child("plane", true));
    // Measured in row units and not scene units: mainScene multiplies it by the row scale of about
    // 3.8, so a radius of 10 makes a drum about 38 units in radius.
    s.planeRadius = r.positive("planeRadius", s.planeRadius);
    s.planeGrid = r.boolean("planeGrid", s.planeGrid);
    Reader lights = r.child("lights", true);
    lights.allow({"key", "fill", "rim", "ambient"});
    s.key = readLight(lights.child("key", true));
    s.fill = readLight(lights.child("fill", true));
    s.rim = readLight(lights.child("rim", true));
    s.ambient = readLight(lights.child("ambient", true));
    // Just a colour is asked for, as mainScene creates the accent light with intensity 0 and
    // leaves the flashing to events.
    s.accentColor = vec3(r, "accentColor", s.accentColor, true);
    s.glowColor = vec3(r, "glowColor", s.glowColor, true);
    return s;
}

AnimationRecipe readAnimations(Reader r) {
    r.allow({"text", "effects"});
    AnimationRecipe a;
    // Text clips and effects are independent, and an absent one stays an empty optional.
    // animationScenes then makes no scene for it; text clips left out here must come from the base
    // theme, or generateTheme fails.
    if (r.has("text")) a.textClips = readClips(r.child("text"));
    if (r.has("effects")) {
        Reader e = r.child("effects");
        e.allow({"sparkles", "sparkleCount", "sparkleSize", "ring", "clips"});
        EffectsRecipe effects;
        effects.sparkles = readMaterials(e, "sparkles");
        effects.sparkleCount = e.integer("sparkleCount", effects.sparkleCount, 1, 64);
        effects.sparkleSize = e.positive("sparkleSize", effects.sparkleSize);
        effects.ring = readMaterial(e.child("ring", true));
        effects.clips = readClips(e.child("clips", true));
        a.effects = std::move(effects);
    }
    return a;
}

}  // namespace

core::Result<ThemeRecipe> parseRecipe(std::string_view json5) {
    auto parsed = core::parseJson5(json5);
    if (!parsed.ok()) return core::failure(parsed.error->description());
    std::string error;
    // The reader works on parsed.value and reports into error, so both have to live until the last
    // section is read. The empty place makes messages start at the top-level key.
    Reader root(parsed.value, "", error);
    root.allow({"characters", "stage", "animations"});
    ThemeRecipe recipe;
    recipe.characters = readCharacters(root.child("characters", true));
    recipe.stage = readStage(root.child("stage", true));
    // Unlike the two sections above, this one is not marked as required, since a theme may take
    // its animations from its base.
    recipe.animations = readAnimations(root.child("animations"));
    if (!error.empty()) return core::failure(error);
    return recipe;
}

}  // namespace assetgen::themes
