/*
 * Sends each log line to the console and then to the registered sinks, all working on one
 * process-wide state behind a recursive lock. The severity shortcuts and the formatting call end
 * in Write, which holds that lock until the console and the sinks are done with the line. The
 * console settings filter the console alone, so sinks still receive lines it drops. One piecewise
 * scanner resolves colour mark-up for both the console and RenderColorTags. LogCapture is a sink
 * tied to an object's lifetime.
 */
#include "Engine/Core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace Engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    // Lines can come from the boot threads (the runtime, the font and the sound device are made beside the
    // window): one line is written whole and the sinks are called for one line at a time. Recursive, so a
    // sink may log.
    std::recursive_mutex lock;
    std::vector<SinkEntry> sinks;
    // Counts up and is not wound back on removal, so a stale id does not come to name a newer
    // sink.
    int nextId = 1;
    bool consoleEnabled = true;
    LogSeverity consoleMinimum = LogSeverity::Information;
};

// Built on first use, so logging works even from static initialisers in other source files.
LogState& State() {
    static LogState state;
    return state;
}

// Only `text` is folded, so `lower` must already be lower case. The cast to unsigned char is
// needed because tolower is undefined for negative char values, such as UTF-8 bytes where char is
// signed.
bool EqualsNoCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

const char* AnsiFor(std::string_view name) {
    auto is = [name](std::string_view lower) { return EqualsNoCase(name, lower); };
    if (is("red")) return "\x1b[31m";
    if (is("green")) return "\x1b[32m";
    if (is("yellow") || is("orange")) return "\x1b[33m";
    if (is("blue")) return "\x1b[34m";
    if (is("magenta") || is("purple")) return "\x1b[35m";
    if (is("cyan")) return "\x1b[36m";
    if (is("white")) return "\x1b[97m";
    if (is("grey") || is("gray") || is("black")) return "\x1b[90m";
    // Any other name, hex values included, gets the terminal's default text colour.
    return "\x1b[39m";
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    // The subtraction is unsigned, so `at` must not exceed the text's size.
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
    return true;
}

// Hands the text to `emit` in pieces, colour mark-up turned into terminal codes or dropped.
template <typename Emit> void RenderPieces(std::string_view text, bool useAnsi, Emit&& emit) {
    // Everything before `plain` has been handed on or dropped as a tag. For "a<color=Red>b", the
    // tag starts at 1 and closes at 11, so the name is the 3 characters from 8; "a" is emitted,
    // then the code, and both indices move to 12.
    size_t plain = 0; // start of the text not yet emitted
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t next = i;
        const char* code = nullptr;
        if (StartsWithNoCase(text, i, "<color=")) {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                code = AnsiFor(text.substr(i + 7, close - i - 7));
                next = close + 1;
            }
        } else if (StartsWithNoCase(text, i, "</color>")) {
            code = "\x1b[0m";
            next = i + 8;
        }
        // No complete tag starts here: another '<', or a colour tag without its '>'. The character
        // stays in the pending plain text. Past this point `code` is set, so building a view from
        // it is valid.
        if (next == i) {
            ++i;
            continue;
        }
        if (i > plain) emit(text.substr(plain, i - plain));
        if (useAnsi) emit(std::string_view(code));
        i = plain = next;
    }
    if (plain < text.size()) emit(text.substr(plain));
}

// Runs with the log's lock held by Write, which keeps the prefix, pieces and newline of one line
// together.
void WriteConsole(LogSeverity severity, std::string_view text) {
    auto& state = State();
    // Relies on the enum's order, from Information up to Error.
    if (!state.consoleEnabled || severity < state.consoleMinimum) return;
    FILE* out = severity == LogSeverity::Information ? stdout : stderr;
    // Asked per stream, so redirecting stderr to a file drops its colour codes while stdout on a
    // terminal keeps them.
    bool ansi = isatty(fileno(out));
    const char* prefix = severity == LogSeverity::Error     ? "[error] "
                         : severity == LogSeverity::Warning ? "[warning] "
                                                            : "";
    // The colour is reset before the text starts, so it covers the prefix alone.
    if (ansi && severity == LogSeverity::Error) std::fprintf(out, "\x1b[31m%s\x1b[0m", prefix);
    else if (ansi && severity == LogSeverity::Warning) std::fprintf(out, "\x1b[33m%s\x1b[0m", prefix);
    else std::fputs(prefix, out);
    RenderPieces(text, ansi, [out](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
    std::fputc('\n', out);
    // Pushes the line out of the stdio buffer now, so it is not lost if the process dies right
    // after.
    std::fflush(out);
}

} // namespace

const char* ToString(LogSeverity severity) {
    switch (severity) {
    case LogSeverity::Information: return "Information";
    case LogSeverity::Warning: return "Warning";
    case LogSeverity::Error: return "Error";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void Log::Info(std::string_view text) { Write(LogSeverity::Information, text); }
void Log::Warning(std::string_view text) { Write(LogSeverity::Warning, text); }
void Log::Error(std::string_view text) { Write(LogSeverity::Error, text); }

void Log::Format(LogSeverity severity, fmt::string_view format, fmt::format_args args) {
    // Formatting is finished before Write takes the lock. The buffer outlives that call, which is
    // as long as sinks may use the view.
    fmt::basic_memory_buffer<char, FormatRoom> line; // on the stack unless the line is longer
    fmt::vformat_to(fmt::appender(line), format, args);
    Write(severity, std::string_view(line.data(), line.size()));
}

void Log::Write(LogSeverity severity, std::string_view text) {
    const std::lock_guard hold(State().lock);
    WriteConsole(severity, text);
    // Index walk: a sink may add or remove sinks while it is called.
    auto& sinks = State().sinks;
    for (size_t i = 0; i < sinks.size(); ++i) {
        // Calls a copy, because a sink that adds or removes entries can move or destroy the stored
        // function while it runs. The size is read again each round, so a sink added at the end
        // during the walk also gets this line.
        auto sink = sinks[i].sink;
        sink(severity, text);
    }
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    const std::lock_guard hold(state.lock);
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

// An unknown id changes nothing. Called from another thread, this waits until the line being
// delivered is finished.
void Log::RemoveSink(int id) {
    const std::lock_guard hold(State().lock);
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
                sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    const std::lock_guard hold(State().lock);
    State().consoleEnabled = enabled;
}
void Log::SetConsoleMinimumSeverity(LogSeverity severity) {
    const std::lock_guard hold(State().lock);
    State().consoleMinimum = severity;
}

std::string Log::RenderColorTags(std::string_view text, bool useAnsi) {
    std::string out;
    // The result never outgrows the input: a tag takes at least 8 characters, its code at most 5.
    out.reserve(text.size());
    RenderPieces(text, useAnsi, [&out](std::string_view piece) { out += piece; });
    return out;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the object must stay at its address while registered. The text is
    // copied because the view ends with the call.
    _sinkId = Log::AddSink([this](LogSeverity s, std::string_view t) { _lines.push_back({s, std::string(t)}); });
}

// Unregisters before the members are destroyed, so later lines do not reach a dead list.
LogCapture::~LogCapture() { Log::RemoveSink(_sinkId); }

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : _lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogSeverity severity) const {
    std::vector<std::string> out;
    for (auto& l : _lines)
        if (l.severity == severity) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view part) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& l) { return l.text.find(part) != std::string::npos; });
}

// Matches whole lines exactly, with case and colour mark-up as written; ContainsSubstring accepts
// a part.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.text == text; }));
}

} // namespace Engine
