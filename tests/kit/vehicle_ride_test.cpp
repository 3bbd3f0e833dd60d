// The kit's vehicle controllers on the arcade ride: top speed in each speed unit, parking,
// braking into reverse, steering and lean, grip and the handbrake slide, grass, nitrous, walls
// and bumping into another racer, slopes, and the career bike taking the kit's inputs.
#include <cmath>

#include "kit/DriveScene.h"

using namespace drive_test;

namespace {

// Yaw in degrees. The tests pass it through DeltaAngle from 0, so a left turn of 30 degrees counts
// as -30 even if the angle is reported as 330.
float Heading(const SceneObject& v) { return math::EulerAngles(v.transform().rotation()).y; }

TEST_F(DriveTest, FullThrottleSettlesAtTheTopSpeedInTheControllersUnit) {
    struct Case {
        Kind kind;
        Kestrix::SpeedUnit unit;
        float top;
        float perMs;  // unit per m/s
    };
    const Case cases[] = {
        {Kind::Car, Kestrix::SpeedUnit::KPH, 100.0f, 3.6f},
        {Kind::Car, Kestrix::SpeedUnit::MPH, 60.0f, 2.2369363f},
        {Kind::Bike, Kestrix::SpeedUnit::KPH, 150.0f, 3.6f},
    };
    // The vehicles get lanes at -15, 0 and 15 on the 40 m wide road, because the earlier ones stay
    // in the scene at full throttle while the later ones are measured.
    float x = -15.0f;
    for (const Case& c : cases) {
        SceneObject& v = Vehicle(c.kind, Vec3(x, 0.0f, 0.0f));
        // Already moved on to the next lane here, which is why the straightness check further down
        // subtracts 15 again.
        x += 15.0f;
        auto& ctl = Controller(v);
        ctl.speedUnit = c.unit;
        // Both are set together because the cached value is what the top speed returns to after a
        // boost; the nitrous test shows the pair drifting apart and meeting again.
        ctl.topSpeed = ctl.topspeedCache = c.top;
        ctl.motorInput = 1.0f;
        Seconds(20.0f);
        SCOPED_TRACE(std::to_string(c.top) + ctl.SpeedUnitName());
        EXPECT_GT(ctl.currentSpeed, 0.97f * c.top);
        EXPECT_LT(ctl.currentSpeed, 1.005f * c.top);
        // Checks the reported speed against the body's own velocity, converted separately: 27.8
        // m/s times 3.6 is 100 km/h.
        const float measured = glm::length(v.GetComponent<RigidBody>()->velocity()) * c.perMs;
        EXPECT_NEAR(measured, ctl.currentSpeed, 0.01f * c.top);
        EXPECT_NEAR(v.transform().position().y, 0.0f, 1e-3f) << "rides on the road";
        EXPECT_LT(std::abs(v.transform().position().x - (x - 15.0f)), 0.5f) << "runs straight";
        EXPECT_GE(ctl.currentGear, ctl.gearCount - 1);
    }
}

TEST_F(DriveTest, AClimbSlowsAVehicleADescentSpeedsItAndTheHandbrakeHoldsItOnAHill) {
    // 6 % grades, high above the grass so that only they are under the vehicles.
    constexpr float kGrade = 0.06f;
    // Both grades are laid out so that their height at z = 0 is a round number, where the vehicles
    // start. The climb runs from 47 m at z = -50 through 50 m to 140 m at z = 1500, the descent
    // from 153 m through 150 m to 60 m.
    Slope(*scene, "Climb", 100.0f, 120.0f, -50.0f, 1500.0f, 50.0f - 50.0f * kGrade,
          50.0f + 1500.0f * kGrade);
    Slope(*scene, "Descent", 200.0f, 220.0f, -50.0f, 1500.0f, 150.0f + 50.0f * kGrade,
          150.0f - 1500.0f * kGrade);
    SceneObject& flat = Vehicle(Kind::Car, Vec3(10.0f, 0.0f, 0.0f));
    SceneObject& climb = Vehicle(Kind::Car, Vec3(110.0f, 50.0f, 0.0f));
    SceneObject& descent = Vehicle(Kind::Car, Vec3(210.0f, 150.0f, 0.0f));
    // 1200 m down the descent the ground is 72 m lower, so this car stands at 78 m.
    SceneObject& parked = Vehicle(Kind::Car, Vec3(215.0f, 150.0f - 1200.0f * kGrade, 1200.0f));
    Controller(parked).controllable = false;  // held on the grid: the handbrake is on
    for (SceneObject* v : {&flat, &climb, &descent}) {
        // The limit is the same for all three and out of reach, so the top speed cannot hide the
        // difference the slopes make.
        Controller(*v).topSpeed = Controller(*v).topspeedCache = 300.0f;  // never reached here
        Controller(*v).motorInput = 1.0f;
    }
    Seconds(2.0f);
    for (SceneObject* v : {&flat, &climb, &descent}) Controller(*v).motorInput = 0.0f;
    Seconds(4.0f);
    // Over the six seconds gravity's pull along the ground, g sin(a) cos(a), took from the climb
    // and gave to the descent 0.586 m/s^2: 3.5 m/s, 12.7 km/h.
    const float pull = 9.81f * kGrade / (1.0f + kGrade * kGrade) * 6.0f * 3.6f;
    // The flat car had the same throttle and the same coasting time, so subtracting its speed
    // leaves the slope's share. The tolerance of a tenth is about 1.3 km/h.
    EXPECT_NEAR(Controller(flat).currentSpeed - Controller(climb).currentSpeed, pull, 0.1f * pull);
    EXPECT_NEAR(Controller(descent).currentSpeed - Controller(flat).currentSpeed, pull,
                0.1f * pull);
    EXPECT_NEAR(climb.transform().position().y, 50.0f + climb.transform().position().z * kGrade,
                0.05f)
        << "on the slope (as it was at the start of the step)";
    EXPECT_NEAR(Controller(parked).currentSpeed, 0.0f, 0.05f);
    EXPECT_NEAR(parked.transform().position().z, 1200.0f, 0.01f) << "held where it stood";
}

TEST_F(DriveTest, AVehicleThatMayNotDriveStaysParkedWhateverItsInputs) {
    // Starts 0.3 m up although Vehicle() freezes the body's height, so reaching the road is not an
    // ordinary fall: the ride has to set the height even while the car is parked.
    SceneObject& v = Vehicle(Kind::Car, Vec3(0.0f, 0.3f, 0.0f));
    auto& car = Controller(v);
    car.controllable = false;
    car.motorInput = 1.0f;
    car.steerInput = 1.0f;
    Seconds(3.0f);
    EXPECT_NEAR(glm::distance(v.transform().position(), Vec3(0.0f)), 0.0f, 0.01f)
        << "settled onto the road";
    EXPECT_NEAR(car.currentSpeed, 0.0f, 0.05f);
    car.controllable = true;  // the start: now it goes
    Seconds(1.0f);
    EXPECT_GT(car.currentSpeed, 10.0f);
}

TEST_F(DriveTest, BrakingStopsWithinTheBrakingDistanceThenHoldingTheBrakeBacksUp) {
    SceneObject& v = Vehicle(Kind::Car, Vec3(0.0f));
    auto& car = Controller(v);
    car.topSpeed = car.topspeedCache = 100.0f;
    car.motorInput = 1.0f;
    Seconds(12.0f);
    // In m/s for the distance formula. 26 m/s is 93.6 km/h, so the assertion makes sure the car is
    // near its top speed before it brakes.
    const float v0 = car.currentSpeed / 3.6f;
    ASSERT_GT(v0, 26.0f);
    car.motorInput = 0.0f;
    car.brakeInput = 1.0f;
    const float from = v.transform().position().z;
    // The count only bounds the loop, so a car that never stops fails the checks below instead of
    // hanging the test.
    int steps = 0;
    while (car.currentSpeed > 0.0f && steps++ < 500) Steps(1);
    const float braking = car.ride.settings.brakeDeceleration;
    // Stopping from v0 at a steady deceleration takes v0² / 2a. The upper bound adds 0.05 s of
    // travel, and the lower one lets other losses shorten the way by a fifth. With 27 m/s and 10
    // m/s², for example, that gives 36.5 m, so between 29.2 m and 37.8 m.
    EXPECT_LT(v.transform().position().z - from, v0 * v0 / (2.0f * braking) + v0 * 0.05f);
    EXPECT_GT(v.transform().position().z - from, v0 * v0 / (2.0f * braking) * 0.8f);
    Seconds(4.0f);
    EXPECT_LT(car.currentSpeed, -5.0f) << "backing up";
    // The brake is still held, so it now drives backwards. The limit is set in m/s and converted
    // to the controller's unit before comparing.
    EXPECT_GE(car.currentSpeed, -car.ToUnit(car.ride.settings.reverseSpeed) - 0.5f);
    EXPECT_EQ(car.currentGear, -1);
}

TEST_F(DriveTest, SteeringTurnsThatWayAndTheRiderLeansIntoTheTurn) {
    // Multiplying each measurement by the steer sign folds the left turn onto the right one: -25
    // degrees times -1 passes the same "greater than 20" check.
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        SceneObject& v =
            Vehicle(Kind::Bike, Vec3(steer * 8.0f, 0.0f, 0.0f), 0.0f, steer > 0 ? "Right" : "Left");
        auto& bike = Controller(v);
        bike.topSpeed = bike.topspeedCache = 60.0f;
        bike.motorInput = 1.0f;
        Seconds(4.0f);
        const Vec3 before = v.transform().position();
        bike.steerInput = steer;
        Seconds(0.6f);
        const float turned = math::DeltaAngle(0.0f, Heading(v));
        EXPECT_GT(turned * steer, 20.0f) << "heading " << Heading(v);
        EXPECT_GT((v.transform().position().x - before.x) * steer, 0.5f);
        // Leaning right dips the visual body's right side; the rigid body stays upright.
        const SceneObject* visual = v.Find("Body");
        ASSERT_NE(visual, nullptr);
        // The right vector's height is minus the sine of the lean, so -0.2 means a lean of at
        // least about 11.5 degrees.
        EXPECT_LT(visual->transform().right().y * steer, -0.2f);
        EXPECT_NEAR(v.transform().up().y, 1.0f, 1e-4f);
        EXPECT_GT(bike.ride.state().lean * steer, 10.0f);
        // This bike stays in the scene during the other direction's run, so it is braked rather
        // than left circling at full throttle.
        bike.motorInput = 0.0f;
        bike.brakeInput = 1.0f;
    }
}

TEST_F(DriveTest, WithLeansSwitchedOffTheBikeTurnsAsBeforeAndItsBodyStaysUpright) {
    // The headless game switches leans off: nothing is drawn there.
    struct Restore {
        // The switch is static, so it is put back in a destructor, which runs however the test
        // body is left.
        ~Restore() { engine::RideModel::SetLeansShown(true); }
    } restore;
    struct Turn {
        float turned, lean, bodyRightY;
    };
    // Runs the same manoeuvre for both settings and takes the readings before braking, while the
    // bike is still turning.
    const auto turn = [this](float x) {
        SceneObject& v = Vehicle(Kind::Bike, Vec3(x, 0.0f, 0.0f), 0.0f, "Turning");
        auto& bike = Controller(v);
        bike.topSpeed = bike.topspeedCache = 60.0f;
        bike.motorInput = 1.0f;
        Seconds(4.0f);
        bike.steerInput = 1.0f;
        Seconds(0.6f);
        const Turn t{math::DeltaAngle(0.0f, Heading(v)), bike.ride.state().lean,
                     v.Find("Body")->transform().right().y};
        bike.motorInput = 0.0f;
        bike.brakeInput = 1.0f;
        return t;
    };
    // Both starts lie beyond the road's edge at 20 m, one on each side, so the two bikes turn on
    // the same grass and can be compared.
    const Turn leaning = turn(-40.0f);
    engine::RideModel::SetLeansShown(false);
    const Turn upright = turn(40.0f);
    EXPECT_LT(leaning.bodyRightY, -0.2f);
    EXPECT_EQ(upright.lean, 0.0f);
    EXPECT_NEAR(upright.bodyRightY, 0.0f, 1e-6f);
    // The lean is only shown: the turn is the same.
    EXPECT_GT(upright.turned, 20.0f);
    EXPECT_NEAR(upright.turned, leaning.turned, 0.5f);
}

TEST_F(DriveTest, TyresHoldTheLineInATurnButTheHandbrakeBreaksThemLoose) {
    SceneObject& v = Vehicle(Kind::Car, Vec3(0.0f));
    auto& car = *v.GetComponent<Kestrix::Car_Controller>();
    car.topSpeed = car.topspeedCache = 80.0f;
    car.motorInput = 1.0f;
    Seconds(6.0f);
    car.steerInput = 1.0f;
    // Gathered over all the steps, since a slide that began and ended inside the turn would not
    // show in the last reading.
    bool slid = false;
    for (int k = 0; k < 50; ++k) {
        Steps(1);
        slid = slid || car.drifting;
    }
    EXPECT_FALSE(slid) << "rear slip " << car.rearSlip;
    car.handbrakeInput = 1.0f;
    // Steering and throttle are still held, so the handbrake is the only change. The loop stops at
    // the first drifting step, so the slip checked below is the one that started the slide.
    for (int k = 0; k < 50 && !car.drifting; ++k) Steps(1);
    EXPECT_TRUE(car.drifting) << "rear slip " << car.rearSlip;
    EXPECT_GT(car.rearSlip, car.sidewaySlipLimit);
}

TEST_F(DriveTest, GrassCostsSpeedAndIsReportedAsAPenaltySurface) {
    SceneObject& road = Vehicle(Kind::Car, Vec3(0.0f), 0.0f, "OnRoad");
    // 100 m to the side is well past the road's edge, with only grass below. The car starts at
    // road height and has to settle 5 cm lower.
    SceneObject& grass = Vehicle(Kind::Car, Vec3(100.0f, 0.0f, 0.0f), 0.0f, "OnGrass");
    for (SceneObject* v : {&road, &grass}) {
        auto& car = Controller(*v);
        car.topSpeed = car.topspeedCache = 150.0f;
        car.motorInput = 1.0f;
    }
    Seconds(15.0f);
    auto& onRoad = *road.GetComponent<Kestrix::Car_Controller>();
    auto& onGrass = *grass.GetComponent<Kestrix::Car_Controller>();
    EXPECT_FALSE(onRoad.onPenaltySurface);
    EXPECT_TRUE(onGrass.onPenaltySurface);
    EXPECT_GT(onRoad.currentSpeed, 140.0f);
    // The limit is a share of the car's own top speed: a share of 0.6, for instance, would allow
    // 90 km/h plus the 1 km/h of margin.
    EXPECT_LT(onGrass.currentSpeed, 150.0f * onGrass.ride.settings.penaltyTopSpeedShare + 1.0f);
    EXPECT_NEAR(grass.transform().position().y, -0.05f, 1e-3f) << "on the grass, below the road";
}

TEST_F(DriveTest, NitrousRaisesTheTopSpeedUntilTheTankRunsDryThenRestoresIt) {
    SceneObject& v = Vehicle(Kind::Car, Vec3(0.0f));
    auto& car = Controller(v);
    car.topSpeed = car.topspeedCache = 100.0f;
    car.motorInput = 1.0f;
    Seconds(12.0f);
    car.usingNitro = true;
    // A single step is enough to raise the top speed by a quarter, while the cached value keeps
    // the 100 to go back to.
    Steps(1);
    EXPECT_TRUE(car.nitroBurning());
    EXPECT_FLOAT_EQ(car.topSpeed, 125.0f);
    EXPECT_FLOAT_EQ(car.topspeedCache, 100.0f);
    Seconds(2.5f);
    EXPECT_GT(car.currentSpeed, 110.0f);
    // 2.52 s is the single step above, taken as 0.02 s, plus the 2.5 s. At a drain of 0.2 per
    // second the tank would stand at about 0.5.
    EXPECT_NEAR(car.nitroCapacity, 1.0f - 2.52f * car.nitroDrain, 0.02f);
    // That makes 5.52 s of boost. The input stays on, so it is the empty tank that ends it.
    Seconds(3.0f);  // 5 s of boost empty the tank
    EXPECT_FLOAT_EQ(car.nitroCapacity, 0.0f);
    EXPECT_FALSE(car.nitroBurning());
    EXPECT_FLOAT_EQ(car.topSpeed, 100.0f);
    Seconds(6.0f);
    EXPECT_LT(car.currentSpeed, 101.0f) << "back down to the restored top speed";
    car.usingNitro = false;
    Seconds(5.0f);
    // Only the five seconds since the release count. Holding the input through the six dry seconds
    // before added nothing, so the refill waits for it to be let go.
    EXPECT_NEAR(car.nitroCapacity, 5.0f * car.nitroRefill, 0.02f) << "refills slowly";
}

TEST_F(DriveTest, AVehicleDrivenIntoAWallAtSpeedStaysOnTheRoadSide) {
    WallAlongZ(*scene, 10.0f, -100.0f, 2000.0f);
    WallAlongZ(*scene, -10.0f, -100.0f, 2000.0f);
    float start = 0.0f;
    for (float angle : {15.0f, 35.0f, 60.0f, 85.0f}) {
        SCOPED_TRACE(angle);
        SceneObject& v =
            Vehicle(Kind::Car, Vec3(0.0f, 0.0f, start), 0.0f, "Into" + std::to_string(int(angle)));
        // Each run starts 350 m further along the same pair of walls, the last at 1050 m, which
        // leaves over 900 m of wall ahead.
        start += 350.0f;
        auto& car = Controller(v);
        car.topSpeed = car.topspeedCache = 280.0f;
        car.motorInput = 1.0f;
        Seconds(5.0f);
        v.transform().setRotation(math::Euler(0, angle, 0));  // turn towards the wall at speed
        // The widest point of the whole run is kept, since a car that went through and came back
        // would look fine at the end. The shell touches the wall at 9.55 m, so the limit of 9.8 m
        // allows a dent of 0.25 m.
        float widest = 0.0f;
        for (int k = 0; k < 150; ++k) {
            Steps(1);
            widest = std::max(widest, std::abs(v.transform().position().x));
        }
        // The shell (0.45 m round) may dent into the wall a little at the impact, never through.
        EXPECT_LT(widest, 10.0f - 0.2f) << "the body never reaches through the wall";
        EXPECT_NEAR(v.transform().position().y, 0.0f, 1e-3f);
        EXPECT_NEAR(v.transform().up().y, 1.0f, 1e-4f);
        car.motorInput = 0.0f;
        car.brakeInput = 1.0f;
    }
}

TEST_F(DriveTest, ARacerRunningIntoAnotherPushesItOnAndBothStayOnTheirWheels) {
    SceneObject& front = Vehicle(Kind::Car, Vec3(0.0f, 0.0f, 30.0f), 0.0f, "Front");
    // Set 0.2 m to the side, so the hit is not dead centre and would show up in the upright check
    // if it could tip either racer.
    SceneObject& back = Vehicle(Kind::Car, Vec3(0.2f, 0.0f, 0.0f), 0.0f, "Back");
    // The front car is held by its parking brake and does not drive, so any metre it gains comes
    // from the push.
    Controller(front).controllable = false;
    auto& chaser = Controller(back);
    chaser.topSpeed = chaser.topspeedCache = 100.0f;
    chaser.motorInput = 1.0f;
    Seconds(4.0f);
    EXPECT_GT(front.transform().position().z, 31.0f) << "pushed along";
    EXPECT_LT(back.transform().position().z, front.transform().position().z) << "not through it";
    for (SceneObject* v : {&front, &back}) {
        EXPECT_NEAR(v->transform().position().y, 0.0f, 1e-3f) << v->name();
        EXPECT_NEAR(v->transform().up().y, 1.0f, 1e-4f) << v->name();
    }
}

TEST_F(DriveTest, AKinematicBodyIsLeftToWhoeverMovesIt) {
    SceneObject& v = Vehicle(Kind::Bike, Vec3(0.0f));
    v.GetComponent<RigidBody>()->isKinematic = true;
    auto& bike = Controller(v);
    bike.motorInput = 1.0f;
    // Neither this speed nor the position may change, even at full throttle: the controller must
    // not overwrite what someone else sets on a kinematic body.
    bike.currentSpeed = 42.0f;  // a replay or a test sets it
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(bike.currentSpeed, 42.0f);
    EXPECT_NEAR(v.transform().position().z, 0.0f, 1e-5f);
}

TEST_F(DriveTest, TheCareerBikeRidesOnTheKitControllersInputsAndReportsBack) {
    SceneObject& v = Vehicle(Kind::CareerBike, Vec3(0.0f));
    auto& package = *v.GetComponent<BikePhysicsController>();
    auto& bike = *v.GetComponent<Kestrix::Motorbike_Controller>();
    package.maxSpeed = 90.0f;
    bike.motorInput = 1.0f;
    bike.steerInput = 3.0f;  // out of range: clamped on the way
    Steps(2);
    EXPECT_FLOAT_EQ(package.throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(package.steerInput, 1.0f);
    // The kit controller was never given a top speed here; it takes the package's 90. Inputs go
    // one way, speeds and limits come back.
    EXPECT_FLOAT_EQ(bike.topSpeed, 90.0f);
    // The two steps at full lock have turned the bike a little, so it is straightened before the
    // long run along the road.
    bike.steerInput = 0.0f;
    v.transform().setRotation(math::Euler(0, 0, 0));
    Seconds(12.0f);
    EXPECT_NEAR(bike.currentSpeed, package.currentSpeed, 1.5f);
    EXPECT_GT(package.currentSpeed, 85.0f);
    EXPECT_LT(package.currentSpeed, 90.5f);

    bike.usingNitro = true;  // throttle is open: the package boosts
    Steps(2);
    EXPECT_TRUE(package.boosting());
    // This boost adds 20 to the package's limit, and the kit controller follows with its own top
    // speed while its cached value stays at 90.
    EXPECT_FLOAT_EQ(package.maxSpeed, 110.0f);
    EXPECT_FLOAT_EQ(bike.topSpeed, 110.0f);
    EXPECT_FLOAT_EQ(bike.topspeedCache, 90.0f);
    // The package counts its tank out of 100 and the kit controller from 0 to 1, so 95 there reads
    // as 0.95 here.
    EXPECT_NEAR(bike.nitroCapacity, package.nitrous / 100.0f, 1e-6f);
    Seconds(3.0f);
    EXPECT_GT(package.currentSpeed, 95.0f);

    bike.controllable = false;  // the finish: no more inputs reach the package
    // Throttle and nitrous are still set on the kit controller. The package must end up with
    // neither, and its limit must drop from 110 back to 90.
    Steps(2);
    EXPECT_FALSE(package.boosting());
    EXPECT_FLOAT_EQ(package.throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(package.maxSpeed, 90.0f);
}

// Here the package's own switch is off while the kit controller may drive and has full throttle.
// The package's switch has to win, and the held throttle acts once it is on again.
TEST_F(DriveTest, TheCareerBikeWithItsControlOffStaysOnTheGrid) {
    SceneObject& v = Vehicle(Kind::CareerBike, Vec3(0.0f));
    auto& package = *v.GetComponent<BikePhysicsController>();
    package.controlEnabled = false;
    v.GetComponent<Kestrix::Motorbike_Controller>()->motorInput = 1.0f;
    Seconds(2.0f);
    EXPECT_NEAR(v.transform().position().z, 0.0f, 0.01f);
    package.controlEnabled = true;
    Seconds(1.0f);
    EXPECT_GT(package.currentSpeed, 10.0f);
}

}  // namespace
