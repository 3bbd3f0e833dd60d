// Trigger volumes: enter / stay / exit as a body passes, who receives them, and safety when a
// callback destroys or deactivates objects.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A 2 m trigger cube at the origin and a ball coasting through it along +x at 5 m/s.
    void SetUpPass() {
        passGate = &StaticBox("Gate", Vec3(0), Vec3(2.0f), 0, true);
        passGate->AddComponent<EventLog>(&events, "gate");
        passBall = &BodySphere("Ball", Vec3(-3, 0, 0), 0.25f);
        passBall->useGravity = false;
        passBall->setVelocity(Vec3(5, 0, 0));
        passBall->gameObject().AddComponent<EventLog>(&events, "ball");
    }
    SceneObject* passGate = nullptr;
    RigidBody* passBall = nullptr;
};

TEST_F(TriggerTest, BallPassingThroughGetsOneEnterAStayEveryStepInsideAndOneExit) {
    SetUpPass();
    std::vector<std::pair<int, std::string>> seen;  // (step, event) for the ball's side
    float xAtEnter = 0, xAtExit = 0;
    for (int step = 1; step <= 70; ++step) {
        const size_t before = events.size();
        Step();
        for (size_t i = before; i < events.size(); ++i) {
            if (events[i].rfind("ball.", 0) != 0) continue;
            seen.emplace_back(step, events[i]);
            if (events[i] == "ball.enter:Gate") xAtEnter = passBall->transform().position().x;
            if (events[i] == "ball.exit:Gate") xAtExit = passBall->transform().position().x;
        }
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().second, "ball.enter:Gate");
    EXPECT_EQ(seen.back().second, "ball.exit:Gate");
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, "ball.stay:Gate") << "event " << i;
        EXPECT_EQ(seen[i].first, seen[i - 1].first + 1) << "a step inside without a stay";
    }
    EXPECT_EQ(seen.back().first, seen[seen.size() - 2].first + 1);
    // Overlap begins once the ball's edge crosses x = -1.25 and ends once it clears x = +1.25;
    // the callbacks come in the step that sees it, at most one step of travel later.
    EXPECT_GT(xAtEnter, -1.25f);
    EXPECT_LT(xAtEnter, -1.25f + 0.21f);
    EXPECT_GT(xAtExit, 1.25f);
    EXPECT_LT(xAtExit, 1.25f + 0.21f);
    // The trigger's side hears the same story.
    EXPECT_EQ(Count("gate.enter:Ball"), 1u);
    EXPECT_EQ(Count("gate.exit:Ball"), 1u);
    EXPECT_EQ(Count("gate.stay:Ball"), Count("ball.stay:Gate"));
}

TEST_F(TriggerTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
    StaticBox("Gate", Vec3(0), Vec3(2.0f), 0, true);
    SceneObject& racer = scene->CreateObject("Racer");
    racer.transform().setPosition(Vec3(-3, 0, 0));
    auto& rb = racer.AddComponent<RigidBody>();
    rb.useGravity = false;
    racer.AddComponent<EventLog>(&events, "root");
    SceneObject& shell = racer.CreateChild("Shell");
    shell.AddComponent<BoxCollider>().size = Vec3(0.5f);
    shell.AddComponent<EventLog>(&events, "shell");
    rb.setVelocity(Vec3(5, 0, 0));
    Step(30);
    EXPECT_EQ(Count("root.enter:Gate"), 1u);
    EXPECT_EQ(Count("shell.enter:Gate"), 1u);
}

// A body of one collider meets triggers by the shapes' distance alone, a body of two by Bullet's
// contact points: both tell enter, stay and exit at the same places.
TEST_F(TriggerTest, BodiesOfOneAndOfTwoCollidersEnterAndLeaveAlike) {
    StaticBox("Gate", Vec3(0), Vec3(2.0f, 2.0f, 6.0f), 0, true);
    struct Rider {
        SceneObject* root;
        float enterX = 0.0f, exitX = 0.0f;
        int enters = 0, exits = 0;
    };
    auto make = [&](const char* name, float z, bool twoParts) {
        SceneObject& racer = scene->CreateObject(name);
        racer.transform().setPosition(Vec3(-3, 0, z));
        auto& rb = racer.AddComponent<RigidBody>();
        rb.useGravity = false;
        SceneObject& shell = racer.CreateChild("Shell");
        auto& capsule = shell.AddComponent<CapsuleCollider>();
        capsule.radius = 0.25f;
        capsule.height = 1.0f;
        capsule.direction = 0;  // along the way it goes
        if (twoParts) {
            // A second part well inside the first, so the body's outline stays the capsule's.
            racer.CreateChild("Core").AddComponent<SphereCollider>().radius = 0.1f;
        }
        shell.AddComponent<EventLog>(&events, name);  // the capsule's own events
        rb.setVelocity(Vec3(5, 0, 0));
        return Rider{&racer};
    };
    Rider riders[] = {make("One", -1.5f, false), make("Two", 1.5f, true)};
    for (int step = 0; step < 60; ++step) {
        const size_t before = events.size();
        Step();
        for (size_t i = before; i < events.size(); ++i)
            for (Rider& r : riders) {
                const std::string& name = r.root->name();
                const float x = r.root->transform().position().x;
                if (events[i] == name + ".enter:Gate" && r.enters++ == 0) r.enterX = x;
                if (events[i] == name + ".exit:Gate" && r.exits++ == 0) r.exitX = x;
            }
    }
    for (const Rider& r : riders) {
        SCOPED_TRACE(r.root->name());
        EXPECT_EQ(r.enters, 1);
        EXPECT_EQ(r.exits, 1);
        // In once the capsule's front end passes x = -1 (its centre at -1.5), out once its back
        // end passes x = +1; the callbacks come in the step that sees it, within two steps of
        // travel.
        EXPECT_GT(r.enterX, -1.5f);
        EXPECT_LT(r.enterX, -1.5f + 0.21f);
        EXPECT_GT(r.exitX, 1.5f);
        EXPECT_LT(r.exitX, 1.5f + 0.21f);
    }
    EXPECT_EQ(riders[0].enterX, riders[1].enterX);
    EXPECT_EQ(riders[0].exitX, riders[1].exitX);
}

TEST_F(TriggerTest, DisablingTheTriggerGivesThePartnerAnExitAndReenablingAnEnter) {
    StaticBox("Zone", Vec3(0), Vec3(4.0f), 0, true);
    auto& ball = BodySphere("Ball", Vec3(0), 0.25f);
    ball.useGravity = false;
    ball.gameObject().AddComponent<EventLog>(&events, "ball");
    Step(3);
    ASSERT_EQ(Count("ball.enter:Zone"), 1u);
    auto* zone = scene->Find("Zone")->GetComponent<BoxCollider>();
    zone->setEnabled(false);
    Step(2);
    EXPECT_EQ(Count("ball.exit:Zone"), 1u);
    const size_t stays = Count("ball.stay:Zone");
    Step(2);
    EXPECT_EQ(Count("ball.stay:Zone"), stays) << "no stays while the zone is off";
    zone->setEnabled(true);
    Step(2);
    EXPECT_EQ(Count("ball.enter:Zone"), 2u);
}

TEST_F(TriggerTest, StaticCollidersAndTriggersMeetOnlyThroughBodies) {
    // A checkpoint volume lying on the track must not report the track, nor another volume.
    FlatTrack(0.0f);
    StaticBox("CheckA", Vec3(0, 0.5f, 0), Vec3(4.0f), 0, true).AddComponent<EventLog>(&events, "a");
    StaticBox("CheckB", Vec3(1, 0.5f, 0), Vec3(4.0f), 0, true);
    Step(5);
    EXPECT_TRUE(events.empty()) << events.front();
}

// Destroys the other side (deferred or at once) or deactivates its own object on enter.
struct Reaction : Component {
    enum Kind { DestroyOther, DestroyOtherNow, DeactivateSelf } kind;
    std::vector<std::string>* out;
    Reaction(Kind k, std::vector<std::string>* o) : kind(k), out(o) {}
    void OnTriggerEnter(Collider& other) override {
        out->push_back("react");
        SceneObject* root = &other.gameObject();
        while (root->parent()) root = root->parent();
        if (kind == DestroyOther) Object::Destroy(root);
        if (kind == DestroyOtherNow) Engine::Current().DestroyImmediate(root);
        if (kind == DeactivateSelf) gameObject().SetActive(false);
    }
};

struct ReactionCase {
    Reaction::Kind kind;
    const char* name;
};

void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

class TriggerReactionTest : public TriggerTest,
                            public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(TriggerReactionTest, CallbacksStopAtObjectsThatADestroyOrDeactivationRemoved) {
    // The pickup registers first, so it hears the enter first and acts before the ball's turn.
    SceneObject& pickup = StaticBox("Pickup", Vec3(0), Vec3(2.0f), 0, true);
    pickup.AddComponent<Reaction>(GetParam().kind, &events);
    pickup.AddComponent<EventLog>(&events, "pickup");  // after the reaction on the same object
    auto& ball = BodySphere("Ball", Vec3(-2, 0, 0), 0.25f);
    ball.useGravity = false;
    ball.setVelocity(Vec3(5, 0, 0));
    ball.gameObject().AddComponent<EventLog>(&events, "ball");
    SceneObject& rider = ball.gameObject().CreateChild("Rider");
    rider.AddComponent<SphereCollider>().radius = 0.25f;
    rider.AddComponent<EventLog>(&events, "rider");
    Ref<SceneObject> ballRef(&ball.gameObject());
    Step(40);

    EXPECT_GE(Count("react"), 1u);
    if (GetParam().kind == Reaction::DeactivateSelf) {
        // Deactivated mid-delivery: the later component on the pickup never hears the enter; the
        // ball still gets its own enters and then the exits of a pickup that left the world.
        EXPECT_EQ(Count("pickup.enter:Ball"), 0u);
        EXPECT_EQ(Count("react"), 1u);
        EXPECT_EQ(Count("ball.enter:Pickup"), 2u);  // one per collider of the ball
        EXPECT_EQ(Count("ball.exit:Pickup"), 2u);
    } else {
        EXPECT_FALSE(ballRef) << "ball destroyed";
        for (const std::string& e : events) {
            EXPECT_NE(e.rfind("ball.", 0), 0u) << "callback to a destroyed object: " << e;
            EXPECT_NE(e.rfind("rider.", 0), 0u) << "callback to a destroyed object: " << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reactions, TriggerReactionTest,
                         ::testing::Values(ReactionCase{Reaction::DestroyOther, "Destroy"},
                                           ReactionCase{Reaction::DestroyOtherNow,
                                                        "DestroyImmediate"},
                                           ReactionCase{Reaction::DeactivateSelf, "Deactivate"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(TriggerTest, TeleportingAcrossATriggerDoesNotEnterIt) {
    StaticBox("Gate", Vec3(0), Vec3(2.0f), 0, true);
    auto& ball = BodySphere("Ball", Vec3(-5, 0, 0), 0.25f);
    ball.useGravity = false;
    ball.gameObject().AddComponent<EventLog>(&events, "ball");
    Step(2);
    ball.Teleport(Vec3(5, 0, 0));
    Step(2);
    ball.transform().setPosition(Vec3(-5, 0, 0));  // a respawn written straight to the transform
    Step(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(ball.position().x, -5.0f);
}

}  // namespace
}  // namespace physics_test
