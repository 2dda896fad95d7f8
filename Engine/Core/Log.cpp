#include "Engine/Core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace Engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool consoleEnabled = true;
    LogSeverity consoleMinimum = LogSeverity::Information;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* AnsiFor(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "red") return "\x1b[31m";
    if (lower == "green") return "\x1b[32m";
    if (lower == "yellow" || lower == "orange") return "\x1b[33m";
    if (lower == "blue") return "\x1b[34m";
    if (lower == "magenta" || lower == "purple") return "\x1b[35m";
    if (lower == "cyan") return "\x1b[36m";
    if (lower == "white") return "\x1b[97m";
    if (lower == "grey" || lower == "gray" || lower == "black") return "\x1b[90m";
    return "\x1b[39m";
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
    return true;
}

void WriteConsole(LogSeverity severity, const std::string& text) {
    auto& state = State();
    if (!state.consoleEnabled || severity < state.consoleMinimum) return;
    FILE* out = severity == LogSeverity::Information ? stdout : stderr;
    bool ansi = isatty(fileno(out));
    std::string rendered = Log::RenderColorTags(text, ansi);
    const char* prefix = severity == LogSeverity::Error     ? "[error] "
                         : severity == LogSeverity::Warning ? "[warning] "
                                                            : "";
    if (ansi && severity == LogSeverity::Error) std::fprintf(out, "\x1b[31m%s\x1b[0m%s\n", prefix, rendered.c_str());
    else if (ansi && severity == LogSeverity::Warning)
        std::fprintf(out, "\x1b[33m%s\x1b[0m%s\n", prefix, rendered.c_str());
    else std::fprintf(out, "%s%s\n", prefix, rendered.c_str());
    std::fflush(out);
}

} // namespace

const char* ToString(LogSeverity severity) {
    switch (severity) {
    case LogSeverity::Information: return "Information";
    case LogSeverity::Warning: return "Warning";
    case LogSeverity::Error: return "Error";
    }
    return "?";
}

void Log::Info(const std::string& text) { Write(LogSeverity::Information, text); }
void Log::Warning(const std::string& text) { Write(LogSeverity::Warning, text); }
void Log::Error(const std::string& text) { Write(LogSeverity::Error, text); }

void Log::Write(LogSeverity severity, const std::string& text) {
    WriteConsole(severity, text);
    // Index walk: a sink may add or remove sinks while it is called.
    auto& sinks = State().sinks;
    for (size_t i = 0; i < sinks.size(); ++i) {
        auto sink = sinks[i].sink;
        sink(severity, text);
    }
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; }),
                sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }
void Log::SetConsoleMinimumSeverity(LogSeverity severity) { State().consoleMinimum = severity; }

std::string Log::RenderColorTags(std::string_view text, bool useAnsi) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && StartsWithNoCase(text, i, "<color=")) {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                if (useAnsi) out += AnsiFor(text.substr(i + 7, close - i - 7));
                i = close + 1;
                continue;
            }
        }
        if (text[i] == '<' && StartsWithNoCase(text, i, "</color>")) {
            if (useAnsi) out += "\x1b[0m";
            i += 8;
            continue;
        }
        out += text[i++];
    }
    return out;
}

LogCapture::LogCapture() {
    _sinkId = Log::AddSink([this](LogSeverity s, const std::string& t) { _lines.push_back({s, t}); });
}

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

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.text == text; }));
}

} // namespace Engine
