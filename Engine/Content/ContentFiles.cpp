/*
 * Vets a file name in stages, cheapest first, before its bytes are used. ContentFileProblem tests
 * the name as text, then hands the joined path to ContentPathProblem, which resolves links and
 * looks at the real file. ImageFileProblem runs both, loads the bytes through ReadRegularFile and
 * decodes them. The checks return a message, or nullopt when they find nothing, while
 * ReadRegularFile throws ContentError and leaves the question of the folder to the checks.
 */
#include "Engine/Content/ContentFiles.h"

#include "Engine/Content/ContentError.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

constexpr size_t MaxNameLength = 200;
constexpr size_t MaxQuoted = 80;
constexpr int MaxImageSide = 16384;

std::optional<std::string> NameProblem(std::string_view name) {
    if (name.empty()) return "the file name is empty";
    if (name.size() > MaxNameLength)
        return fmt::format("the file name {} is longer than {} characters", Quoted(name), MaxNameLength);
    // Joining an absolute path to a folder with fs::path drops the folder, so such a name must be
    // refused before ContentFileProblem joins it.
    if (name.front() == '/') return fmt::format("{} is an absolute path; name files relative to the content folder", Quoted(name));
    for (char c : name)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return fmt::format("{} holds a backslash or a control character", Quoted(name));
    // Walks the name from slash to slash. "a/../b" stops at its second step, and "a/" is refused
    // too, because the text after its last slash is an empty step.
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view step = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (step.empty() || step == "." || step == "..")
            return fmt::format("{} has an empty, \".\" or \"..\" step; files stay inside the content folder", Quoted(name));
        if (slash == std::string_view::npos) return std::nullopt;
        start = slash + 1;
    }
}

} // namespace

std::string Quoted(std::string_view value) {
    // Control characters are shown as escapes: a NUL would end the message wherever it is read as C text.
    std::string shown;
    for (char c : value.substr(0, MaxQuoted)) {
        if (static_cast<unsigned char>(c) < 0x20)
            shown += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            shown += c;
    }
    // Length is counted in bytes of the original value, before escaping: 85 plain characters show
    // the first 80, then "... (85 characters)".
    if (value.size() <= MaxQuoted) return "\"" + shown + "\"";
    return fmt::format("\"{}...\" ({} characters)", shown, value.size());
}

std::optional<std::string> ContentPathProblem(const fs::path& contentDir, const fs::path& file,
                                              std::string_view shownAs) {
    const std::string name = Quoted(shownAs.empty() ? std::string_view(file.native()) : shownAs);
    std::error_code ec;
    // Both paths are made canonical, so a content folder that is itself reached through a link
    // still compares equal to the start of its files' paths.
    fs::path root = fs::canonical(contentDir, ec);
    if (ec) return fmt::format("the content folder {} cannot be resolved ({})", contentDir.string(), ec.message());
    fs::path real = fs::canonical(file, ec);
    if (ec) return fmt::format("{} does not exist in the content folder", name);
    // Compares whole path steps, not characters: with the root /data/content, the file
    // /data/content2/a.png differs at the second step and is refused, though its text begins the
    // same way.
    auto [rootEnd, at] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) return fmt::format("{} links outside the content folder", name);
    if (!fs::is_regular_file(real, ec)) return fmt::format("{} is not a regular file", name);
    return std::nullopt;
}

std::optional<std::string> ContentFileProblem(const fs::path& contentDir, std::string_view relativeName) {
    if (relativeName.find('\0') != std::string_view::npos)
        return fmt::format("{} holds a NUL character", Quoted(relativeName.substr(0, relativeName.find('\0'))));
    if (auto problem = NameProblem(relativeName)) return problem;
    return ContentPathProblem(contentDir, contentDir / fs::path(std::string(relativeName)), relativeName);
}

std::string ReadRegularFile(const fs::path& file) {
    // Non-blocking, so that opening a pipe returns at once; its type is then checked on the open file.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ContentError(file.string() + ": the file cannot be read (" + std::strerror(errno) + ")");
    // Closes the descriptor on every way out, the throws below included. It is created only after
    // the open succeeded.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw ContentError(file.string() + ": not a regular file, so it is not read");
    std::string text;
    text.resize(static_cast<size_t>(info.st_size));
    // A read may return fewer bytes than asked for, so the loop continues from `done` until the
    // size taken from fstat is reached. Bytes appended to the file after that are not read.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ContentError(file.string() + ": the file cannot be read (" + std::strerror(errno) + ")");
        if (n == 0) break; // shrank while read
        done += static_cast<size_t>(n);
    }
    // Cuts off the zero bytes left at the end when the file turned out shorter than its size said.
    text.resize(done);
    return text;
}

std::optional<std::string> ImageFileProblem(const fs::path& contentDir, std::string_view relativeName) {
    if (auto problem = ContentFileProblem(contentDir, relativeName)) return problem;
    std::string bytes;
    try {
        bytes = ReadRegularFile(contentDir / fs::path(std::string(relativeName)));
    } catch (const ContentError& e) {
        return e.what();
    }
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                               &channels))
        return fmt::format("{} is not a readable image ({})", Quoted(relativeName), stbi_failure_reason());
    // Tested on the header alone, before decoding, because the pixels take four bytes each: the
    // largest size let through, 16384x16384, already needs 1 GiB.
    if (w <= 0 || h <= 0 || w > MaxImageSide || h > MaxImageSide)
        return fmt::format("{} is {}x{} pixels; images are 1 to {} pixels on each side", Quoted(relativeName), w, h,
                           MaxImageSide);
    // The header can be right and the pixels cut short: decode it all, as drawing it will.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &w, &h, &channels, 4);
    if (!pixels) return fmt::format("{} is not a readable image ({})", Quoted(relativeName), stbi_failure_reason());
    stbi_image_free(pixels);
    return std::nullopt;
}

} // namespace Engine
