/*
 * Turns the JSON5 text of a recipe into a ThemeRecipe, or into one message that says where the
 * first problem is. parseRecipe parses the text, wraps the root in a Reader and passes child
 * Readers down through the read functions, each of which fills one struct. The Readers of one
 * recipe share a single error string, and only the first failure is kept. Reading goes on after a
 * failure with fallback values, so the functions need no early exits, and parseRecipe drops the
 * half-read recipe at the end if the string is set.
 */
#include "tools/gen-themes/ThemeRecipe.h"

#include <cmath>
#include <initializer_list>
#include <set>

#include "platform/core/Json5.h"

namespace assetgen::themes {

namespace {

using Json = nlohmann::ordered_json;

// Reads one object of the recipe, remembering the first problem with its path. Keys the
// object does not know are refused, so a misspelt key cannot go unnoticed.
class Reader {
public:
    // Keeps references to the object and the error string, so the parsed document and the string
    // in parseRecipe must both outlive the Reader. The path is copied, because callers build it on
    // the spot.
    Reader(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {
        // The other methods test for an object again, since a Reader over a wrong type stays in
        // use after this failure.
        if (!object_.is_object()) fail("", "expected an object");
    }

    // Each read function calls this first with its full set of keys. A new recipe key must be
    // added to that list too, or recipes that use it are refused.
    void allow(std::initializer_list<const char*> keys) {
        if (!object_.is_object()) return;
        std::set<std::string> known(keys.begin(), keys.end());
        for (const auto& [key, value] : object_.items()) {
            if (!known.count(key)) fail(key, "unknown key");
        }
    }

    // The pointer leads into the parsed document, not to a copy. A key written with the value null
    // counts as found, so it is the caller's type check that refuses it, not the missing-key test.
    const Json* find(const char* key, bool required) {
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }

    float number(const char* key, float fallback, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        // JSON5 can spell Infinity and NaN, which count as numbers, so finiteness is tested as
        // well. The type test comes first because converting a string would throw.
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fail(key, "expected a number");
            return fallback;
        }
        return v->get<float>();
    }

    float positive(const char* key, float fallback, bool required = false) {
        float v = number(key, fallback, required);
        // The fallback passes through this test too. Written as a negation, the test would also
        // refuse NaN, for which each comparison is false.
        if (!(v > 0)) fail(key, "expected a number above 0");
        return v;
    }

    int integer(const char* key, int fallback, int min, int max) {
        const Json* v = find(key, false);
        if (!v) return fallback;
        // The range is compared as long long, before the value is narrowed to int, so that
        // 3000000000 is refused instead of wrapping round to a number that might fit.
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
            fail(key, "expected a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
            return fallback;
        }
        return v->get<int>();
    }

    bool boolean(const char* key, bool fallback) {
        const Json* v = find(key, false);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            fail(key, "expected true or false");
            return fallback;
        }
        return v->get<bool>();
    }

    std::string text(const char* key, std::string fallback, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        if (!v->is_string()) {
            fail(key, "expected a string");
            return fallback;
        }
        return v->get<std::string>();
    }

    template <int N>
    glm::vec<N, float> vector(const Json& v, const std::string& where, glm::vec<N, float> fallback,
                              bool allowAlpha = false) {
        // The elements are looked at only when the count fits, and one bad element rejects the
        // whole vector: [1, "a", 3] gives the fallback, not a mix of the two.
        bool sizeOk = v.is_array() && (static_cast<int>(v.size()) == N ||
                                       (allowAlpha && static_cast<int>(v.size()) == N + 1));
        if (sizeOk) {
            for (const auto& c : v)
                sizeOk = sizeOk && c.is_number() && std::isfinite(c.get<double>());
        }
        if (!sizeOk) {
            fail(where, "expected " + std::to_string(N) + " numbers");
            return fallback;
        }
        glm::vec<N, float> out;
        for (int i = 0; i < N; ++i)
            out[i] = v[static_cast<std::size_t>(i)].get<float>();
        return out;
    }

    glm::vec3 vec3(const char* key, glm::vec3 fallback, bool required = false) {
        const Json* v = find(key, required);
        return v ? vector<3>(*v, key, fallback) : fallback;
    }

    // [r, g, b] or [r, g, b, a], each 0 to 1.
    glm::vec4 color(const char* key, glm::vec4 fallback) {
        const Json* v = find(key, false);
        if (!v) return fallback;
        // Three numbers mean an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1). Any
        // other length leaves the fallback in place.
        glm::vec4 c = fallback;
        if (v->is_array() && v->size() == 3) {
            c = glm::vec4(vector<3>(*v, key, glm::vec3(fallback)), 1.0f);
        } else if (v->is_array() && v->size() == 4) {
            c = vector<4>(*v, key, fallback);
        } else {
            fail(key, "expected 3 or 4 numbers");
        }
        // One component out of range is enough to fail. The colour is still returned unclamped,
        // which does no harm because the recorded error makes parseRecipe discard the recipe.
        if (glm::any(glm::lessThan(c, glm::vec4(0.0f))) ||
            glm::any(glm::greaterThan(c, glm::vec4(1.0f)))) {
            fail(key, "colour components run from 0 to 1");
        }
        return c;
    }

    Reader child(const char* key, bool required = false) {
        const Json* v = find(key, required);
        // An absent child reads as an empty object, so its optional keys take their defaults. It
        // is static because the Reader returned here keeps a reference to it. If a required child
        // is absent, "missing" is already recorded and hides the failures of the keys inside it.
        static const Json kEmpty = Json::object();
        return Reader(v ? *v : kEmpty, path(key), error_);
    }
    bool has(const char* key) const { return object_.is_object() && object_.contains(key); }
    const Json& value() const { return object_; }
    // Joins the place of this object and a key with a dot: "width" inside "characters.bevel" gives
    // "characters.bevel.width". An empty key names the object itself, and at the root the key
    // stands alone.
    std::string path(const std::string& key) const {
        return path_.empty() ? key : (key.empty() ? path_ : path_ + "." + key);
    }
    void fail(const std::string& key, const std::string& what) {
        // Later problems are often consequences of the first, such as a channel that no longer
        // matches a list of times cut short, so they must not overwrite it.
        if (error_.empty()) error_ = path(key) + ": " + what;
    }
    std::string& error() { return error_; }

private:
    const Json& object_;
    std::string path_;
    std::string& error_;
};

// The list of kinds appears both in the set and in the message, and a new kind has to go into
// both.
TextureRecipe readTexture(Reader r) {
    r.allow({"kind", "light", "dark", "seed"});
    TextureRecipe t;
    t.kind = r.text("kind", "", true);
    static const std::set<std::string> kKinds = {"wood", "brushed", "opal", "mottle", "glow"};
    if (!t.kind.empty() && !kKinds.count(t.kind)) {
        r.fail("kind", "expected wood, brushed, opal, mottle or glow");
    }
    t.light = r.vec3("light", t.light);
    t.dark = r.vec3("dark", t.dark);
    // The upper limit, 1073741824, still fits in an int, and the lower limit of 0 keeps the
    // conversion to an unsigned type from wrapping.
    t.seed = static_cast<std::uint64_t>(r.integer("seed", 1, 0, 1 << 30));
    return t;
}

MaterialRecipe readMaterial(Reader r) {
    r.allow({"name", "baseColor", "metallic", "roughness", "emissive", "texture", "look"});
    MaterialRecipe m;
    m.name = r.text("name", "", true);
    m.baseColor = r.color("baseColor", m.baseColor);
    m.metallic = r.number("metallic", m.metallic);
    m.roughness = r.number("roughness", m.roughness);
    if (m.metallic < 0 || m.metallic > 1) r.fail("metallic", "runs from 0 to 1");
    if (m.roughness < 0 || m.roughness > 1) r.fail("roughness", "runs from 0 to 1");
    // Read as a colour to get the range check from 0 to 1, which vec3 does not make. A fourth
    // number is accepted and dropped.
    m.emissive = glm::vec3(r.color("emissive", glm::vec4(m.emissive, 1.0f)));
    // Without the key the optional stays empty, which is different from a texture with default
    // values. The has test is needed because child would return an empty object and then fail on
    // the required kind.
    if (r.has("texture")) m.texture = readTexture(r.child("texture"));
    m.look = r.text("look", m.look);
    static const std::set<std::string> kLooks = {"standard", "wireframe", "normalColor",
                                                 "depthColor"};
    if (!kLooks.count(m.look)) {
        r.fail("look", "expected standard, wireframe, normalColor or depthColor");
    }
    return m;
}

// Takes the parent instead of a child Reader, because the value is a list and a Reader accepts
// only an object. An empty list is refused, so a recipe that passes has at least one material to
// take in turn.
std::vector<MaterialRecipe> readMaterials(Reader& parent, const char* key) {
    std::vector<MaterialRecipe> list;
    const Json* v = parent.find(key, true);
    if (!v) return list;
    if (!v->is_array() || v->empty()) {
        parent.fail(key, "expected a list of materials");
        return list;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        list.push_back(readMaterial(
            Reader((*v)[i], parent.path(std::string(key) + "[" + std::to_string(i) + "]"),
                   parent.error())));
    }
    return list;
}

// The times must be read before the channels, since each channel is measured against the number of
// times accepted.
ClipRecipe readClip(Reader r, const std::string& name) {
    r.allow({"times", "translation", "rotation", "scale", "smooth"});
    ClipRecipe clip;
    clip.name = name;
    clip.isSmooth = r.boolean("smooth", true);
    const Json* times = r.find("times", true);
    if (times && times->is_array() && times->size() >= 2) {
        for (const auto& t : *times) {
            // Times must rise strictly, so [0, 0.5, 0.5] fails at its third entry. They are
            // compared as floats, the type they are stored in, so two times that round to the same
            // float are refused as well.
            if (!t.is_number() || (!clip.times.empty() && t.get<float>() <= clip.times.back()) ||
                t.get<float>() < 0) {
                r.fail("times", "expected rising times from 0");
                break;
            }
            clip.times.push_back(t.get<float>());
        }
        // The rising test alone would let [0.2, 1] through; this one demands that the first key
        // sits at 0.
        if (!clip.times.empty() && clip.times.front() != 0) r.fail("times", "must start at 0");
    } else if (times) {
        r.fail("times", "expected at least two times");
    }
    // Reads one optional channel. An absent one stays empty, while one that is given needs a value
    // for each time: three times and two translations is an error.
    auto channel = [&](const char* key, std::vector<glm::vec3>& out) {
        const Json* v = r.find(key, false);
        if (!v) return;
        if (!v->is_array() || v->size() != clip.times.size()) {
            r.fail(key, "expected one value per time");
            return;
        }
        for (std::size_t i = 0; i < v->size(); ++i) {
            out.push_back(r.vector<3>((*v)[i], std::string(key) + "[" + std::to_string(i) + "]",
                                      glm::vec3(0.0f)));
        }
    };
    channel("translation", clip.translation);
    channel("rotation", clip.rotation);
    channel("scale", clip.scale);
    if (clip.translation.empty() && clip.rotation.empty() && clip.scale.empty()) {
        r.fail("", "moves nothing");
    }
    return clip;
}

std::vector<ClipRecipe> readClips(Reader r) {
    std::vector<ClipRecipe> clips;
    // A wrong type was already reported when the Reader was made. Without this exit, items() would
    // walk a list and treat its indexes as clip names.
    if (!r.value().is_object()) return clips;
    // The ordered JSON type keeps the clips in the order in which the recipe lists them. An empty
    // object gives an empty list and no error.
    for (const auto& [name, value] : r.value().items()) {
        clips.push_back(readClip(Reader(value, r.path(name), r.error()), name));
    }
    return clips;
}

// The intensity must be written out although the struct has a default. Zero is allowed and turns
// the light off; the colour is not held to the range 0 to 1.
LightRecipe readLight(Reader r) {
    r.allow({"color", "intensity"});
    LightRecipe l;
    l.color = r.vec3("color", l.color);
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
        Reader b = r.child("bevel", true);
        b.allow({"width", "depth", "segments"});
        // Zero segments is allowed. The required bevel object may be empty, and then the three
        // values come from the defaults in CharacterRecipe.
        c.bevelSegments = b.integer("segments", c.bevelSegments, 0, 12);
        c.bevelWidth = b.number("width", c.bevelWidth);
        c.bevelDepth = b.number("depth", c.bevelDepth);
    }
    c.tolerance = r.positive("tolerance", c.tolerance);
    // "planar" is both the default here and the struct's initial value, so only "normal" has to
    // set anything.
    std::string mode = r.text("texCoords", "planar");
    if (mode == "normal") {
        c.texCoords = scenegen::TexCoordMode::normal;
    } else if (mode != "planar") {
        r.fail("texCoords", "expected planar or normal");
    }
    c.maxSideBearing = r.number("maxSideBearing", c.maxSideBearing);
    c.tracking = r.number("tracking", c.tracking);
    c.materials = readMaterials(r, "materials");
    c.dim = readMaterial(r.child("dim", true));
    // Bumps are optional as a whole, but once the object is there, amplitude, wavelength and
    // maxEdge must all be given; only the seed has a default.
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
    s.background = r.vec3("background", s.background, true);
    s.plane = readMaterial(r.child("plane", true));
    s.planeRadius = r.positive("planeRadius", s.planeRadius);
    s.planeGrid = r.boolean("planeGrid", s.planeGrid);
    // The four lights are all required, so a stage that wants no rim light, for example, has to
    // give it an intensity of 0.
    Reader lights = r.child("lights", true);
    lights.allow({"key", "fill", "rim", "ambient"});
    s.key = readLight(lights.child("key", true));
    s.fill = readLight(lights.child("fill", true));
    s.rim = readLight(lights.child("rim", true));
    s.ambient = readLight(lights.child("ambient", true));
    s.accentColor = r.vec3("accentColor", s.accentColor, true);
    s.glowColor = r.vec3("glowColor", s.glowColor, true);
    return s;
}

// Whether a key is present matters, not only what it holds: an absent "text" or "effects" leaves
// its optional empty, while "text": {} yields a list that exists but has no clips.
AnimationRecipe readAnimations(Reader r) {
    r.allow({"text", "effects"});
    AnimationRecipe a;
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

RecipeResult parseRecipe(std::string_view json5) {
    RecipeResult result;
    auto parsed = core::parseJson5(json5);
    if (!parsed.ok()) {
        // A syntax error ends the work here, since there is no document to read and the message
        // comes from the parser, without a recipe path.
        result.error = parsed.error->description();
        return result;
    }
    std::string error;
    Reader root(parsed.value, "", error);
    root.allow({"characters", "stage", "animations"});
    ThemeRecipe recipe;
    recipe.characters = readCharacters(root.child("characters", true));
    recipe.stage = readStage(root.child("stage", true));
    recipe.animations = readAnimations(root.child("animations"));
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    // Set only when no error was recorded, so a result holds either a recipe or a message, not
    // both.
    result.recipe = std::move(recipe);
    return result;
}

}  // namespace assetgen::themes
