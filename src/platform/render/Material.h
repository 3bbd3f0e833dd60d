#pragma once
// Materials as data, and the two components that put them on a scene object: Renderer (which
// materials an object is drawn with) and MeshFilter (which mesh). No drawing happens here; the
// renderer reads these records.
//
// Sharing: a material is held by shared pointer, so assigning one material to several
// renderers makes them share it and an edit shows on all of them. Renderer::material() is the
// way to change one renderer only: the first call gives that renderer its own copy (an
// instance), later calls return the same copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName, std::string shaderName = "Standard")
        : name(std::move(materialName)), shader(std::move(shaderName)) {}

    std::string name;
    std::string shader = "Standard";  // "Standard", "Transparent/Diffuse", ...
    Vec4 color{1.0f};                 // alpha is the opacity
    TextureRef mainTexture;
    Vec2 mainTextureScale{1.0f};
    Vec2 mainTextureOffset{0.0f};

    float opacity() const { return color.a; }
    void setOpacity(float alpha);  // clamped to 0..1
    // Drawn blended, after the opaque geometry.
    bool isTransparent() const;

    // Properties by the names shaders use; "_Color" is `color`, "_MainTex" is `mainTexture`.
    void SetColor(std::string_view property, Vec4 value);
    Vec4 GetColor(std::string_view property) const;  // unset: white
    void SetTexture(std::string_view property, TextureRef texture);
    TextureRef GetTexture(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // unset: 0
    bool HasProperty(std::string_view property) const;

    // A copy with the same values, named after this one with " (Instance)".
    std::shared_ptr<Material> Instantiate() const;

private:
    std::map<std::string, Vec4, std::less<>> colors_;
    std::map<std::string, TextureRef, std::less<>> textures_;
    std::map<std::string, float, std::less<>> floats_;
};

using MaterialRef = std::shared_ptr<Material>;

class Renderer : public Component {
public:
    const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialRef> materials);
    MaterialRef sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialRef material);  // the first slot

    // This renderer's own copy of the first slot (null when it has no material).
    MaterialRef material();
    // Own copies of every slot.
    std::vector<MaterialRef> materials();
    bool ownsMaterial(size_t slot) const { return slot < owned_.size() && owned_[slot]; }

    // Drawn this frame: the renderer is enabled and its object active.
    bool isVisible() const { return isActiveAndEnabled(); }

    // Drawn into the sun's shadow map. Ground-hugging surfaces (road, grass, paint) turn it
    // off: they only receive shadows, and leaving them out keeps the shadow pass short.
    bool castShadows = true;
    // Left out beyond this many metres from the camera (the nearest point of the mesh's
    // bounding sphere); 0: drawn as far as the camera sees. Small scenery sets it.
    float drawDistance = 0.0f;
    // Opaque objects are drawn by this first (lower first), then near to far. Ground and
    // terrain take kGroundOrder: drawn after what stands on them, the road and the props hide
    // their pixels before the (costly) shading instead of being drawn over them.
    int drawOrder = 0;
    static constexpr int kGroundOrder = 100;

private:
    MaterialRef OwnCopy(size_t slot);

    std::vector<MaterialRef> materials_;
    std::vector<bool> owned_;  // slot holds this renderer's own instance
};

enum class MeshKind { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad, Custom };

struct MeshData;  // geometry the renderer generates or loads; defined on its side

struct MeshSlot {
    std::string name;
    MeshKind kind = MeshKind::None;
    std::shared_ptr<const MeshData> data;  // filled by whoever builds the geometry
};

class MeshFilter : public Component {
public:
    MeshSlot mesh;
    // A plainer stand-in for `mesh`, drawn (and cast into the shadow map) instead of it once
    // the nearest point of `mesh`'s bounding sphere is `farFrom` metres or more from the
    // camera. Merged scenery sets it per ground cell; none while `farMesh` holds no data.
    MeshSlot farMesh;
    float farFrom = 0.0f;
};

}  // namespace engine
