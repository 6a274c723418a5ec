// Street objects that stick to the rider: caught by an attach point or by touch, thrown off by a
// crash, a grind or their timer, and despawned at clean-up.

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "skater/AttachPoint.h"
#include "skater/SkaterAttachable.h"
#include "skater/SkaterTestSupport.h"

namespace {

using PointType = AttachPoint::AttachPointType;

// Takes street objects through catch, hold, eject and despawn by calling their contact callbacks
// directly instead of waiting for the physics to report a touch. Items are built loose under a
// street parent, brought into contact through `Touch` or a hand-filled `Collision`, and then
// stepped until their state flags change. The item's parent is the main evidence: an attach point
// or limb while held, null just after an eject, and the street object again once it is returned.
// Tests of ejecting and clean-up start from `HatOn`, which steps until the item is really
// attached.
class Attachables : public skatertest::SkaterFixture {
protected:
    Attachables() {
        skater = Spawn();
        hat = Point("MiddleSpine/Head/HatPoint");
        torso = Point("MiddleSpine/TorsoPoint");
    }
    AttachPoint* Point(const char* path) {
        engine::Transform* t = skater->rider->transform().Find(path);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A missing path is recorded as a failure and comes back as null.
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject().GetComponent<AttachPoint>() : nullptr;
    }
    /// A loose object in the street with a body, under a street parent.
    SkaterAttachable* Item(PointType type, bool usePoints, glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Item", &street->transform());
        // The object stays inactive until its collider, body and settings are all in place, so the
        // item doesn't start up half configured.
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        // Without gravity the item keeps the offset a test gave it, and with it the angle at which
        // it meets the cone.
        go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        auto* item = go->AddComponent<SkaterAttachable>();
        item->type = type;
        item->useAttachPoint = usePoints;
        // Equal bounds fix the hold at exactly 1 s, which the timer case below measures.
        item->minAttachTime = item->maxAttachTime = 1.0f;
        go->SetActive(true);
        return item;
    }
    /// The trigger contact of `point`'s sphere with `item`.
    static void Touch(SkaterAttachable& item, AttachPoint& point) {
        // `SkaterAttachable` overrides this callback as protected. Access is checked against the
        // static type, so the call goes through the base class and still reaches the override.
        static_cast<engine::Component&>(item).OnTriggerEnter(*point.sphereCollider);
    }
    /// Caught by the hat point from along its up axis and pulled in until attached.
    SkaterAttachable* HatOn() {
        // Straight up the point's own axis is 0 degrees off it, so the cone can't refuse the item
        // however the head is tilted.
        SkaterAttachable* item = Item(PointType::Hat, true, hat->transform().position() + hat->transform().up() * 0.5f);
        Touch(*item, *hat);
        EXPECT_TRUE(StepUntil([&] { return item->isAttached; }, 1.0f));
        return item;
    }
    Skater* skater = nullptr;
    AttachPoint* hat = nullptr;
    AttachPoint* torso = nullptr;
    // This initialiser runs before the constructor body. Every `Item` hangs under this object, so
    // it is the parent that a returned item is compared with.
    engine::GameObject* street = engine::GameObject::Create("StreetProps");
};

TEST_F(Attachables, AnItemFromWithinTheConeIsPulledInAndSnapsOntoThePoint) {
    ASSERT_NE(hat, nullptr);
    // 0.1 m sideways on 0.5 m of height is about 11 degrees from a vertical axis, well inside the
    // 45 degree limit.
    SkaterAttachable* item = Item(PointType::Hat, true, hat->transform().position() + glm::vec3(0.1f, 0.5f, 0));
    Touch(*item, *hat);
    EXPECT_EQ(item->attachPoint.get(), hat);
    EXPECT_TRUE(item->rb->isKinematic());
    EXPECT_EQ(item->transform().parent(), &hat->transform());
    EXPECT_TRUE(skater->rider->hasAttachment()) << "a point pulling in counts as holding";
    // The contact only starts the pull: point, parent and kinematic body change at once, while
    // `isAttached` follows some frames later.
    EXPECT_FALSE(item->isAttached);
    ASSERT_TRUE(StepUntil([&] { return item->isAttached; }, 1.0f));
    // This check fixes the distance from the centre and the next one the direction: a height
    // difference equal to the radius leaves almost no room for a sideways offset.
    EXPECT_NEAR(glm::distance(item->transform().position(), hat->transform().position()), hat->attachRadius, 1e-3f);
    EXPECT_NEAR(item->transform().position().y - hat->transform().position().y, hat->attachRadius, 0.02f)
        << "rests on the top, facing away from the centre";
}

TEST_F(Attachables, PointsRefuseItemsFromOutsideTheConeOfAnotherTypeOrWhileOneIsHeld) {
    // The offsets are swapped against the test above: 0.5 m sideways on 0.1 m of height is about
    // 79 degrees.
    SkaterAttachable* side = Item(PointType::Hat, true, hat->transform().position() + glm::vec3(0.5f, 0.1f, 0));
    Touch(*side, *hat);
    EXPECT_FALSE(side->attachPoint) << "beyond 45 degrees from the up axis it passes by";
    // Placed on the axis, so that the type is the only reason left to refuse it.
    SkaterAttachable* wrongType = Item(PointType::CoverTorso, true, hat->transform().position() + glm::vec3(0, 0.5f, 0));
    Touch(*wrongType, *hat);
    EXPECT_FALSE(wrongType->attachPoint);

    HatOn();
    const glm::vec3 above = torso->transform().position() + torso->transform().up() * 0.5f;
    // Right type, right cone and a free torso point: only the hat held elsewhere on the rider can
    // turn this one away.
    SkaterAttachable* second = Item(PointType::CoverTorso, true, above);
    Touch(*second, *torso);
    EXPECT_FALSE(second->attachPoint) << "one attachment through points on the whole rider";
}

TEST_F(Attachables, ACrashThrowsItOffAtOnceAndATimedEjectReturnsItLater) {
    struct Case {
        const char* name;
        bool crash;
        float parentBackAfter;
    };
    // The crash ejects without a despawn time, so the parent returns after
    // `EJECT_NO_COLLISION_TIME` (0.5 s). The timed eject uses `DESPAWN_TIME` (3 s).
    for (const Case& c : {Case{"crash", true, 0.5f}, Case{"timer", false, 3.0f}}) {
        SkaterAttachable* item = HatOn();
        const float start = engine::Time::time();
        if (c.crash) skater->movement->Crash(SkateController::CrashType::Hazard, nullptr);
        // The limit of 1.5 s leaves room for the 1 s hold of the timer case.
        ASSERT_TRUE(StepUntil([&] { return item->isEjected; }, 1.5f)) << c.name;
        const float ejectedAt = engine::Time::time();
        EXPECT_NEAR(ejectedAt - start, c.crash ? 0.0f : 1.0f, 0.05f) << c.name;
        EXPECT_EQ(item->transform().parent(), nullptr) << c.name << ": detached to the scene root";
        EXPECT_FALSE(skater->rider->hasAttachment()) << c.name;
        EXPECT_FALSE(item->rb->isKinematic()) << c.name;
        EXPECT_FALSE(item->rb->detectCollisions()) << c.name;
        ASSERT_TRUE(StepUntil([&] { return item->transform().parent() == &street->transform(); }, 4.0f)) << c.name;
        EXPECT_NEAR(engine::Time::time() - ejectedAt, c.parentBackAfter, 0.05f) << c.name;
        EXPECT_TRUE(item->rb->detectCollisions()) << c.name;

        // Ejected: further ejects do nothing until it is despawned.
        item->Eject({0, 10, 0}, -1.0f);
        // One frame gives an eject routine, had one started, the chance to show itself by
        // detaching the item.
        StepFrames(1);
        EXPECT_EQ(item->transform().parent(), &street->transform()) << c.name;
        item->Despawn();
        EXPECT_FALSE(item->isAttached || item->isEjected) << c.name;
        // The item goes and a crashed skater is revived, so that the next case can call `HatOn`
        // with a free point and a riding skater.
        engine::Destroy(&item->gameObject());
        if (c.crash) {
            skater->Revive(nullptr);
            StepFrames(2);
        }
    }
}

TEST_F(Attachables, CleanupDespawnsHeldItemsButNotOneStillBeingPulledIn) {
    SkaterAttachable* held = HatOn();
    skater->rider->Cleanup();
    EXPECT_FALSE(held->isAttached);
    EXPECT_EQ(held->transform().parent(), &street->transform());
    EXPECT_TRUE(held->rb->detectCollisions());
    EXPECT_FALSE(skater->rider->hasAttachment());

    // This works only because the clean-up above released the first item; a held one would make
    // the point refuse it.
    SkaterAttachable* coming = Item(PointType::Hat, true, hat->transform().position() + glm::vec3(0, 0.5f, 0));
    Touch(*coming, *hat);
    skater->rider->Cleanup();
    EXPECT_EQ(coming->attachPoint.get(), hat) << "not yet attached: the point keeps pulling it in";
    EXPECT_EQ(coming->transform().parent(), &hat->transform());
}

TEST_F(Attachables, AnItemThatTouchesTheSkaterSticksToWhatItHit) {
    SkaterAttachable* item = Item(PointType::Hat, false, skater->rider->middleSpine->position() + glm::vec3(0, 0, 0.3f));
    engine::Collision hit;
    // The layer of this object decides whether the item sticks, and the transform set next becomes
    // its parent.
    hit.gameObject = &skater->rider->middleSpine->gameObject();
    hit.transform = skater->rider->middleSpine.get();
    static_cast<engine::Component*>(item)->OnCollisionEnter(hit);
    EXPECT_TRUE(item->isAttached);
    EXPECT_EQ(item->transform().parent(), skater->rider->middleSpine.get());
    EXPECT_FALSE(skater->rider->hasAttachment()) << "caught by touch, not counted by the points";

    engine::Collision street;
    // No transform is set: the layer alone already rules this contact out.
    street.gameObject = sectionObject;
    SkaterAttachable* other = Item(PointType::Hat, false, {3, 1, 0});
    static_cast<engine::Component*>(other)->OnCollisionEnter(street);
    EXPECT_FALSE(other->isAttached) << "only the skater and rider layers";
}

}  // namespace
