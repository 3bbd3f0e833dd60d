/*
 * Builds the rider once per level of detail as rigid parts in their bones' own frames, then
 * rewrites a mesh's vertices for each pose. MakeRig tags every vertex with one bone; PoseRider
 * works out the joints from the goals, makes one matrix per bone and carries the rest vertices
 * through them. The rest rigs are shared and only read, while MakeRiderMesh hands out copies to be
 * rewritten. The two figures differ in vertex count, so a mesh must be posed with the `far` it was
 * made with.
 */
#include "scenes/RiderModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/MeshBuilder.h"
#include "scenes/ModelShapes.h"

namespace scenes {

using engine::Mat4;
using engine::MeshBuilder;
using engine::Place;
using engine::Vec3;
using engine::Vec4;

namespace {

// The values index PoseRider's matrix array and are stored as a byte per vertex; kBoneCount sizes
// that array, so it stays last.
enum Bone : uint8_t {
    kPelvis,
    kTorso,
    kHead,
    kUpperArmL,
    kForearmL,
    kUpperArmR,
    kForearmR,
    kThighL,
    kShinL,
    kThighR,
    kShinR,
    kBoneCount
};

// Joint-to-joint lengths, used both to build the parts and to pose them; a different length in
// either place would open gaps at the joints.
constexpr float kSpine = 0.52f, kUpperArm = 0.33f, kForearm = 0.33f, kThigh = 0.43f, kShin = 0.43f;
const Vec4 kWhite(1.0f);
const Vec4 kSeam(0.78f, 0.78f, 0.8f, 1.0f);  // darker panels of the suit

// The parts, each built in its bone's frame (the bone's y axis along it from the joint).
struct Rig {
    std::shared_ptr<engine::MeshData> bind;
    // Runs parallel to bind->vertices: entry k is the one bone that moves vertex k.
    std::vector<uint8_t> bone;  // per vertex
};

// `far`: the plainer figure drawn for a racer far from the view, with the same bones and slots.
Rig MakeRig(bool far) {
    Rig r;
    MeshBuilder b(far ? "RiderFar" : "Rider");
    const int rings = far ? 3 : 5, segments = far ? 6 : 10;
    // Tags whatever `add` appends: resize fills only the new entries, so with 40 vertices present
    // and 30 added, entries 40 to 69 get `bone`. Geometry added outside `part` would fall to the
    // next part's bone.
    auto part = [&](Bone bone, auto&& add) {
        add();
        r.bone.resize(b.vertexCount(), uint8_t(bone));
    };
    // The blob is centred halfway along the bone and runs 0.035 past both joints, so neighbouring
    // parts still overlap when the limb bends. A forearm of 0.33 spans -0.035 to 0.365.
    auto limb = [&](Bone bone, float length, float thick, Vec4 colour) {
        part(bone, [&] {
            AddBlob(b, Place(Vec3(0, 0.5f * length, 0)), Vec3(thick, 0.5f * length + 0.035f, thick),
                    far ? 3 : 4, far ? 5 : 7, colour);
        });
    };
    b.BeginSubMesh();  // suit
    part(kPelvis, [&] {
        AddBlob(b, Place(Vec3(0, 0.02f, 0.01f)), Vec3(0.16f, 0.10f, 0.15f), rings, segments,
                kWhite);
    });
    part(kTorso, [&] {
        AddBlob(b, Place(Vec3(0, 0.15f, 0)), Vec3(0.155f, 0.17f, 0.12f), rings, segments, kWhite);
        AddBlob(b, Place(Vec3(0, 0.36f, 0.0f)), Vec3(0.19f, 0.19f, 0.125f), rings + 1, segments,
                kWhite);
        if (far) return;
        // The back protector's hump and the shoulders' armour.
        AddBlob(b, Place(Vec3(0, 0.30f, -0.09f)), Vec3(0.13f, 0.18f, 0.06f), 4, 8, kSeam);
        for (float s : {-1.0f, 1.0f})
            AddBlob(b, Place(Vec3(0.17f * s, kSpine - 0.05f, 0)), Vec3(0.075f), 4, 8, kSeam);
    });
    // The neck turns with the head but is drawn with the suit: the bone decides the movement, the
    // sub-mesh the material.
    part(kHead,
         [&] { AddBlob(b, Place(Vec3(0, -0.01f, 0)), Vec3(0.065f, 0.08f, 0.065f), 4, 8, kSeam); });
    for (Bone upper : {kUpperArmL, kUpperArmR}) limb(upper, kUpperArm, 0.068f, kWhite);
    for (Bone fore : {kForearmL, kForearmR}) limb(fore, kForearm, 0.056f, kWhite);
    for (Bone thigh : {kThighL, kThighR}) limb(thigh, kThigh, 0.088f, kWhite);
    for (Bone shin : {kShinL, kShinR}) limb(shin, kShin, 0.066f, kWhite);
    b.BeginSubMesh();  // helmet: the shell and its chin bar
    part(kHead, [&] {
        b.AddSphere(Place(Vec3(0, 0.15f, 0.0f)), 0.155f, far ? 4 : 6, far ? 8 : 12, kWhite);
        AddBlob(b, Place(Vec3(0, 0.07f, 0.085f)), Vec3(0.11f, 0.06f, 0.085f), far ? 3 : 4,
                far ? 6 : 10, kWhite);
    });
    b.BeginSubMesh();  // visor, gloves, boots
    part(kHead, [&] {
        AddBlob(b, Place(Vec3(0, 0.165f, 0.095f), Vec3(-8, 0, 0)), Vec3(0.125f, 0.075f, 0.08f),
                far ? 3 : 4, far ? 6 : 10, kWhite);
    });
    for (Bone fore : {kForearmL, kForearmR})
        part(fore, [&] {
            AddBlob(b, Place(Vec3(0, kForearm + 0.02f, 0)), Vec3(0.058f, 0.07f, 0.05f), far ? 3 : 4,
                    far ? 5 : 8, kWhite);
        });
    for (Bone shin : {kShinL, kShinR})
        part(shin, [&] {
            b.AddBox(Place(Vec3(0, kShin - 0.02f, 0.05f)), Vec3(0.10f, 0.14f, 0.24f), kWhite);
        });
    r.bind = b.Build();
    return r;
}

const Rig& TheRig(bool far) {
    // The first call for either figure builds both; later calls only pick one.
    static const Rig near = MakeRig(false), away = MakeRig(true);
    return far ? away : near;
}

// The middle joint of a two-part limb from `root` reaching for `target`, bent toward `pole`.
// A target out of reach is reached for with the limb straight.
std::pair<Vec3, Vec3> Reach(Vec3 root, Vec3 target, float upper, float lower, Vec3 pole) {
    Vec3 to = target - root;
    float d = glm::length(to);
    const Vec3 dir = d > 1e-5f ? to / d : Vec3(0, -1, 0);
    // Keeps the triangle of the two parts and the reach solvable, and d above zero for the
    // division below. For an arm of 0.33 + 0.33 a grip 0.8 away gives d = 0.659, so the hand stops
    // short of it.
    d = std::clamp(d, std::abs(upper - lower) + 1e-3f, upper + lower - 1e-3f);
    // Law of cosines for the angle at the root. With both parts 0.33 and d = 0.5, cosA is about
    // 0.758, which puts the middle joint 0.25 along the reach and about 0.215 out to the side.
    const float cosA =
        std::clamp((upper * upper + d * d - lower * lower) / (2 * upper * d), -1.f, 1.f);
    // Only the share of the pole square to the reach can bend the limb; a pole lying along the
    // reach leaves none, and +z stands in.
    Vec3 bend = pole - dir * glm::dot(pole, dir);
    bend = glm::length(bend) > 1e-5f ? glm::normalize(bend) : Vec3(0, 0, 1);
    const Vec3 mid = root + dir * (upper * cosA) + bend * (upper * std::sqrt(1 - cosA * cosA));
    // The end returned is the point reached, not the target, so the lower part keeps its length.
    return {mid, root + dir * d};
}

}  // namespace

// The copied rest parts all lie round the origin in their bones' frames; posing with the default
// goals is what assembles them into a figure.
std::shared_ptr<engine::MeshData> MakeRiderMesh(bool far) {
    auto mesh = std::make_shared<engine::MeshData>(*TheRig(far).bind);
    PoseRider(RiderGoals{}, *mesh, far);
    return mesh;
}

RiderJoints PoseRider(const RiderGoals& g, engine::MeshData& mesh, bool far) {
    const float tuck = std::clamp(g.tuck, 0.0f, 1.0f);
    const float hang = std::clamp(g.hangOff, -1.0f, 1.0f);
    RiderJoints j;
    // The hips slide back and down a little as the rider tucks, and off the seat into a corner.
    j.hips = Vec3(0.07f * hang, 1.03f - 0.02f * tuck, -0.30f - 0.04f * tuck);
    // The back's angle from upright toward +z: 45 degrees sitting up, 70 in a full tuck.
    const float bow = glm::radians(45.0f + 25.0f * tuck);
    const Vec3 spine = glm::normalize(Vec3(0.22f * hang, std::cos(bow), std::sin(bow)));
    j.neck = j.hips + spine * kSpine;
    const Vec3 headUp = glm::normalize(glm::mix(Vec3(0, 1, 0), spine, 0.3f + 0.2f * tuck));
    Vec3 ahead = g.look - j.neck;
    // Limits how far the head tips back: a point 12 away counts as at most 3.6 above the neck.
    // Points below are not limited.
    ahead.y = std::min(ahead.y, 0.3f * glm::length(ahead));

    std::array<Mat4, kBoneCount> m;
    m[kPelvis] = Frame(j.hips, Vec3(0.3f * hang, 1, 0), Vec3(0, 0, 1));
    m[kTorso] = Frame(j.hips, spine, Vec3(0, 0, 1));
    m[kHead] = Frame(j.neck, headUp, ahead);
    // 0.15 up the head bone is the centre of the helmet's shell in MakeRig.
    j.head = Vec3(m[kHead] * Vec4(0, 0.15f, 0, 1));
    // The torso's own sideways axis, so shoulders and hips tilt with the spine when the rider
    // hangs off.
    const Vec3 across(m[kTorso][0]);
    struct Side {
        float s;
        Vec3 grip, peg;
        Bone upper, fore, thigh, shin;
        Vec3 *hand, *elbow, *ankle, *knee;
    };
    for (const Side& side :
         {Side{-1, g.leftGrip, g.leftPeg, kUpperArmL, kForearmL, kThighL, kShinL, &j.leftHand,
               &j.leftElbow, &j.leftAnkle, &j.leftKnee},
          Side{1, g.rightGrip, g.rightPeg, kUpperArmR, kForearmR, kThighR, kShinR, &j.rightHand,
               &j.rightElbow, &j.rightAnkle, &j.rightKnee}}) {
        const Vec3 shoulder = j.neck - spine * 0.05f + across * (0.18f * side.s);
        // The pole sends the elbows outward, down and a little back.
        const auto [elbow, hand] =
            Reach(shoulder, side.grip, kUpperArm, kForearm, Vec3(side.s, -0.7f, -0.3f));
        m[side.upper] = Frame(shoulder, elbow - shoulder, Vec3(0, 1, 0));
        m[side.fore] = Frame(elbow, hand - elbow, Vec3(0, 1, 0));
        const Vec3 hip = j.hips + across * (0.11f * side.s) + Vec3(0, -0.02f, 0);
        // The ankle sits above and slightly behind the peg, leaving room for the boot, which
        // reaches below the ankle and forward.
        const Vec3 ankle = side.peg + Vec3(0, 0.06f, -0.03f);
        // The knees bend mainly forward, and outward to their own side.
        const auto [knee, foot] =
            Reach(hip, ankle, kThigh, kShin, Vec3(0.45f * side.s, 0.3f, 1.0f));
        m[side.thigh] = Frame(hip, knee - hip, Vec3(0, 0, 1));
        m[side.shin] = Frame(knee, foot - knee, Vec3(0, 0, 1));
        *side.hand = hand;
        *side.elbow = elbow;
        *side.ankle = foot;
        *side.knee = knee;
    }

    const Rig& rig = TheRig(far);
    const auto& from = rig.bind->vertices;
    mesh.vertices.resize(from.size());
    for (size_t k = 0; k < from.size(); ++k) {
        // One bone per vertex, without blending; the normal takes the matrix's 3x3 part so that
        // the joint's position does not shift it.
        const Mat4& b = m[rig.bone[k]];
        mesh.vertices[k].position = Vec3(b * Vec4(from[k].position, 1.0f));
        mesh.vertices[k].normal = glm::mat3(b) * from[k].normal;
    }
    // Fixed bounds round every pose the rider can take: no need to measure each frame.
    mesh.boundsMin = Vec3(-0.6f, 0.2f, -0.8f);
    mesh.boundsMax = Vec3(0.6f, 1.8f, 0.9f);
    // The mesh's revision is left to the caller; RiderPose raises it after each pose.
    return j;
}

// Returns the same mesh each time: RiderPose compares pointers with it to recognise a rider it may
// pose.
engine::MeshDataRef RiderMesh() {
    static const engine::MeshDataRef mesh = MakeRiderMesh(false);
    return mesh;
}

engine::MeshDataRef RiderFarMesh() {
    static const engine::MeshDataRef mesh = MakeRiderMesh(true);
    return mesh;
}

}  // namespace scenes
