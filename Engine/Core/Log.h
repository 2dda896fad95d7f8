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
class Log {
public:
    using Sink = std::function<void(LogSeverity, const std::string&)>;

    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogSeverity severity, const std::string& text);

    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(fmt::format(f, std::forward<Args>(args)...));
    }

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
