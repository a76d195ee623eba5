#pragma once

// Reads one object of a JSON document as a flat list of fields, remembering the first problem
// with its path ("characters.depth: expected a number"). A reader that calls allow() refuses keys
// the object does not know, so a misspelt key cannot go unnoticed; one that does not call it
// tolerates them (stored user data written by a later version must keep loading). Readers of
// nested objects share the first error through a reference to one string.

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace core {

template <class Json>
class JsonReader {
public:
    JsonReader(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {
        if (!object_.is_object()) fail("", "expected an object");
    }

    // Refuses every key but these.
    void allow(std::initializer_list<const char*> keys) {
        if (!object_.is_object()) return;
        std::set<std::string> known(keys.begin(), keys.end());
        for (const auto& [key, value] : object_.items()) {
            if (!known.count(key)) fail(key, "unknown key");
        }
    }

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
        return static_cast<float>(real(key, fallback, required));
    }

    // A finite number at full precision.
    double real(const char* key, double fallback, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        if (!v->is_number() || !std::isfinite(v->template get<double>())) {
            fail(key, "expected a number");
            return fallback;
        }
        return v->template get<double>();
    }

    float positive(const char* key, float fallback, bool required = false) {
        float v = number(key, fallback, required);
        if (!(v > 0)) fail(key, "expected a number above 0");
        return v;
    }

    int integer(const char* key, int fallback, int min, int max) {
        const Json* v = find(key, false);
        if (!v) return fallback;
        if (!v->is_number_integer() || v->template get<long long>() < min ||
            v->template get<long long>() > max) {
            fail(key, "expected a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max));
            return fallback;
        }
        return v->template get<int>();
    }

    bool boolean(const char* key, bool fallback) {
        const Json* v = find(key, false);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            fail(key, "expected true or false");
            return fallback;
        }
        return v->template get<bool>();
    }

    std::string text(const char* key, std::string fallback, bool required = false) {
        const Json* v = find(key, required);
        if (!v) return fallback;
        if (!v->is_string()) {
            fail(key, "expected a string");
            return fallback;
        }
        return v->template get<std::string>();
    }

    // The reader of a member object; an empty one when it is absent.
    JsonReader child(const char* key, bool required = false) {
        const Json* v = find(key, required);
        return JsonReader(v ? *v : empty(), path(key), error_);
    }
    // The reader of any value below this object, reported under key (a list entry "a[2]").
    JsonReader nested(const Json& value, const std::string& key) {
        return JsonReader(value, path(key), error_);
    }

    bool has(const char* key) const { return object_.is_object() && object_.contains(key); }
    const Json& value() const { return object_; }
    std::string path(const std::string& key) const {
        return path_.empty() ? key : (key.empty() ? path_ : path_ + "." + key);
    }
    void fail(const std::string& key, const std::string& what) {
        if (error_.empty()) error_ = path(key) + ": " + what;
    }
    std::string& error() { return error_; }

private:
    static const Json& empty() {
        static const Json kEmpty = Json::object();
        return kEmpty;
    }

    const Json& object_;
    std::string path_;
    std::string& error_;
};

}  // namespace core
