#pragma once
// Resources loaded by path, as "PlayerVehicles/1" or "RacerNames". Object templates and other
// in-memory resources are registered by scene and content code at start-up; texts that are
// not registered are read from assets/text/<name>.txt. A path that leads nowhere (or to a
// resource of another type) gives null and an error line; nothing throws.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/runtime/Engine.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};

class Resources {
public:
    // `path` is moved on; clang-tidy 14 takes the move inside a template for a const use.
    template <class T>
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    static void Register(std::string path, T value) {
        Put(std::move(path), typeid(T), std::make_shared<const T>(std::move(value)));
    }
    static void RegisterTemplate(std::string path, ObjectTemplate tmpl) {
        Register<ObjectTemplate>(std::move(path), std::move(tmpl));
    }

    // The resource at `path` when it is a T; otherwise null, with an error line.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadTextAsset(path);
        } else {
            return std::static_pointer_cast<const T>(Get(path, typeid(T)));
        }
    }
    // The text of "name" (registered, or assets/text/<name>.txt); nullopt when there is none.
    static std::optional<std::string> LoadText(std::string_view name);

    static bool Exists(std::string_view path);  // registered (text files are not looked at)
    static bool Unregister(std::string_view path);
    static void Clear();
    // Relative, '/'-separated, no empty, "." or ".." parts, no drive, backslash or control
    // characters: a resource path can never leave the asset folder.
    static bool IsValidPath(std::string_view path);

private:
    static void Put(std::string path, std::type_index type, std::shared_ptr<const void> value);
    static std::shared_ptr<const void> Get(std::string_view path, std::type_index type);
    static std::shared_ptr<const TextAsset> LoadTextAsset(std::string_view name);
};

}  // namespace engine
