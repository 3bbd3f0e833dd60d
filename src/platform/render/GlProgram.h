#pragma once
// A linked GLSL program with its uniform locations looked up once by name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/Math.h"

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure logs the driver's message under `name` and returns false.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Destroy();
    bool valid() const { return program_ != 0; }
    void Use() const;

    int Location(std::string_view uniform);
    void Set(std::string_view uniform, int value);
    void Set(std::string_view uniform, float value);
    void Set(std::string_view uniform, Vec2 value);
    void Set(std::string_view uniform, Vec3 value);
    void Set(std::string_view uniform, Vec4 value);
    void Set(std::string_view uniform, const glm::mat3& value);
    void Set(std::string_view uniform, const Mat4& value);

private:
    // Looked up by string_view without making a string: every draw sets several uniforms.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    unsigned program_ = 0;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
};

}  // namespace engine
