#pragma once

// Unified logging: every message carries a subsystem, a category and a level, and is handed to
// the installed sinks (stderr by default). Messages are fixed texts with printf-like
// placeholders ("%{public}s", "%{public}@", "%d", ...) that are filled in from the arguments in
// order. Performance intervals are logged as begin/end records sharing an id.

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core {

enum class LogLevel { debug, info, notice, error, fault };

std::string_view logLevelName(LogLevel level);

struct LogRecord {
    enum class Kind { message, intervalBegin, intervalEnd };

    Kind kind = Kind::message;
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::notice;
    // The filled-in message, or the interval's name for interval records.
    std::string message;
    // Pairs the begin and end records of one interval; 0 for messages.
    std::uint64_t intervalId = 0;
    // For an interval's begin record: the filled-in message it was opened with (may be empty).
    std::string intervalMessage;
};

using LogSink = std::function<void(const LogRecord&)>;

// Turns one argument into the text a placeholder shows.
std::string logArgument(std::string_view value);
inline std::string logArgument(const std::string& value) {
    return value;
}
inline std::string logArgument(const char* value) {
    return value ? value : "(null)";
}
std::string logArgument(double value);
std::string logArgument(bool value);
template <typename T>
requires std::is_integral_v<T> std::string logArgument(T value) {
    return std::to_string(value);
}

namespace detail {

// Length of the placeholder starting at format[i] == '%', or 0 when it is not one.
constexpr std::size_t placeholderLength(std::string_view format, std::size_t i) {
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '{') {
        std::size_t close = format.find('}', j);
        if (close == std::string_view::npos) return 0;
        j = close + 1;
    }
    while (j < format.size() &&
           std::string_view("-+ #0123456789.*").find(format[j]) != std::string_view::npos) {
        ++j;
    }
    while (j < format.size() &&
           std::string_view("hlLqjzt").find(format[j]) != std::string_view::npos) {
        ++j;
    }
    if (j >= format.size()) return 0;
    if (std::string_view("@sdiufFeEgGxXcp").find(format[j]) == std::string_view::npos) return 0;
    return j + 1 - i;
}

constexpr std::size_t countPlaceholders(std::string_view format) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t length = placeholderLength(format, i);
        if (length == 0) continue;
        ++count;
        i += length - 1;
    }
    return count;
}

// Reached only while a message's placeholders and arguments disagree in number, which makes
// the constant evaluation, and so the build, fail.
void logPlaceholdersDoNotMatchTheArguments();

}  // namespace detail

// A message text whose placeholders are checked against the arguments when it is compiled.
template <typename... Args>
class LogFormat {
public:
    template <typename S>
    requires std::convertible_to<const S&, std::string_view>
    consteval LogFormat(const S& text) : text_(text) {  // NOLINT: implicit by design
        if (detail::countPlaceholders(text_) != sizeof...(Args)) {
            detail::logPlaceholdersDoNotMatchTheArguments();
        }
    }
    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

template <typename... Args>
using LogFormatFor = LogFormat<std::type_identity_t<Args>...>;

// Fills the placeholders of format from args, in order. "%%" is a literal percent sign; a
// placeholder without an argument stays as written.
std::string fillLogMessage(std::string_view format, const std::vector<std::string>& args);

class Log {
public:
    Log(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <typename... Args>
    void debug(LogFormatFor<Args...> format, const Args&... args) const {
        write(LogLevel::debug, format.text(), {logArgument(args)...});
    }
    template <typename... Args>
    void info(LogFormatFor<Args...> format, const Args&... args) const {
        write(LogLevel::info, format.text(), {logArgument(args)...});
    }
    // The platform's "default" level.
    template <typename... Args>
    void notice(LogFormatFor<Args...> format, const Args&... args) const {
        write(LogLevel::notice, format.text(), {logArgument(args)...});
    }
    template <typename... Args>
    void error(LogFormatFor<Args...> format, const Args&... args) const {
        write(LogLevel::error, format.text(), {logArgument(args)...});
    }
    template <typename... Args>
    void fault(LogFormatFor<Args...> format, const Args&... args) const {
        write(LogLevel::fault, format.text(), {logArgument(args)...});
    }

    // Performance intervals ("signposts"), optionally opened with a message.
    std::uint64_t beginInterval(std::string_view name) const;
    template <typename... Args>
    std::uint64_t beginInterval(std::string_view name, LogFormatFor<Args...> format,
                                const Args&... args) const {
        return beginIntervalWithMessage(name,
                                        fillLogMessage(format.text(), {logArgument(args)...}));
    }
    void endInterval(std::string_view name, std::uint64_t id) const;

    void write(LogLevel level, std::string_view format, const std::vector<std::string>& args) const;

private:
    std::uint64_t beginIntervalWithMessage(std::string_view name, std::string message) const;
    LogRecord makeRecord(LogRecord::Kind kind, LogLevel level, std::string message,
                         std::uint64_t intervalId) const;

    std::string subsystem_;
    std::string category_;
};

// Ends its interval when it goes out of scope.
class ScopedInterval {
public:
    ScopedInterval(const Log& log, std::string name);
    template <typename... Args>
    ScopedInterval(const Log& log, std::string name, LogFormatFor<Args...> format,
                   const Args&... args)
        : log_(log), name_(std::move(name)), id_(log_.beginInterval(name_, format, args...)) {}
    ~ScopedInterval();
    ScopedInterval(const ScopedInterval&) = delete;
    ScopedInterval& operator=(const ScopedInterval&) = delete;

private:
    const Log& log_;
    std::string name_;
    std::uint64_t id_;
};

// The process's default log, for messages that belong to no subsystem.
const Log& defaultLog();

// Sinks. The stderr sink is installed at start; tests add capture sinks.
using LogSinkId = std::uint64_t;
LogSinkId addLogSink(LogSink sink);
void removeLogSink(LogSinkId id);
// Lowest level the stderr sink prints; from CALC_LOG_LEVEL (debug, info, notice, error) or info.
void setStderrLogLevel(LogLevel level);
void setStderrLogEnabled(bool enabled);

// Collects the records logged while it exists (and keeps them off stderr), for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    void clear() { records_.clear(); }
    // The messages of one category at one level, in order.
    std::vector<std::string> messages(std::string_view category, LogLevel level) const;
    bool contains(std::string_view category, LogLevel level, std::string_view message) const;
    std::size_t count(std::string_view message) const;

private:
    std::vector<LogRecord> records_;
    LogSinkId sinkId_;
    bool stderrWasEnabled_;
};

// A stop for broken packaging and impossible states: logs message at fault level and aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace core
