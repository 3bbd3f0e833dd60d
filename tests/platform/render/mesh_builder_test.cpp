// Generated shapes: which side is drawn, normals, sub-mesh ranges and mesh checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/MeshBuilder.h"
#include "platform/render/StaticBatch.h"
#include "platform/runtime/SceneObject.h"

using namespace engine;

namespace {

// Every triangle of a closed convex shape must face away from its centre (the drawn side is
// the outside), and every vertex normal must lean the same way as its triangle.
void ExpectFacesOutward(const MeshData& m, Vec3 centre, const std::string& what) {
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller's loop
    // goes on to its next shape.
    ASSERT_TRUE(m.valid()) << what;
    // Without this an empty mesh would pass, as the loop would have nothing to check.
    ASSERT_GT(m.triangleCount(), 0u) << what;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const MeshVertex& a = m.vertices[m.indices[3 * t]];
        const MeshVertex& b = m.vertices[m.indices[3 * t + 1]];
        const MeshVertex& c = m.vertices[m.indices[3 * t + 2]];
        // The cross product's direction comes from the order of the three indices, so it tells
        // which side is drawn. It is left unnormalised because the checks below need only its
        // sign.
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) continue;  // degenerate triangles at a sphere's poles
        const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
        // The line from the centre to the triangle's middle points outward on a convex shape, so a
        // positive dot product means the face does too. A hollow or bent shape could fail here
        // with correct winding.
        ASSERT_GT(glm::dot(face, mid - centre), 0.0f)
            << what << ": triangle " << t << " faces inward";
        // Smooth normals on round shapes are not parallel to the flat triangle, so only the same
        // general direction is asked for.
        for (const MeshVertex* v : {&a, &b, &c})
            ASSERT_GT(glm::dot(v->normal, face), 0.0f)
                << what << ": normal against its face at " << t;
    }
}

// The shape is added through a function taking the placement, so one case can be built at several
// placements.
struct ShapeCase {
    const char* name;
    std::function<void(MeshBuilder&, const Mat4&)> add;
};

class ShapeWinding : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeWinding, OutsideIsTheDrawnSideEvenWhenPlacedAndScaled) {
    const ShapeCase& c = GetParam();
    // The second placement moves, turns and stretches unevenly. Its scales are all positive, so it
    // does not mirror; the mirrored case is tested with StaticBatch below.
    for (const Mat4& placement :
         {Mat4(1.0f), Place(Vec3(3, -2, 7), Vec3(20, 75, -30), Vec3(2.0f, 0.5f, 1.3f))}) {
        MeshBuilder b;
        c.add(b, placement);
        auto mesh = b.Build();
        // Column 3 of the matrix is its translation, here (3, -2, 7). It serves as the centre
        // because these shapes enclose their local origin.
        ExpectFacesOutward(*mesh, Vec3(placement[3]), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeWinding,
    ::testing::Values(
        ShapeCase{"box",
                  [](MeshBuilder& b, const Mat4& m) { b.AddBox(m, Vec3(1, 2, 3), Vec4(1)); }},
        ShapeCase{"cylinder",
                  [](MeshBuilder& b, const Mat4& m) { b.AddCylinder(m, 0.5f, 2.0f, 9, Vec4(1)); }},
        ShapeCase{"cone",
                  [](MeshBuilder& b, const Mat4& m) { b.AddCone(m, 1.0f, 2.0f, 7, Vec4(1)); }},
        ShapeCase{"sphere",
                  [](MeshBuilder& b, const Mat4& m) { b.AddSphere(m, 1.0f, 6, 10, Vec4(1)); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

// These are open, flat shapes with no inside, so the outward check above can't be used and the
// facing is compared with a fixed axis.
TEST(MeshBuilder, DiscAndPrimitivePlaneFaceUpAndTheQuadFacesBack) {
    MeshBuilder b;
    b.AddDisc(Mat4(1.0f), 1.0f, 12, Vec4(1));
    auto disc = b.Build();
    for (size_t t = 0; t < disc->triangleCount(); ++t) {
        const Vec3 a = disc->vertices[disc->indices[3 * t]].position;
        const Vec3 c1 = disc->vertices[disc->indices[3 * t + 1]].position;
        const Vec3 c2 = disc->vertices[disc->indices[3 * t + 2]].position;
        // The disc lies level, so the sign of y alone tells up from down.
        EXPECT_GT(glm::cross(c1 - a, c2 - a).y, 0.0f);
    }
    auto plane = PrimitiveMesh(MeshKind::Plane);
    ASSERT_TRUE(plane);
    EXPECT_GT(plane->vertices[0].normal.y, 0.99f);
    auto quad = PrimitiveMesh(MeshKind::Quad);
    ASSERT_TRUE(quad);
    EXPECT_LT(quad->vertices[0].normal.z, -0.99f);  // seen by a camera looking along +z
    EXPECT_EQ(PrimitiveMesh(MeshKind::Cube), PrimitiveMesh(MeshKind::Cube));  // built once, shared
    EXPECT_EQ(PrimitiveMesh(MeshKind::None), nullptr);
    EXPECT_EQ(PrimitiveMesh(MeshKind::Custom), nullptr);
}

// Slots pair with a renderer's materials by position, so an empty one must survive. Three indices
// a triangle gives 12 x 3 = 36 for the box, then 5 x 3 = 15 for the disc, starting at 36.
TEST(MeshBuilder, SubMeshesCoverTheIndicesInOrderAndKeepEmptySlots) {
    MeshBuilder b;
    b.BeginSubMesh();                        // opens slot 0, no empty range in front of it
    b.AddBox(Mat4(1.0f), Vec3(1), Vec4(1));  // 12 triangles
    b.BeginSubMesh();                        // slot 1 stays empty
    b.BeginSubMesh();
    b.AddDisc(Mat4(1.0f), 1.0f, 5, Vec4(1));  // 5 triangles
    EXPECT_EQ(b.subMeshCount(), 3);
    auto m = b.Build();
    ASSERT_EQ(m->subMeshes.size(), 3u);
    EXPECT_EQ(m->subMeshes[0].firstIndex, 0u);
    EXPECT_EQ(m->subMeshes[0].indexCount, 36u);
    EXPECT_EQ(m->subMeshes[1].indexCount, 0u);
    EXPECT_EQ(m->subMeshes[2].firstIndex, 36u);
    EXPECT_EQ(m->subMeshes[2].indexCount, 15u);
    EXPECT_TRUE(m->valid());
    EXPECT_EQ(b.vertexCount(), 0u);  // the builder starts over

    // When no sub-mesh was ever opened the list stays empty, and DrawRanges gives one range over
    // all 36 indices, so drawing code needs no special case.
    MeshBuilder one;
    one.AddBox(Mat4(1.0f), Vec3(1), Vec4(1));
    auto single = one.Build();
    EXPECT_TRUE(single->subMeshes.empty());
    ASSERT_EQ(single->DrawRanges().size(), 1u);
    EXPECT_EQ(single->DrawRanges()[0].indexCount, 36u);
}

TEST(MeshBuilder, SplitIntoCellsKeepsEveryTriangleAndTheSlots) {
    MeshBuilder b;
    b.BeginSubMesh();
    // Centres run from x = 5 to 140 in steps of 15, all in one row of cells along z.
    for (int k = 0; k < 10; ++k)
        b.AddBox(Place(Vec3(5.0f + 15.0f * float(k), 0, 3)), Vec3(1), Vec4(1));
    b.BeginSubMesh();
    b.AddDisc(Place(Vec3(2, 0, 2)), 1.0f, 8, Vec4(0.5f));
    auto whole = b.Build();
    auto pieces = SplitIntoCells(*whole, 40.0f);
    ASSERT_EQ(pieces.size(), 4u);  // x 4.5..140.5 in cells of 40
    size_t triangles = 0;
    for (const auto& p : pieces) {
        ASSERT_TRUE(p->valid());
        // A piece keeps both slots even if one has no triangles there, so the same material list
        // fits every piece.
        ASSERT_EQ(p->subMeshes.size(), 2u);
        triangles += p->triangleCount();
        // Triangles go whole into a cell and are not cut at its edge, so a piece may stick out;
        // the extra metre allows for the boxes' 1 m faces.
        EXPECT_LT(p->boundsMax.x - p->boundsMin.x, 40.0f + 1.0f);
    }
    // Equal sums, here 10 x 12 + 8 = 128, show that no triangle was lost or put in two cells.
    EXPECT_EQ(triangles, whole->triangleCount());
    // The disc (slot 1) lies in the first cell only, after that cell's boxes.
    EXPECT_EQ(pieces[0]->subMeshes[1].indexCount, 24u);
    EXPECT_EQ(pieces[0]->subMeshes[1].firstIndex, pieces[0]->subMeshes[0].indexCount);
    EXPECT_EQ(pieces[1]->subMeshes[1].indexCount, 0u);
    // A cell size of zero can't divide space, so the result is an empty list.
    EXPECT_TRUE(SplitIntoCells(*whole, 0.0f).empty());
}

TEST(StaticBatch, MergesByMaterialAndCellAndKeepsEveryTriangle) {
    // One template with two slots; each slot's triangles go to the material at the same position
    // in the list given to Add.
    MeshBuilder b("Post");
    b.BeginSubMesh();
    b.AddBox(Mat4(1.0f), Vec3(0.2f, 2.0f, 0.2f), Vec4(1));  // slot 0: the post
    b.BeginSubMesh();
    b.AddBox(Place(Vec3(0, 1.2f, 0)), Vec3(0.6f), Vec4(0.5f));  // slot 1: the lamp
    const auto post = b.Build();
    auto metal = std::make_shared<Material>("Metal");
    auto glass = std::make_shared<Material>("Glass");
    StaticBatch batch("Posts", 50.0f);
    // Origins run from x = 1 to 1 + 99 x 2 = 199, which puts 25 posts in each cell of 50, each
    // post turned 7 degrees further than the last.
    for (int k = 0; k < 100; ++k)
        batch.Add(*post, Place(Vec3(1.0f + float(k) * 2.0f, 0, 5), Vec3(0, float(k) * 7.0f, 0)),
                  {metal, glass}, Vec4(1, 0.5f, 1, 1));
    EXPECT_EQ(batch.materialCount(), 2u);
    EXPECT_EQ(batch.triangleCount(), 100 * post->triangleCount());
    auto pieces = batch.Take();
    ASSERT_EQ(pieces.size(), 2u * 4u);  // x 1..199 in cells of 50, for each material
    size_t metalTriangles = 0;
    for (const auto& [material, mesh, far] : pieces) {
        EXPECT_EQ(far, nullptr) << "no far templates given";
        ASSERT_TRUE(mesh->valid());
        // A piece has a single material, so it needs no slots.
        EXPECT_TRUE(mesh->subMeshes.empty());
        EXPECT_LT(mesh->boundsMax.x - mesh->boundsMin.x, 50.0f + 1.0f);
        if (material == metal) metalTriangles += mesh->triangleCount();
        // The tint multiplies the template's vertex colour: green is 1 x 0.5 = 0.5 on the metal
        // post and 0.5 x 0.5 = 0.25 on the glass lamp.
        for (const MeshVertex& v : mesh->vertices)
            ASSERT_FLOAT_EQ(v.color.g, 0.5f * (material == glass ? 0.5f : 1.0f));
    }
    EXPECT_EQ(metalTriangles, 100u * 12u);
    // Take hands the pieces over and leaves the batch empty, ready for new objects.
    EXPECT_EQ(batch.triangleCount(), 0u);  // taken

    // A mirroring placement keeps the outside drawn.
    MeshBuilder cube;
    // A scale of -1 on one axis reverses the winding of the triangles, so the batch must turn
    // their index order back or the box would show its inside.
    cube.AddBox(Mat4(1.0f), Vec3(1), Vec4(1));
    StaticBatch mirrored("Mirrored");
    mirrored.Add(*cube.Build(), Place(Vec3(3, 0, 3), Vec3(0), Vec3(-1, 2, 1)), metal);
    auto one = mirrored.Take();
    ASSERT_EQ(one.size(), 1u);
    ExpectFacesOutward(*one[0].mesh, Vec3(3, 0, 3), "mirrored box");
}

// Each object lies whole in the cell of its origin, so a cell's far mesh stands in for exactly
// the objects of its full mesh; objects without a plainer template are in it as they are.
TEST(StaticBatch, FarTemplatesMakeEachCellAFarMeshOfTheSameObjects) {
    MeshBuilder full, plain, other;
    // The tree reaches 3 m to each side of its origin, so both trees below cross x = 10 while
    // their origins lie in different cells.
    full.AddBox(Place(Vec3(0, 1, 0)), Vec3(6, 2, 6), Vec4(1));  // 12 triangles, 6 m wide
    plain.AddQuad(Vec3(-3, 0, 0), Vec3(3, 0, 0), Vec3(3, 2, 0), Vec3(-3, 2, 0), Vec4(1));
    other.AddBox(Mat4(1.0f), Vec3(0.5f), Vec4(0.5f));
    const auto tree = full.Build(), card = plain.Build(), post = other.Build();
    auto wood = std::make_shared<Material>("Wood");
    StaticBatch batch("Trees", 10.0f);
    // Two trees straddling the edge at x = 10 (one each side of it), one post among them.
    batch.Add(*tree, *card, Place(Vec3(9.5f, 0, 5)), {wood});
    // Origin in cell 10..20, though its near side reaches back to 10.5 - 3 = 7.5.
    batch.Add(*tree, *card, Place(Vec3(10.5f, 0, 5)), {wood});
    batch.Add(*post, Place(Vec3(11, 0, 5)), wood);
    // A cell with only the post: nothing plainer to draw there.
    batch.Add(*post, Place(Vec3(35, 0, 5)), wood);
    auto pieces = batch.Take();
    // One material over three occupied cells; the checks below count on the pieces coming in order
    // of x.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].mesh->triangleCount(), 12u);
    // 9.5 + 3 = 12.5, well past the cell's edge at 10. Splitting by triangle would have cut the
    // tree between two pieces, and its near and far meshes would no longer match.
    EXPECT_EQ(pieces[0].mesh->boundsMax.x, 12.5f) << "the tree keeps its far side";
    ASSERT_NE(pieces[0].far, nullptr);
    EXPECT_EQ(pieces[0].far->triangleCount(), 2u);
    // The second tree and the post, 12 + 12; the far mesh has 2 for the card and the post's full
    // 12.
    EXPECT_EQ(pieces[1].mesh->triangleCount(), 24u);
    ASSERT_NE(pieces[1].far, nullptr);
    EXPECT_EQ(pieces[1].far->triangleCount(), 14u) << "the card and the post as it is";
    EXPECT_EQ(pieces[1].mesh->boundsMin.x, 7.5f);
    EXPECT_EQ(pieces[2].far, nullptr);

    // The batch is used again after Take, and only this tree may be in the result.
    batch.Add(*tree, *card, Place(Vec3(1, 0, 1)), {wood});
    SceneObject parent("Scenery");
    batch.AddTo(parent, {.drawDistance = 300.0f, .farFrom = 120.0f});
    std::vector<MeshFilter*> filters;
    parent.GetComponentsInChildren(filters, true);
    ASSERT_EQ(filters.size(), 1u);
    // The switching distance and the far mesh sit on the mesh filter, while the draw distance goes
    // to the renderer.
    EXPECT_FLOAT_EQ(filters[0]->farFrom, 120.0f);
    ASSERT_NE(filters[0]->farMesh.data, nullptr);
    EXPECT_EQ(filters[0]->farMesh.data->triangleCount(), 2u);
}

// The rocks at x = 1 and 3 share a cell and the one at 25 has its own, so three objects make two
// renderers. The one apart is added in between, so merging can't rely on the order of adding.
TEST(StaticBatch, AddToMakesOneRendererPerPieceWithTheOptions) {
    MeshBuilder b;
    b.AddBox(Mat4(1.0f), Vec3(1), Vec4(1));
    const auto box = b.Build();
    auto stone = std::make_shared<Material>("Stone");
    StaticBatch batch("Rocks", 10.0f);
    batch.Add(*box, Place(Vec3(1, 0, 1)), stone);
    batch.Add(*box, Place(Vec3(25, 0, 1)), stone);
    batch.Add(*box, Place(Vec3(3, 0, 2)), stone);
    SceneObject parent("Scenery");
    SceneObject& group = batch.AddTo(parent, {.castShadows = false, .drawDistance = 120.0f});
    EXPECT_EQ(group.name(), "Rocks");
    std::vector<Renderer*> renderers;
    group.GetComponentsInChildren(renderers, true);
    ASSERT_EQ(renderers.size(), 2u);
    for (Renderer* r : renderers) {
        EXPECT_FALSE(r->castShadows);
        EXPECT_FLOAT_EQ(r->drawDistance, 120.0f);
        EXPECT_EQ(r->sharedMaterial(), stone);
        EXPECT_NE(r->gameObject().GetComponent<MeshFilter>()->mesh.data, nullptr);
    }
}

// Bounds are centre plus and minus half the size: 1 - 1 = 0 and 1 + 1 = 2 along x. Each bad mesh
// below is a fresh copy of the good one with a single fault.
TEST(MeshData, ValidityAndBounds) {
    MeshBuilder b;
    b.AddBox(Place(Vec3(1, 2, 3)), Vec3(2, 4, 6), Vec4(1));
    auto m = b.Build();
    EXPECT_EQ(m->boundsMin, Vec3(0, 0, 0));
    EXPECT_EQ(m->boundsMax, Vec3(2, 4, 6));

    MeshData bad = *m;
    bad.indices.back() = uint32_t(bad.vertices.size());  // one past the end
    EXPECT_FALSE(bad.valid());
    MeshData ragged = *m;
    // 35 indices no longer divide into triangles.
    ragged.indices.pop_back();
    EXPECT_FALSE(ragged.valid());
    MeshData overRange = *m;
    // Both numbers are multiples of three and the range starts inside the mesh, but 30 + 9 = 39
    // runs past the box's 36 indices.
    overRange.subMeshes = {SubMesh{30, 9}};
    EXPECT_FALSE(overRange.valid());
}

}  // namespace
