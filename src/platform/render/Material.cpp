/*
 * Stores material properties and manages which materials a Renderer shares and which it owns. In
 * Material, "_Color" and "_MainTex" are routed to the public fields and other names to a map per
 * type. In Renderer, owned_ runs parallel to materials_ and records the slots already replaced by
 * a private instance; OwnCopy makes that replacement on first access, and the setters reset it.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";
}  // namespace

void Material::setOpacity(float alpha) {
    // std::clamp would pass a NaN through, so non-finite values, infinities included, become fully
    // opaque.
    color.a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

bool Material::isTransparent() const { return shader.find("Transparent") != std::string::npos; }

void Material::SetColor(std::string_view property, Vec4 value) {
    if (property == kColor) color = value;
    else colors_.insert_or_assign(std::string(property), value);
}

Vec4 Material::GetColor(std::string_view property) const {
    if (property == kColor) return color;
    auto it = colors_.find(property);
    return it == colors_.end() ? Vec4(1.0f) : it->second;
}

void Material::SetTexture(std::string_view property, TextureRef texture) {
    if (property == kMainTex) mainTexture = std::move(texture);
    else textures_.insert_or_assign(std::string(property), std::move(texture));
}

TextureRef Material::GetTexture(std::string_view property) const {
    if (property == kMainTex) return mainTexture;
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    // The two built-in names always count as present. A name set to a null texture counts too,
    // since the entry exists.
    return property == kColor || property == kMainTex || colors_.count(property) ||
           textures_.count(property) || floats_.count(property);
}

std::shared_ptr<Material> Material::Instantiate() const {
    // Textures are held by shared pointer, so the copy refers to the same ones; its colours,
    // floats and texture slots can be changed separately.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

void Renderer::setSharedMaterials(std::vector<MaterialRef> materials) {
    materials_ = std::move(materials);
    // Incoming materials count as shared, even if one was this renderer's own instance before.
    owned_.assign(materials_.size(), false);
}

void Renderer::setSharedMaterial(MaterialRef material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

// `slot` must be below materials_.size(); it is not checked here, and both callers ensure it.
MaterialRef Renderer::OwnCopy(size_t slot) {
    if (!materials_[slot]) return nullptr;
    if (!owned_[slot]) {
        // The instance replaces the shared material in the slot, so sharedMaterial() returns it
        // from then on as well.
        materials_[slot] = materials_[slot]->Instantiate();
        owned_[slot] = true;
    }
    return materials_[slot];
}

MaterialRef Renderer::material() { return materials_.empty() ? nullptr : OwnCopy(0); }

std::vector<MaterialRef> Renderer::materials() {
    std::vector<MaterialRef> out;
    out.reserve(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) out.push_back(OwnCopy(i));
    return out;
}

}  // namespace engine
