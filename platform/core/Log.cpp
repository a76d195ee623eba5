/*
 * Builds log records and hands them to stderr and to the installed sinks. Log's methods fill in
 * the text, makeRecord adds the log's names, and dispatch delivers the record on the calling
 * thread. One process-wide registry holds the sinks, the stderr settings and the next interval id.
 * LogCapture is an ordinary sink that also turns stderr off while it lives, and fatal uses the
 * same path before it aborts.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/core/Compat.h"

namespace core {
namespace {

struct SinkEntry {
    LogSinkId id;
    LogSink sink;
};

// Audio and haptic callbacks may log from other threads, so the registry is guarded.
struct Registry {
    std::mutex mutex;
    std::vector<SinkEntry> sinks;
    LogSinkId nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::info;
    // Atomic, so that opening an interval takes an id without the mutex. Starts at 1 because 0
    // marks a plain message.
    std::atomic<std::uint64_t> nextIntervalId{1};

    Registry() {
        if (const char* level = std::getenv("CALC_LOG_LEVEL")) {
            std::string_view text(level);
            for (LogLevel l : {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error,
                               LogLevel::fault}) {
                // Only an exact, lower-case name matches; other text leaves the level at info.
                if (text == logLevelName(l)) stderrLevel = l;
            }
        }
    }
};

Registry& registry() {
    // Built on first use, so static objects elsewhere can log while they are being constructed.
    // CALC_LOG_LEVEL is read at that moment and not again.
    static Registry instance;
    return instance;
}

void writeToStderr(const LogRecord& record) {
    std::string line;
    line.reserve(record.message.size() + 64);
    line += '[';
    line += record.subsystem.empty() ? std::string_view("default") : record.subsystem;
    if (!record.category.empty()) {
        line += ':';
        line += record.category;
    }
    line += "] ";
    switch (record.kind) {
        case LogRecord::Kind::message:
            line += logLevelName(record.level);
            line += ": ";
            break;
        case LogRecord::Kind::intervalBegin:
            line += "begin interval " + std::to_string(record.intervalId) + ": ";
            break;
        case LogRecord::Kind::intervalEnd:
            line += "end interval " + std::to_string(record.intervalId) + ": ";
            break;
    }
    line += record.message;
    if (!record.intervalMessage.empty()) line += " (" + record.intervalMessage + ")";
    line += '\n';
    // The whole line goes out in one call, so that lines from several threads do not mix piece by
    // piece. An error reads like "[app:audio] error: no device".
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void dispatch(const LogRecord& record, bool forceStderr = false) {
    Registry& r = registry();
    std::vector<LogSink> sinks;
    bool toStderr = false;
    {
        std::lock_guard lock(r.mutex);
        sinks.reserve(r.sinks.size());
        // Copied under the lock and called after it is released: a sink may then log, or add and
        // remove sinks, without waiting on a mutex its own thread holds. A sink removed in the
        // meantime still gets this record from the copy.
        for (const auto& entry : r.sinks)
            sinks.push_back(entry.sink);
        // Interval records rank as debug, so stderr hides them at the default info level. The
        // level limits stderr alone; installed sinks get every record.
        LogLevel shown = record.kind == LogRecord::Kind::message ? record.level : LogLevel::debug;
        toStderr = forceStderr || (r.stderrEnabled && shown >= r.stderrLevel);
    }
    if (toStderr) writeToStderr(record);
    for (const auto& sink : sinks)
        sink(record);
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::notice: return "notice";
        case LogLevel::error: return "error";
        case LogLevel::fault: return "fault";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer.
    return "notice";
}

std::string logArgument(std::string_view value) {
    return std::string(value);
}

std::string logArgument(double value) {
    char buffer[64];
    return std::string(buffer, doubleChars(buffer, buffer + sizeof buffer, value));
}

std::string logArgument(bool value) {
    return value ? "true" : "false";
}

// Placeholder letters and precision do not format anything; they only mark what to replace, as the
// arguments are already text. "%d of %{public}s, 50%%" with "3" and "x" gives "3 of x, 50%". The
// scan must step like detail::countPlaceholders, or the number checked at compile time would not
// be the number filled here.
std::string fillLogMessage(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t length = detail::placeholderLength(format, i);
        // Only the percent sign is copied here; the rest of an unfilled placeholder follows as
        // ordinary characters. Arguments left over at the end are dropped.
        if (length == 0 || next >= args.size()) {
            out += format[i];
            continue;
        }
        out += args[next++];
        // The loop's own step adds the last one: for "%d", length 2, i moves by one here and by
        // one there.
        i += length - 1;
    }
    return out;
}

Log::Log(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Log::write(LogLevel level, std::string_view format,
                const std::vector<std::string>& args) const {
    dispatch(makeRecord(LogRecord::Kind::message, level, fillLogMessage(format, args), 0));
}

std::uint64_t Log::beginInterval(std::string_view name) const {
    return beginIntervalWithMessage(name, {});
}

std::uint64_t Log::beginIntervalWithMessage(std::string_view name, std::string message) const {
    // fetch_add answers the old value, so the first interval gets 1. The caller must hand this id
    // to endInterval, which does not check that it was opened.
    std::uint64_t id = registry().nextIntervalId.fetch_add(1);
    LogRecord record =
        makeRecord(LogRecord::Kind::intervalBegin, LogLevel::debug, std::string(name), id);
    record.intervalMessage = std::move(message);
    dispatch(record);
    return id;
}

void Log::endInterval(std::string_view name, std::uint64_t id) const {
    dispatch(makeRecord(LogRecord::Kind::intervalEnd, LogLevel::debug, std::string(name), id));
}

LogRecord Log::makeRecord(LogRecord::Kind kind, LogLevel level, std::string message,
                          std::uint64_t intervalId) const {
    // The record owns copies of the names, so a sink may keep it longer than the Log that made it.
    LogRecord record;
    record.kind = kind;
    record.subsystem = subsystem_;
    record.category = category_;
    record.level = level;
    record.message = std::move(message);
    record.intervalId = intervalId;
    return record;
}

// The id is initialised last because opening the interval uses log_ and name_. The log is held by
// reference and must outlive this object.
ScopedInterval::ScopedInterval(const Log& log, std::string name)
    : log_(log), name_(std::move(name)), id_(log_.beginInterval(name_)) {}

ScopedInterval::~ScopedInterval() {
    log_.endInterval(name_, id_);
}

const Log& defaultLog() {
    static const Log log("", "");
    return log;
}

LogSinkId addLogSink(LogSink sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Ids count upwards and are not handed out again, so removing with an old id leaves newer
    // sinks alone.
    LogSinkId id = r.nextId++;
    r.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeLogSink(LogSinkId id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void setStderrLogLevel(LogLevel level) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.stderrLevel = level;
}

void setStderrLogEnabled(bool enabled) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    Registry& r = registry();
    {
        // This scope must end before addLogSink, which locks the same non-recursive mutex.
        std::lock_guard lock(r.mutex);
        // Remembered so that captures can nest: an inner one saves false and restores false, and
        // the outer one then restores the original setting. This needs them destroyed in reverse
        // order.
        stderrWasEnabled_ = r.stderrEnabled;
        r.stderrEnabled = false;
    }
    sinkId_ = addLogSink([this](const LogRecord& record) { records_.push_back(record); });
}

LogCapture::~LogCapture() {
    // The sink points at this object, so it is taken out before records_ is destroyed.
    removeLogSink(sinkId_);
    setStderrLogEnabled(stderrWasEnabled_);
}

std::vector<std::string> LogCapture::messages(std::string_view category, LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& r : records_) {
        // The level must be equal, not merely reached: asking for notice does not return errors.
        // Interval records are left out.
        if (r.kind == LogRecord::Kind::message && r.category == category && r.level == level) {
            out.push_back(r.message);
        }
    }
    return out;
}

bool LogCapture::contains(std::string_view category, LogLevel level,
                          std::string_view message) const {
    for (const auto& r : records_) {
        if (r.kind == LogRecord::Kind::message && r.category == category && r.level == level &&
            r.message == message) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::count(std::string_view message) const {
    std::size_t n = 0;
    for (const auto& r : records_) {
        // Counts exact texts across all categories and levels.
        if (r.kind == LogRecord::Kind::message && r.message == message) ++n;
    }
    return n;
}

void fatal(std::string_view message) {
    LogRecord record;
    record.level = LogLevel::fault;
    record.message = std::string(message);
    // Forced to stderr, so the reason is printed even when a LogCapture or setStderrLogEnabled has
    // turned it off. Sinks get the record too, before the abort.
    dispatch(record, true);
    std::fflush(stderr);
    std::abort();
}

}  // namespace core
