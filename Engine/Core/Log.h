#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogSeverity { Information, Warning, Error };

const char* ToString(LogSeverity severity);

// The engine's log. Texts are kept exactly as given (colour mark-up included); sinks decide how to show them.
// Writing a line allocates nothing unless a sink keeps it: formatted lines up to FormatRoom characters are
// built on the stack, and the console sink writes the text in pieces.
class Log {
public:
    // The text is valid during the call only; a sink that keeps it copies it.
    using Sink = std::function<void(LogSeverity, std::string_view)>;
    static constexpr std::size_t FormatRoom = 512;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogSeverity severity, std::string_view text);

    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogSeverity::Information, static_cast<fmt::string_view>(f), fmt::make_format_args(args...));
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogSeverity::Warning, static_cast<fmt::string_view>(f), fmt::make_format_args(args...));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogSeverity::Error, static_cast<fmt::string_view>(f), fmt::make_format_args(args...));
    }
    static void Format(LogSeverity severity, fmt::string_view format, fmt::format_args args);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The console sink is on by default; tests and the headless driver may silence it.
    static void SetConsoleEnabled(bool enabled);
    static void SetConsoleMinimumSeverity(LogSeverity severity);

    // Turns "<color=Red>x</color>" mark-up into terminal colour codes (or strips it when colour is off).
    static std::string RenderColorTags(std::string_view text, bool useAnsi);
};

// Records every line written while it lives; tests use it to check log texts.
class LogCapture {
public:
    struct Line {
        LogSeverity severity;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogSeverity severity) const;
    bool Contains(std::string_view text) const;
    bool ContainsSubstring(std::string_view part) const;
    int Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    int _sinkId = -1;
};

} // namespace Engine
