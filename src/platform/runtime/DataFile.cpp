#include "platform/runtime/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::string> ReadDataFile(const std::string& path, std::string& error,
                                        std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    if (std::size_t(st.st_size) > maxBytes) {
        error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    text.reserve(std::size_t(st.st_size));  // one copy of a file that keeps its size
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, std::size_t(n));
        if (text.size() > maxBytes) {  // the file grew while it was read
            error = "it is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

namespace {

// nlohmann's own tree builder, counting the nesting as it goes: the nesting is refused as soon
// as it passes the bound, in the same pass that builds the tree.
class BoundedDomBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit BoundedDomBuilder(nlohmann::json& root) : json_sax_dom_parser(root, true) {}
    bool start_object(std::size_t elements) {
        return Deeper() && json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t elements) {
        return Deeper() && json_sax_dom_parser::start_array(elements);
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    bool tooDeep() const { return tooDeep_; }

private:
    bool Deeper() {
        tooDeep_ = ++depth_ > kMaxJsonDepth;
        return !tooDeep_;
    }
    int depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, bool comments, std::string& error) {
    nlohmann::json root;
    BoundedDomBuilder builder(root);
    try {
        if (nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true,
                                      comments))
            return root;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    error = builder.tooDeep() ? "it nests deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                              : "it is not valid JSON";
    return std::nullopt;
}

}  // namespace engine
