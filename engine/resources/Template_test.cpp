/*
 * Writes small JSON templates and scenes, loads them through `Resources` and `SceneManager`, and
 * checks the object trees and error texts that come back. Two components give the files something
 * to name: `Probe` holds a plain value and counts its awakenings, `Linker` holds references.
 * `WriteCar` supplies a template that nests another, for the tests that clone it, load from inside
 * `Awake` or place it in a scene. The scene tests write the scene list first, then call
 * `RegisterSceneFiles`, and load by name after that.
 */
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/resources/Fields.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"
#include "engine/resources/SceneFiles.h"
#include "engine/resources/Serializable.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/SceneManager.h"

namespace engine {
namespace {

// `awakeCalls` is left out of `VisitFields`, so a content file can't set it and it reflects real
// `Awake` calls.
class Probe : public Serializable<Probe> {
public:
    int value = 1;
    int awakeCalls = 0;
    void VisitFields(FieldVisitor& v) { Field(v, "value", value); }

protected:
    void Awake() override { ++awakeCalls; }
};

// Files write these references in two forms: a path string for an object or component inside the
// tree, and a `template` object for another template. `wheels` covers a list of paths.
class Linker : public Serializable<Linker> {
public:
    float speed = 0.0f;
    Ref<GameObject> target;
    Ref<Probe> probe;
    Ref<GameObject> prop;  // a template
    std::vector<Ref<GameObject>> wheels;
    void VisitFields(FieldVisitor& v) {
        Field(v, "speed", speed);
        Field(v, "target", target);
        Field(v, "probe", probe);
        Field(v, "prop", prop);
        Field(v, "wheels", wheels);
    }
};

class Templates : public testing::ResourcesTest {
protected:
    // Files name these types by string, so both must be registered before a test loads anything.
    // The registry outlives a single test, so once per suite is enough.
    static void SetUpTestSuite() {
        TypeRegistry::RegisterComponent<Probe>("Probe");
        TypeRegistry::RegisterComponent<Linker>("Linker");
    }
    // The paths in `Linker` start below the Car root, so `Body/Mesh` is a grandchild of Car.
    // `Wheel` overrides just its name and scale and takes its `Probe` value of 9 from Cone.
    void WriteCar() {
        Write("Zorbi/Props/Cone.prefab.json", R"({"components": [{"type": "Probe", "value": 9}]})");
        Write("Zorbi/Vehicles/Car.prefab.json", R"({
            "name": "ignored: templates are named after their file", "layer": 5,
            "components": [{"type": "Linker", "speed": 4.5, "target": "Body/Mesh", "probe": "Body",
                            "prop": {"template": "Zorbi/Props/Cone"}, "wheels": ["Wheel", "Body/Mesh"]}],
            "children": [
                {"name": "Body", "position": [0, 1, 0], "rotation": [0, 90, 0],
                 "components": [{"type": "Probe", "value": 2, "enabled": false}],
                 "children": [{"name": "Mesh", "active": false}]},
                {"name": "Wheel", "template": "Zorbi/Props/Cone", "scale": [2, 2, 2]}
            ]})");
    }
};

TEST_F(Templates, ATemplateLoadsAsleepAndItsCloneWiresIntoItself) {
    WriteCar();
    GameObject* car = Resources::LoadTemplate("Zorbi/Vehicles/Car");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->name(), "Car");
    EXPECT_EQ(car->layer(), 5);
    EXPECT_FALSE(car->activeInHierarchy());
    EXPECT_EQ(Resources::LoadTemplate("Zorbi/Vehicles/Car"), car);
    Transform* body = car->transform().Find("Body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->gameObject().GetComponent<Probe>()->awakeCalls, 0) << "templates never wake";
    EXPECT_EQ(car->transform().Find("Wheel")->localScale(), glm::vec3(2));
    EXPECT_EQ(car->transform().Find("Wheel")->gameObject().GetComponent<Probe>()->value, 9) << "nested template";

    GameObject* copy = Instantiate(*car);
    auto* linker = copy->GetComponent<Linker>();
    EXPECT_FLOAT_EQ(linker->speed, 4.5f);
    Transform* copyBody = copy->transform().Find("Body");
    // The template's `target` is wired to the template's own `Mesh`. The copy must point at its
    // own `Mesh`, or clones would act on the sleeping original.
    EXPECT_EQ(linker->target.get(), &copy->transform().Find("Body/Mesh")->gameObject());
    EXPECT_EQ(linker->probe.get(), copyBody->gameObject().GetComponent<Probe>());
    ASSERT_EQ(linker->wheels.size(), 2u);
    EXPECT_EQ(linker->wheels[0].get(), &copy->transform().Find("Wheel")->gameObject());
    // Cone lies outside the cloned tree, so this reference is carried over unchanged.
    EXPECT_EQ(linker->prop.get(), Resources::LoadTemplate("Zorbi/Props/Cone")) << "templates stay shared";
    EXPECT_NEAR(copyBody->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(copyBody->gameObject().GetComponent<Probe>()->enabled());
    EXPECT_FALSE(copy->transform().Find("Body/Mesh")->gameObject().activeSelf());
    // Body's `Probe` is disabled yet woke once: waking doesn't depend on `enabled`.
    EXPECT_EQ(copyBody->gameObject().GetComponent<Probe>()->awakeCalls, 1);
}

TEST_F(Templates, MalformedTemplatesNameTheFileObjectAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"children": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "object \"T/A\": unknown component type \"Nope\""},
        {R"({"components": [{"type": "Linker", "speed": "fast"}]})",
         "object \"T\", component Linker: field \"speed\": expected a number"},
        {R"({"components": [{"type": "Linker", "target": "No/Such"}]})",
         "field \"target\": the reference \"No/Such\" names no object"},
        {R"({"components": [{"type": "Linker", "probe": ""}]})",
         "field \"probe\": the object \"\" has no component of the referenced type"},
        {R"({"layer": "NoSuchLayer"})", "unknown layer \"NoSuchLayer\""},
        {R"({"children": [{"template": "Zorbi/None"}]})", "no template \"Zorbi/None\""},
        {R"({"components": [ )", "malformed JSON"},
    };
    for (const Case& c : cases) {
        // The cases share the name `T`, so a failed load must not be remembered: the next case has
        // to read the new text.
        Write("T.prefab.json", c.text);
        try {
            (void)Resources::LoadTemplate("T");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("T.prefab.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    EXPECT_TRUE(SceneManager::Get().templateScene().GetRootGameObjects().empty()) << "a failed load leaves nothing";
}

TEST_F(Templates, LoadFromAnAwakeCall) {
    // A builder that loads its templates when it is created (the street builder does).
    struct Loader : Cloneable<Loader> {
        GameObject* loaded = nullptr;
        void Awake() override { loaded = Resources::LoadTemplate("Zorbi/Props/Cone"); }
    };
    WriteCar();
    GameObject* holder = GameObject::Create("Holder");
    // `Awake` runs inside `AddComponent`, so `loaded` is already set when the call returns.
    auto* loader = holder->AddComponent<Loader>();
    ASSERT_NE(loader->loaded, nullptr);
    EXPECT_EQ(loader->loaded->GetComponent<Probe>()->awakeCalls, 0) << "templates never wake";
}

TEST_F(Templates, ATemplateThatContainsItselfIsRefused) {
    // Following this nesting would never end, so the load has to detect the cycle and throw.
    Write("Loop.prefab.json", R"({"children": [{"template": "Loop"}]})");
    EXPECT_THROW((void)Resources::LoadTemplate("Loop"), LoadError);
}

TEST_F(Templates, SceneFilesBuildTheirRootsByBuildIndex) {
    WriteCar();
    // No scene file is written for `Splash` here. Registration still counts both names, and the
    // test opens just `Level`.
    Write("ProjectSettings/Scenes.json", R"({"scenes": ["Splash", "Level"]})");
    Write("Scenes/Level.scene.json", R"({"roots": [
        {"name": "GameManager", "components": [{"type": "Linker", "target": "Street/Start"}]},
        {"name": "Street", "children": [{"name": "Start"}]},
        {"name": "Car", "template": "Zorbi/Vehicles/Car", "position": [0, 0, 10]}]})");
    ASSERT_EQ(RegisterSceneFiles(), 2);
    SceneManager::Get().LoadScene("Level");
    GameObject* manager = GameObject::Find("GameManager");
    ASSERT_TRUE(manager);
    // In a scene a path starts with a root's name, and it may reach a root listed after the one
    // that refers to it.
    EXPECT_EQ(manager->GetComponent<Linker>()->target.get(), &*GameObject::Find("Street/Start"));
    GameObject* car = GameObject::Find("Car");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->transform().position(), glm::vec3(0, 0, 10));
    EXPECT_EQ(car->transform().Find("Wheel")->gameObject().GetComponent<Probe>()->awakeCalls, 1);
}

TEST_F(Templates, ASceneFileSetsItsOwnLighting) {
    Write("ProjectSettings/Scenes.json", R"({"scenes": ["Home", "Bad"]})");
    // The ground colour has four numbers and the others three; both lengths must load.
    Write("Scenes/Home.scene.json", R"({"lighting": {"ambientSkyColor": [0.6, 0.6, 0.7],
        "ambientEquatorColor": [0.5, 0.5, 0.5], "ambientGroundColor": [0.2, 0.2, 0.2, 1], "fog": false}, "roots": []})");
    Write("Scenes/Bad.scene.json", R"({"lighting": {"ambient": [1, 1, 1]}, "roots": []})");
    ASSERT_EQ(RegisterSceneFiles(), 2);
    RenderSettings::fog = true;  // as the scene before left it
    SceneManager::Get().LoadScene("Home");
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::ambientSkyColor.b, 0.7f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientEquatorColor.g, 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientGroundColor.r, 0.2f);
    try {
        SceneManager::Get().LoadScene("Bad");
        ADD_FAILURE() << "an unknown lighting setting loads";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("no lighting setting \"ambient\""), std::string::npos) << e.what();
    }
    // The settings are static and would carry over into later tests. A failed `EXPECT` above still
    // reaches this line.
    RenderSettings::Reset();
}

} // namespace
} // namespace engine
