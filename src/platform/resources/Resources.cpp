/*
 * Keeps a process-wide table of shared, read-only values by path, each stored with its type. Put
 * fills it and Get reads it back only under the same type, while text assets not in the table are
 * read from files under text/. Failed lookups are logged and return an empty result.
 */
#include "platform/resources/Resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace engine {
namespace {

constexpr size_t kMaxPathLength = 256;
constexpr std::size_t kMaxTextBytes = 16 << 20;  // a names list, not a data dump

// The pointer has lost its type, so `type` must be compared before any cast back. The shared_ptr
// still destroys the value properly.
struct Entry {
    std::type_index type;
    std::shared_ptr<const void> value;
};

// Built on first use, so it is ready even for calls made during static initialisation. std::less<>
// lets find take a string_view without making a string.
std::map<std::string, Entry, std::less<>>& Registry() {
    static std::map<std::string, Entry, std::less<>> registry;
    return registry;
}

// Quoted for log lines, with control characters shown as escapes.
std::string Shown(std::string_view s) {
    std::string out = "'";
    for (unsigned char c : s.substr(0, kMaxPathLength)) {
        // Keeps an odd path on one log line: a newline is shown as \x0a.
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    if (s.size() > kMaxPathLength) out += "...";
    return out + "'";
}

bool CheckPath(std::string_view path) {
    if (Resources::IsValidPath(path)) return true;
    Log::Error("RESOURCES: " + Shown(path) + " is not a valid resource path");
    return false;
}

std::optional<std::string> ReadTextFile(const std::string& file, std::string_view name) {
    std::string why;
    std::optional<std::string> text = ReadDataFile(file, why, kMaxTextBytes);
    if (!text) {
        // The reason is added only when the file exists; for an absent one the path looked for
        // says enough. Passing ec keeps exists from throwing.
        std::error_code ec;
        Log::Error("RESOURCES: no text resource " + Shown(name) + " (looked for " + file +
                   (std::filesystem::exists(file, ec) ? ": " + why : std::string()) + ")");
        return std::nullopt;
    }
    // Starting rfind at 0 tests only the beginning of the text instead of searching all of it.
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);  // editors' UTF-8 marker
    return text;
}

}  // namespace

// Checks the path part by part. "a/b" passes, while "/a", "a/" and "a//b" fail on an empty part.
// Refusing "..", backslash and colon matters because LoadTextAsset builds a file name from the
// path.
bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathLength) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Replaces whatever was at the path, even of another type. Holders of the old value keep it alive
// through their own shared_ptr.
void Resources::Put(std::string path, std::type_index type, std::shared_ptr<const void> value) {
    if (!CheckPath(path)) return;
    Registry().insert_or_assign(std::move(path), Entry{type, std::move(value)});
}

std::shared_ptr<const void> Resources::Get(std::string_view path, std::type_index type) {
    if (!CheckPath(path)) return nullptr;
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Log::Error("RESOURCES: nothing is registered at " + Shown(path));
        return nullptr;
    }
    // The match is exact: a value stored under a derived type isn't found by asking for its base.
    if (it->second.type != type) {
        Log::Error("RESOURCES: " + Shown(path) + " is not a resource of the requested type");
        return nullptr;
    }
    return it->second.value;
}

// A registered entry takes precedence over a file, and one of another type gives null without
// trying the file. Text read from a file isn't added to the registry, so each such call reads it
// again and returns a new object.
std::shared_ptr<const TextAsset> Resources::LoadTextAsset(std::string_view name) {
    if (!CheckPath(name)) return nullptr;
    if (auto it = Registry().find(name); it != Registry().end()) {
        if (it->second.type == std::type_index(typeid(TextAsset)))
            return std::static_pointer_cast<const TextAsset>(it->second.value);
        Log::Error("RESOURCES: " + Shown(name) + " is not a text resource");
        return nullptr;
    }
    auto text = ReadTextFile(Paths::AssetPath("text/" + std::string(name) + ".txt"), name);
    if (!text) return nullptr;
    // The asset is named by its last part: "lists/names" gives "names".
    const size_t slash = name.rfind('/');
    return std::make_shared<const TextAsset>(TextAsset{
        std::string(slash == name.npos ? name : name.substr(slash + 1)), std::move(*text)});
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto asset = LoadTextAsset(name);
    if (!asset) return std::nullopt;
    return asset->text;
}

// Looks only in the registry, so a text present just as a file gives false.
bool Resources::Exists(std::string_view path) { return Registry().find(path) != Registry().end(); }

// Drops the registry's share only; pointers already handed out stay valid.
bool Resources::Unregister(std::string_view path) {
    auto it = Registry().find(path);
    if (it == Registry().end()) return false;
    Registry().erase(it);
    return true;
}

void Resources::Clear() { Registry().clear(); }

}  // namespace engine
