// Material sharing and per-renderer instances, and material properties by shader name.
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/render/Texture.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// Both renderers start out pointing at the very same material object, so a test can edit through
// one and look through the other. The raw pointers lead into the scene that this fixture's engine
// made, so they hold only within one test.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene& s = engine.CreateEmptyScene("Garage");
        body = std::make_shared<Material>("BikeBody");
        a = &s.CreateObject("BikeA").AddComponent<Renderer>();
        b = &s.CreateObject("BikeB").AddComponent<Renderer>();
        a->setSharedMaterial(body);
        b->setSharedMaterial(body);
    }
    Engine engine;
    MaterialRef body;
    Renderer* a = nullptr;
    Renderer* b = nullptr;
};

// Unlike the white a new material starts with, so an edit that lands on the wrong material shows.
const Vec4 kRed{1, 0, 0, 1};

TEST_F(MaterialTest, EditingASharedMaterialShowsOnEveryRendererThatSharesIt) {
    a->sharedMaterial()->color = kRed;
    EXPECT_EQ(b->sharedMaterial()->color, kRed);
}

TEST_F(MaterialTest, OwnInstanceChangesOneRendererOnly) {
    // This first call makes the copy and puts it in A's slot; the name gains a suffix, while B and
    // the shared original stay as they were.
    MaterialRef mine = a->material();
    ASSERT_NE(mine, body);
    EXPECT_EQ(mine->name, "BikeBody (Instance)");
    mine->color = kRed;
    EXPECT_EQ(body->color, Vec4(1.0f));
    EXPECT_EQ(b->sharedMaterial()->color, Vec4(1.0f));
    EXPECT_EQ(a->sharedMaterial(), mine);  // the instance is now what A draws with
    EXPECT_EQ(a->material(), mine);        // and it is made once
    EXPECT_TRUE(a->ownsMaterial(0));
    EXPECT_FALSE(b->ownsMaterial(0));

    body->color = Vec4(0, 0, 1, 1);  // later edits of the shared one no longer reach A
    EXPECT_EQ(a->sharedMaterial()->color, kRed);
}

TEST_F(MaterialTest, AssigningASharedMaterialEndsTheInstance) {
    // The red is held by A's copy alone, so assigning the shared material again drops it.
    a->material()->color = kRed;
    a->setSharedMaterial(body);
    EXPECT_FALSE(a->ownsMaterial(0));
    EXPECT_EQ(a->sharedMaterial(), body);
    // Has to come last: material() gives A a copy again, which would upset the two checks above.
    EXPECT_NE(a->material(), body);  // asking again makes a fresh copy
}

TEST_F(MaterialTest, EveryMaterialOfARendererCanBeMadeItsOwn) {
    auto rims = std::make_shared<Material>("Rims");
    // The null stands for an unfilled slot. It must keep its place, or later slots would pair with
    // the wrong sub-mesh.
    a->setSharedMaterials({body, rims, nullptr});
    auto own = a->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], body);
    EXPECT_NE(own[1], rims);
    EXPECT_EQ(own[2], nullptr);
    // The ghost look: another shader and a lower opacity, the colour kept.
    for (auto& m : own) {
        if (!m) continue;
        m->shader = "Transparent/Diffuse";
        // Writes only the alpha of the colour: white becomes (1, 1, 1, 0.3).
        m->setOpacity(0.3f);
    }
    EXPECT_TRUE(own[0]->isTransparent());
    EXPECT_FLOAT_EQ(own[1]->color.a, 0.3f);
    EXPECT_EQ(Vec3(own[1]->color), Vec3(1.0f));
    EXPECT_EQ(body->shader, "Standard");
    EXPECT_FALSE(body->isTransparent());
    EXPECT_FLOAT_EQ(b->sharedMaterial()->opacity(), 1.0f);
}

// With no slots there is nothing to copy, so the answer is null and not a default material.
// Visibility follows the enabled flag, not whether a material is there.
TEST_F(MaterialTest, RendererWithoutMaterialsGivesNull) {
    Renderer& bare = engine.activeScene()->CreateObject("Bare").AddComponent<Renderer>();
    EXPECT_EQ(bare.material(), nullptr);
    EXPECT_TRUE(bare.materials().empty());
    EXPECT_TRUE(bare.isVisible());
    bare.setEnabled(false);
    EXPECT_FALSE(bare.isVisible());
}

TEST(MaterialPropertiesTest, ShaderNamesMapOntoTheFields) {
    Material m("Paint");
    auto paint = Texture::Make("Paint_Red", 256, 256);
    m.SetTexture("_MainTex", paint);
    // Lands in the colour field, whose alpha of 0.8 is then read back as the opacity.
    m.SetColor("_Color", Vec4(0.5f, 0.5f, 0.5f, 0.8f));
    m.SetColor("_EmissionColor", Vec4(1, 1, 0, 1));
    m.SetFloat("_Glossiness", 0.7f);
    EXPECT_EQ(m.mainTexture, paint);
    EXPECT_FLOAT_EQ(m.opacity(), 0.8f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Vec4(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    // A property counts as present once it has been set; asking for an unset texture gives null.
    EXPECT_FALSE(m.HasProperty("_Metallic"));
    EXPECT_EQ(m.GetTexture("_BumpMap"), nullptr);

    auto copy = m.Instantiate();
    copy->SetFloat("_Glossiness", 0.1f);  // property maps are copied, not shared
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(copy->mainTexture, paint);  // textures are shared data

    // Opacity is clamped to 0..1, so 2 becomes 1 and -1 becomes 0.
    m.setOpacity(2.0f);
    EXPECT_FLOAT_EQ(m.opacity(), 1.0f);
    m.setOpacity(-1.0f);
    EXPECT_FLOAT_EQ(m.opacity(), 0.0f);
}

TEST(TextureTest, PixelsMustCoverTheSize) {
    auto t = Texture::Make("Rim", 2, 2);
    EXPECT_TRUE(t->valid());
    EXPECT_FALSE(t->hasPixels());
    // Four bytes for each of the 2 x 2 pixels make 16. No pixels at all is also valid, as a
    // texture that is only a size, but 15 bytes is not.
    t->pixels.assign(size_t(2) * 2 * 4, 255);
    EXPECT_TRUE(t->valid());
    t->pixels.pop_back();
    EXPECT_FALSE(t->valid());
    // A negative width becomes 0, so it can't turn into a huge count later.
    EXPECT_EQ(Texture::Make("Bad", -4, 3)->width, 0);
}

}  // namespace
