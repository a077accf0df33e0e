/*
 * Exercises the scene's object model: composed transforms, activation, hook order, templates,
 * destruction, component search, routines and frame time. Tests build a small tree in a local
 * Scene, change activation, parents or components, and compare the result with values worked out
 * by hand. Where order matters, Journal components append "tag.hook" lines to one vector, so a
 * single comparison covers several objects. Awake and OnEnable are logged as soon as a component's
 * object is live, while Start, Update and LateUpdate need a Scene::Step. Logs are therefore
 * cleared between phases to isolate the hooks of one action or frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {
namespace {

// Records every hook into a shared journal so tests can check order across objects.
struct Journal : Component {
    // The log is borrowed, not owned, and a null one makes the hooks silent. Both values are set
    // in the constructor because Awake may already write to the log before AddComponent returns.
    Journal(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    std::vector<std::string>* out;
    std::string tag;
    void Note(const char* hook) {
        if (out) out->push_back(tag + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

Journal* AddJournal(GameObject* o, std::vector<std::string>& out, std::string tag) {
    // Constructor arguments, since a live object wakes a component inside AddComponent.
    return o->AddComponent<Journal>(&out, std::move(tag));
}

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The parents carry a quarter turn and an uneven scale, so applying scale, rotation and
// translation in the wrong order would give different numbers.
TEST(Transform, ComposesThroughRotatedAndScaledParents) {
    Scene scene;
    GameObject* a = scene.CreateObject("a");
    a->transform().localPosition = {1, 2, 0};
    a->transform().localRotation = 90;
    a->transform().localScale = {2, 3, 1};
    GameObject* b = scene.CreateObject("b", a);
    b->transform().localPosition = {1, 1, -1};
    b->transform().localRotation = -45;
    GameObject* c = scene.CreateObject("c", b);
    c->transform().localPosition = {0, 1, 0};

    // b: scale (1,1)->(2,3), rotate 90 (x,y)->(-y,x): (-3, 2), then +(1,2).
    ExpectNear(b->transform().position(), {-2, 4, -1});
    // Rotations add up along the parents, 90 + (-45) = 45, and the uneven scale of a does not
    // enter.
    EXPECT_FLOAT_EQ(b->transform().rotation(), 45);
    // c's offset (0,1) turns by -45 inside b, giving (0.7071, 0.7071) in a's frame, then a's
    // scale and rotation: (2*0.7071, 3*0.7071) -> (-2.1213, 1.4142).
    ExpectNear(c->transform().position(), {-2 - 2.12132f, 4 + 1.41421f, -1});

    // Setting a scene position has to undo both parents' translation, rotation and scale to find
    // the local one; reading it back checks that the two directions agree.
    c->transform().SetPosition({5, -7, 3});
    ExpectNear(c->transform().position(), {5, -7, 3});
    // With b at 45 in the scene, the stored local rotation has to become 10 - 45 = -35.
    c->transform().SetRotation(10);
    EXPECT_NEAR(c->transform().rotation(), 10, 1e-4);

    // Re-parenting keeps the scene position unless asked otherwise.
    c->SetParent(nullptr);
    ExpectNear(c->transform().position(), {5, -7, 3});
    // Without a parent, local and scene rotation are the same, so the local value changes from -35
    // to 10 to keep the object's direction.
    EXPECT_NEAR(c->transform().localRotation, 10, 1e-4);
    // Passing false keeps the local values instead, so the same numbers are now read in a's frame
    // and the object moves in the scene.
    c->SetParent(a, false);
    ExpectNear(c->transform().localPosition, {5, -7, 3});
}

TEST(SceneObjects, HookOrderAndActivationThroughTheHierarchy) {
    std::vector<std::string> log;  // outlives the scene, whose tear-down still writes to it
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent);
    // The parent goes inactive before the component is added, so the child is active itself but
    // not live.
    parent->SetActive(false);
    AddJournal(child, log, "c");
    EXPECT_TRUE(log.empty()) << "an object under an inactive parent does not wake";

    // Going live delivers the postponed Awake and then OnEnable. Start is still missing because it
    // waits for a frame.
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();

    // Two frames show that Start runs once, ahead of the first Update, and that it is not repeated
    // in the second.
    scene.Step(0.01f);
    scene.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate", "c.Update",
                                             "c.LateUpdate"}));
    log.clear();

    parent->SetActive(false);
    scene.Step(0.01f);
    // Clearing the child's own flag now is silent, but it matters on the next line: the parent's
    // return must not revive the child.
    child->SetActive(false);  // already not live: no second OnDisable
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
    // Only OnEnable comes back, since Awake belongs to the first activation alone.
    child->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

// Whether an object (and a component) is live is kept with it rather than found by walking
// up: after every change of activation, enabling or parent, each must read what the walk says.
TEST(SceneObjects, LiveFollowsEveryActivationAndParentChange) {
    Scene scene;
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", a);
    GameObject* c = scene.CreateObject("c", b);
    GameObject* d = scene.CreateObject("d");
    GameObject* e = scene.CreateObject("e", d);
    // Components are added in this order, so parts[1] belongs to b and parts[2] to c. Later
    // additions go to the end and leave those indices valid.
    const std::vector<GameObject*> all{a, b, c, d, e};
    std::vector<Component*> parts;
    for (GameObject* o : all) parts.push_back(o->AddComponent<Component>());
    // The reference answer: an object is live when it and all its ancestors have their own active
    // flag set. Running off the top of the tree counts as live.
    auto walk = [](const GameObject* o) {
        for (; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // The steps build on each other: each starts from the tree the previous one left, so moving or
    // removing one changes what the later ones test.
    const std::vector<Step> steps{
        {"a off: b and c go with it", [&] { a->SetActive(false); }},
        {"c off under an inactive parent", [&] { c->SetActive(false); }},
        {"a on again: c stays off", [&] { a->SetActive(true); }},
        {"c on", [&] { c->SetActive(true); }},
        {"d off", [&] { d->SetActive(false); }},
        {"b (with c) moved under inactive d", [&] { b->SetParent(d); }},
        {"a made under inactive e", [&] { a->SetParent(e); }},
        {"a new child of inactive d", [&] { scene.CreateObject("f", d); }},
        {"d on: the whole tree comes alive", [&] { d->SetActive(true); }},
        {"b back to the top level, then off",
         [&] {
             // Leaving inactive d makes b and c live for a moment, then switching b off takes c
             // down with it.
             b->SetParent(nullptr);
             b->SetActive(false);
         }},
        {"c moved from inactive b under live a", [&] { c->SetParent(a); }},
        {"c's component off", [&] { parts[2]->SetEnabled(false); }},
        {"b's component off, then b on",
         [&] {
             // Two conditions change in opposite directions: b becomes live again, but its
             // component has to stay off because of its own flag.
             parts[1]->SetEnabled(false);
             b->SetActive(true);
         }},
        {"c off, its component on",
         [&] {
             // The reverse case: the component's flag is set while its object is inactive, so it
             // may not count as live until c is switched on.
             c->SetActive(false);
             parts[2]->SetEnabled(true);
         }},
        {"a component added to inactive c", [&] { parts.push_back(c->AddComponent<Component>()); }},
        {"c on", [&] { c->SetActive(true); }},
    };
    for (const Step& step : steps) {
        step.run();
        for (GameObject* o : all)
            EXPECT_EQ(o->activeInHierarchy(), walk(o)) << step.what << ": " << o->name();
        // A component needs its own enabled flag as well as a live object, so the reference
        // combines the two.
        for (Component* p : parts)
            EXPECT_EQ(p->isActiveAndEnabled(), p->enabled() && walk(p->gameObject()))
                << step.what << ": " << p->gameObject()->name() << "'s component";
        // The object "f" is created inside a step and is not in the list above, so it is reached
        // through d's children.
        for (const auto& f : d->children())
            EXPECT_EQ(f->activeInHierarchy(), walk(f.get())) << step.what << ": " << f->name();
    }
}

TEST(SceneObjects, TemplatesWakeOnlyOnceBuilt) {
    std::vector<std::string> log;  // outlives the scene, whose tear-down still writes to it
    Scene scene;
    // Awake writes through a pointer that starts null, so waking inside AddComponent, before the
    // builder has filled the fields in, would dereference null.
    struct Seen : Component {
        int* valueAtAwake = nullptr;
        int value = 0;
        void Awake() override { *valueAtAwake = value; }
    };
    // Neither the default 0 nor the authored 42, so a remaining -1 means that Awake never ran.
    int atAwake = -1;
    Template t{"thing", [&](GameObject& o) {
                   auto* s = o.AddComponent<Seen>();
                   s->valueAtAwake = &atAwake;
                   s->value = 42;  // authored value, set before Awake
                   // The builder makes a child as well, which checks that waking is held back for
                   // the whole new tree and not just for its root.
                   GameObject* part = o.scene().CreateObject("part", &o);
                   AddJournal(part, log, "part");
                   EXPECT_TRUE(log.empty());
               }};
    GameObject* root = scene.CreateObject("root");
    // The builder runs inside this call, and both Awake hooks have run by the time it returns.
    GameObject* made = Instantiate(t, {3, 4, 0}, root);
    EXPECT_EQ(atAwake, 42);
    EXPECT_EQ(made->name(), "thing");
    EXPECT_EQ(made->parent(), root);
    EXPECT_EQ(made->transform().position(), Vec3(3, 4, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"part.Awake", "part.OnEnable"}));
}

TEST(SceneObjects, DestructionIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> log;  // outlives the scene, whose tear-down still writes to it
    Scene scene;
    // Notes whether its victim is still alive right after Destroy, then drops the pointer so that
    // later frames neither destroy it twice nor touch a dead object.
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool victimAliveAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim);
            victimAliveAfterDestroy = victim->IsAlive();
            victim = nullptr;
        }
    };
    // Created first, so its Update runs before the victim's. The victim's own Update in the log
    // therefore comes after the Destroy call.
    auto* killer = scene.CreateObject("killer")->AddComponent<Killer>();
    GameObject* victim = scene.CreateObject("victim");
    GameObject* victimChild = scene.CreateObject("victimChild", victim);
    AddJournal(victim, log, "v");
    AddJournal(victimChild, log, "vc");
    // Refs turn false when their target goes, unlike the raw pointers, which must not be followed
    // after the second step.
    Ref<GameObject> victimRef(victim);
    Ref<Journal> childJournal(victimChild->GetComponent<Journal>());
    scene.Step(0.01f);  // everyone starts; the killer destroys in the same frame's update pass
    // The victim is set only after the first frame, so Start is out of the way and the log holds
    // just the frame of the destruction.
    killer->victim = victim;
    log.clear();
    scene.Step(0.01f);

    EXPECT_TRUE(killer->victimAliveAfterDestroy) << "alive until the end of the frame";
    // The victim still updated in the frame it was destroyed, then went after the routines.
    EXPECT_EQ(log, (std::vector<std::string>{"v.Update", "vc.Update", "v.LateUpdate",
                                             "vc.LateUpdate", "v.OnDisable", "vc.OnDisable",
                                             "v.OnDestroy", "vc.OnDestroy"}));
    // Both OnDisable calls precede the first OnDestroy, with the parent ahead of the child in each
    // pass. The child's component goes along although only the parent was destroyed.
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childJournal);
    EXPECT_EQ(scene.Find("victim"), nullptr);
    scene.Step(0.01f);  // nothing of the victim runs again
    EXPECT_EQ(log.size(), 8u);
}

TEST(SceneObjects, FindsComponentsBelowInChildOrder) {
    Scene scene;
    struct Tag : Component {
        int id = 0;
    };
    GameObject* root = scene.CreateObject("root");
    GameObject* first = scene.CreateObject("first", root);
    GameObject* second = scene.CreateObject("second", root);
    GameObject* deep = scene.CreateObject("deep", first);
    // Tags are added in the order deep, second, first, so the expected 3, 1, 2 cannot come from
    // creation order. It is a depth-first walk: first, its child deep, then second.
    deep->AddComponent<Tag>()->id = 1;
    second->AddComponent<Tag>()->id = 2;
    first->AddComponent<Tag>()->id = 3;

    std::vector<int> ids;
    for (Tag* t : root->GetComponentsInChildren<Tag>()) ids.push_back(t->id);
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));

    // This hides both first and deep, leaving second as the only match unless inactive objects are
    // asked for.
    first->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Tag>()->id, 2);
    EXPECT_EQ(root->GetComponentsInChildren<Tag>(true).size(), 3u);
    // The search upwards begins at the object itself, so deep's own tag wins over the one on
    // first, even though deep is not live.
    EXPECT_EQ(deep->GetComponentInParent<Tag>()->id, 1);
    EXPECT_EQ(scene.Find("root/second"), second);
    EXPECT_EQ(scene.Find("root/nope"), nullptr);
}

TEST(SceneObjects, ComponentsAddedDuringUpdateStartNextFrame) {
    std::vector<std::string> log;  // outlives the scene, whose tear-down still writes to it
    Scene scene;
    // Adds a journal from inside the update pass. The flag is set before spawning and limits it to
    // one, otherwise each frame would add another.
    struct Spawner : Component {
        std::vector<std::string>* out = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            AddJournal(scene().CreateObject("spawned"), *out, "s");
        }
    };
    scene.CreateObject("spawner")->AddComponent<Spawner>()->out = &log;
    scene.Step(0.01f);
    // Waking is immediate even in the middle of a pass, but the newcomer joins neither the Start
    // nor the Update and LateUpdate of the running frame.
    EXPECT_EQ(log, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
    scene.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update",
                                             "s.LateUpdate"}));
}

// The tag is the index plus one, so o[1] carries "2" and o[2] carries "3".
TEST(SceneObjects, HooksKeepCreationOrderAcrossGoneAndLateStartingComponents) {
    std::vector<std::string> log;  // outlives the scene, whose tear-down still writes to it
    Scene scene;
    std::vector<GameObject*> o;
    for (int i = 1; i <= 4; ++i) o.push_back(scene.CreateObject("o" + std::to_string(i)));
    o[1]->SetActive(false);  // o2 waits
    for (int i = 0; i < 4; ++i)
        AddJournal(o[static_cast<std::size_t>(i)], log, std::to_string(i + 1));
    scene.Step(0.01f);
    log.clear();
    // Removal here is at once, not at the end of a frame, so o[2] dangles from now on.
    scene.DestroyImmediate(o[2]);  // 3 goes between frames
    o[1]->SetActive(true);         // 2 starts late
    AddJournal(o[0], log, "5");    // a newer one on the first object
    log.clear();
    scene.Step(0.01f);
    // Both late Starts come before any Update. After that, 2 returns to its place between 1 and 4
    // by creation, while 5 is last although it sits on the first object.
    EXPECT_EQ(log, (std::vector<std::string>{"2.Start", "5.Start", "1.Update", "2.Update",
                                             "4.Update", "5.Update", "1.LateUpdate", "2.LateUpdate",
                                             "4.LateUpdate", "5.LateUpdate"}));
}

TEST(SceneObjects, DisabledComponentSkipsUpdatesButKeepsRoutines) {
    Scene scene;
    struct Counter : Component {
        int updates = 0, ticks = 0;
        void Update() override { ++updates; }
        // Endless by design: each resumption counts one tick and then waits for the next frame.
        Routine Tick() {
            for (;;) {
                ++ticks;
                co_await NextFrame();
            }
        }
    };
    auto* c = scene.CreateObject("c")->AddComponent<Counter>();
    c->StartRoutine(c->Tick());
    scene.Step(0.01f);
    c->SetEnabled(false);
    scene.Step(0.01f);
    scene.Step(0.01f);
    EXPECT_EQ(c->updates, 1);
    // StartRoutine runs to the first wait at once, which gives 1, and the three frames add one
    // each. Only the first frame ran Update.
    EXPECT_EQ(c->ticks, 4) << "disabling a component, unlike deactivating, leaves its routines";
}

TEST(TimeTest, FixedFrameTimeAndStallCap) {
    Scene scene;
    Time::SetFixedFrameTime(false);
    // A three-second stall is cut down to the cap, so game time does not jump by the full length.
    scene.Step(3.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaxFrameTime);
    Time::SetFixedFrameTime(true, 0.02f);
    Time::SetTimeScale(0.5f);
    // With a fixed frame time the passed second is ignored: the frame takes 0.02 unscaled and 0.02
    // * 0.5 = 0.01 scaled.
    scene.Step(1.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    // The total is the capped first frame plus the scaled second one, 0.25 + 0.01.
    EXPECT_NEAR(Time::time(), 0.26, 1e-6);
    EXPECT_EQ(Time::frameCount(), 2);
    // Time's settings are static and outlive the scene, so they are put back for the tests that
    // follow.
    Time::SetFixedFrameTime(false);
    Time::SetTimeScale(1.f);
}

}  // namespace
}  // namespace pk
