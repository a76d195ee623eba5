#pragma once

// The general pasteboard, for text. The process-wide one keeps its text in memory until a host
// installs the system clipboard (the native window host does). RecordingPasteboard lets tests see
// every write. Reading and writing happen on the UI thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ScopedService.h"

namespace core {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The text on the pasteboard, or nothing when it holds none.
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(std::string text) = 0;
    bool hasText() const { return text().has_value(); }

    // The process's general pasteboard (a MemoryPasteboard until replaced).
    static std::shared_ptr<Pasteboard> general();
    // Installs pasteboard (null: a fresh MemoryPasteboard); answers the previous one.
    static std::shared_ptr<Pasteboard> setGeneral(std::shared_ptr<Pasteboard> pasteboard);
};
using ScopedPasteboard = ScopedService<Pasteboard, &Pasteboard::setGeneral>;

class MemoryPasteboard : public Pasteboard {
public:
    std::optional<std::string> text() const override { return text_; }
    void setText(std::string text) override { text_ = std::move(text); }
    // Leaves it holding no text.
    void clear() { text_.reset(); }

private:
    std::optional<std::string> text_;
};

// Keeps every text written, in order, besides behaving as a MemoryPasteboard.
class RecordingPasteboard : public MemoryPasteboard {
public:
    void setText(std::string text) override {
        writes.push_back(text);
        MemoryPasteboard::setText(std::move(text));
    }

    std::vector<std::string> writes;
};

}  // namespace core
