// Objects, activation, transforms, destruction, scenes, prefabs and the singleton rules.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/prefab.h"
#include "engine/core/singleton.h"

namespace Quillmoor::testing {
namespace {

using ObjectTest = CoreTest;

// Add runs Awake over the whole tree, parent before child, and only then OnEnable over it, so an
// OnEnable can rely on each component of the added object having had its Awake. Start is held back
// until the first frame.
TEST_F(ObjectTest, AwakeBeforeEnableAndStartBeforeFirstUpdate) {
  auto obj = GameObject::Create("o");
  obj->AddComponent<Recorder>("a");
  obj->AddChild("child").AddComponent<Recorder>("b");
  EXPECT_TRUE(Log().empty()) << "an object under construction is inert";
  scene().Add(std::move(obj));
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
  Log().clear();
  // The first frame yields Start, Update and LateUpdate, the second only Update and LateUpdate.
  // Each phase passes over both components before the next phase begins, hence a.Update, b.Update,
  // a.LateUpdate rather than all of a and then all of b.
  Frames(2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                             "b.LateUpdate", "a.Update", "b.Update", "a.LateUpdate",
                                             "b.LateUpdate"}));
}

TEST_F(ObjectTest, ActivationFollowsTheHierarchy) {
  auto& parent = scene().CreateObject("p");
  auto& child = parent.AddChild("c");
  child.AddComponent<Recorder>("c");
  // Drops the Awake and OnEnable that were logged as soon as the component joined an active
  // object.
  Log().clear();

  parent.SetActive(false);
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(Log(), (std::vector<std::string>{"c.OnDisable"}));

  child.SetActive(false);  // own flag off while the parent is off: no second OnDisable
  parent.SetActive(true);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(Log().size(), 1u);

  // Both flags are on only now, so this is the call that brings the OnEnable; turning the parent
  // on while the child's own flag was off logged nothing.
  child.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  EXPECT_EQ(Log().back(), "c.OnEnable");

  // One active frame uses up Start and shows the hooks running, so the silence after the next
  // SetActive(false) comes from the deactivation alone.
  Frames(1);
  Log().clear();
  parent.SetActive(false);
  Frames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"c.OnDisable"})) << "inactive objects get no Update";
}

// Awake does not depend on activity: it runs on an inactive object as the component is added.
// OnEnable follows inside SetActive(true), and Start waits for the next frame, just ahead of the
// first Update.
TEST_F(ObjectTest, StartWaitsUntilTheComponentIsFirstActive) {
  auto& obj = scene().CreateObject("o");
  obj.SetActive(false);
  obj.AddComponent<Recorder>("x");
  Frames(2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"x.Awake"}));
  obj.SetActive(true);
  Frames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(ObjectTest, EulerAnglesRoundTripInZxyOrder) {
  auto& t = scene().CreateObject("o").transform();
  const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {45, 270, 0}, {300, 15, 190}, {0, 359, 1}, {89, 0, 0}};
  for (const glm::vec3& e : cases) {
    t.SetLocalEulerAngles(e);
    const glm::vec3 back = t.localEulerAngles();
    // Rotations are compared instead of angles, since different angle triples can describe the
    // same turn. The absolute value is needed because q and -q are the same rotation, with a dot
    // product of -1.
    const glm::quat q1 = Transform::EulerToQuat(e), q2 = Transform::EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // The order matters: Z first, then X, then Y.
  t.SetLocalEulerAngles({90, 90, 0});
  // X by 90 takes +Z to -Y, and the turn about Y leaves that alone, so y is -1. With Y first, +Z
  // would go to +X, which X does not move, and y would be 0.
  const glm::vec3 fwd = t.TransformDirection({0, 0, 1});
  EXPECT_NEAR(fwd.y, -1.0f, 1e-5f);
  t.SetLocalEulerAngles({0, 90, 90});
  // Z by 90 takes +Y to -X, then Y by 90 takes -X to +Z. In the opposite order the result would
  // stay at -X with z at 0.
  const glm::vec3 up = t.TransformDirection({0, 1, 0});
  EXPECT_NEAR(up.z, 1.0f, 1e-5f);
  EXPECT_NEAR(t.localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(t.localEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(ObjectTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
  auto& parent = scene().CreateObject("p");
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = scene().CreateObject("c");
  child.transform().SetPosition({5, 0, 0});
  child.transform().SetEulerAngles({0, 45, 0});

  // Passing true keeps the world pose, so the local values must be recomputed: under a parent
  // scaled by 2, a world scale of 1 means a local scale of 0.5.
  child.transform().SetParent(&parent.transform(), true);
  EXPECT_EQ(child.parent(), &parent);
  const glm::vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 5, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-4f);
  EXPECT_NEAR(child.transform().eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(child.transform().lossyScale().x, 1.0f, 1e-5f);

  auto& other = scene().CreateObject("o");
  other.transform().SetLocalPosition({1, 0, 0});
  other.transform().SetParent(&parent.transform(), false);
  EXPECT_NEAR(other.transform().localPosition().x, 1.0f, 1e-6f);
  // Local (1,0,0) is scaled to (2,0,0), turned to (0,0,-2) and moved by (1,2,3), which gives
  // (1,2,1).
  const glm::vec3 w = other.transform().position();  // parent turned 90 about Y, scaled 2
  EXPECT_NEAR(w.x, 1.0f, 1e-4f);
  EXPECT_NEAR(w.y, 2.0f, 1e-4f);
  EXPECT_NEAR(w.z, 1.0f, 1e-4f);

  // Moving the parent moves the child's cached world pose.
  parent.transform().SetPosition({0, 10, 0});
  // The child sat at world y 0 under a parent at y 2, an offset of -2, so a parent at y 10 puts it
  // at 8.
  EXPECT_NEAR(child.transform().position().y, 8.0f, 1e-4f);
}

// The engine walks only components that use a hook; those that do not drop out after their
// first frame, and the rest keep their order of creation through removals and additions.
TEST_F(ObjectTest, PerFrameHooksKeepTheirOrderWhileIdleComponentsDropOut) {
  struct Idle : Component {};
  auto updates = [] {
    std::vector<std::string> out;
    for (const std::string& line : Log()) {
      // The dot in the suffix keeps LateUpdate and FixedUpdate lines out, because their last seven
      // characters start with a letter. What is left after cutting the suffix is the recorder's
      // tag.
      if (line.size() > 7 && line.compare(line.size() - 7, 7, ".Update") == 0) out.push_back(line.substr(0, line.size() - 7));
    }
    Log().clear();
    return out;
  };
  std::vector<GameObject*> recorders;
  for (int i = 0; i < 6; ++i) {
    // Fifty idle components go in before each recorder, so dropping them leaves gaps all through
    // the list, and closing those gaps must not reorder the recorders.
    for (int k = 0; k < 50; ++k) scene().CreateObject("idle").AddComponent<Idle>();
    auto& o = scene().CreateObject("r");
    o.AddComponent<Recorder>("r" + std::to_string(i));
    recorders.push_back(&o);
  }
  Frames(3);
  updates();
  Destroy(recorders[1]);
  recorders[3]->GetComponent<Recorder>()->SetEnabled(false);
  Frames(1);
  scene().CreateObject("late").AddComponent<Recorder>("late");
  // Enabled again, r3 returns to its old place between r2 and r4 instead of joining the end, while
  // the newly created "late" comes last.
  recorders[3]->GetComponent<Recorder>()->SetEnabled(true);
  Frames(2);
  // A destroyed object goes at the end of the frame; a disabled component skips its hooks.
  EXPECT_EQ(updates(), (std::vector<std::string>{"r0", "r1", "r2", "r4", "r5",  //
                                                 "r0", "r2", "r3", "r4", "r5", "late",
                                                 "r0", "r2", "r3", "r4", "r5", "late"}));
}

TEST_F(ObjectTest, DestroyWaitsForTheEndOfTheFrameDestroyImmediateDoesNot) {
  auto& a = scene().CreateObject("a");
  a.AddComponent<Recorder>("a");
  auto& b = scene().CreateObject("b");
  b.AddComponent<Recorder>("b");
  Frames(1);
  Log().clear();
  // Weak handles are used because they turn false once their object is gone, so they can be tested
  // after the destruction, when a and b must no longer be touched.
  Weak<GameObject> wa(&a), wb(&b);

  Destroy(&a);
  EXPECT_TRUE(wa);
  DestroyImmediate(&b);
  EXPECT_FALSE(wb);
  EXPECT_EQ(Log(), (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
  // The pending object still gets its full Update and LateUpdate in this frame before OnDisable
  // and OnDestroy, so code may run on it after Destroy was called.
  Frames(1);
  EXPECT_FALSE(wa);
  EXPECT_EQ(Log(), (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.Update", "a.LateUpdate",
                                             "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(ObjectTest, WeakHandlesOfChildrenAndComponentsDieWithTheParent) {
  auto& p = scene().CreateObject("p");
  auto& c = p.AddChild("c");
  Weak<Recorder> rec(&c.AddComponent<Recorder>("c"));
  Weak<GameObject> child(&c);
  DestroyImmediate(&p);
  EXPECT_FALSE(rec);
  EXPECT_FALSE(child);
}

TEST_F(ObjectTest, ObjectsMarkedToSurviveOutliveSceneLoads) {
  engine.RegisterScene("One", [](Scene& s) { s.CreateObject("local").AddComponent<Recorder>("local"); });
  engine.RegisterScene("Two", [](Scene& s) { s.CreateObject("fresh"); });
  engine.LoadSceneNow("One");
  auto& keeper = SceneManager::ActiveScene().CreateObject("keeper");
  keeper.AddComponent<Recorder>("keeper");
  SceneManager::DontDestroyOnLoad(keeper);
  Weak<GameObject> local(SceneManager::ActiveScene().FindObject("local"));
  Weak<GameObject> kept(&keeper);

  auto op = SceneManager::LoadSceneAsync("Two");
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveScene().name(), "One") << "the swap waits for the end of the frame";
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::ActiveScene().name(), "Two");
  EXPECT_NE(SceneManager::ActiveScene().FindObject("fresh"), nullptr);
  EXPECT_FALSE(local);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->activeInHierarchy());
  // Cleared after the swap, so the check covers one ordinary frame in the new scene: the kept
  // component goes on updating and does not get a second Start.
  Log().clear();
  Frames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"keeper.Update", "keeper.LateUpdate"}));
}

class Height : public Component {
 public:
  float height = 0.0f;
  // Stays -1 until Awake has run, which tells "never awoken" apart from a height of 0.
  int awakeSawHeight = -1;

 protected:
  void Awake() override { awakeSawHeight = static_cast<int>(height); }
};

TEST_F(ObjectTest, PrefabTemplateIsInertAndCopiesAreComplete) {
  int builds = 0;
  Prefab ring("Ring", [&](GameObject& root) {
    ++builds;
    root.AddComponent<Height>().height = 3.0f;
    root.AddChild("Part").AddComponent<Recorder>("part");
  });
  EXPECT_EQ(ring.GetComponent<Height>()->height, 3.0f);
  EXPECT_FALSE(ring.Template().activeInHierarchy());
  EXPECT_TRUE(Log().empty());

  auto& parent = scene().CreateObject("pool");
  parent.transform().SetPosition({0, 5, 0});
  GameObject* copy = ring.Instantiate({1, 2, 3}, glm::quat(1, 0, 0, 0), &parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Ring");
  EXPECT_EQ(copy->parent(), &parent);
  EXPECT_EQ(copy->GetComponent<Height>()->awakeSawHeight, 3) << "Awake sees designer values";
  // The position passed to Instantiate is in world space: y stays 2 although the parent is at 5,
  // where a local position would have given 7.
  EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-5f);
  EXPECT_NE(copy->FindChild("Part"), nullptr);
  // The builder ran once for the template and once for the copy, so a copy is made by running it
  // again, and whatever it captures must still be alive at each Instantiate.
  EXPECT_EQ(builds, 2);
}

class Newest : public Component {
 public:
  using Slot = Singleton<Newest, SingletonRule::NewestWins>;

 protected:
  void Awake() override { Slot::Claim(this); }
  // Gives the slot up on destruction, so Instance() returns null afterwards and not a pointer to a
  // dead component.
  void OnDestroy() override { Slot::Release(this); }
};

class First : public Component {
 public:
  using Slot = Singleton<First, SingletonRule::FirstWins>;
  bool claimed = false;

 protected:
  void Awake() override { claimed = Slot::Claim(this); }
};

TEST_F(ObjectTest, SingletonRules) {
  auto& a = scene().CreateObject("a");
  a.AddChild("a-child");
  a.AddComponent<Newest>();
  Weak<GameObject> wa(&a);
  auto& b = scene().CreateObject("b");
  auto& nb = b.AddComponent<Newest>();
  EXPECT_FALSE(wa) << "the newer instance destroys the whole object of the older one";
  // The older component's OnDestroy also calls Release, yet the slot ends up holding the newer
  // one: a release by a replaced instance must not empty it.
  EXPECT_EQ(Newest::Slot::Instance(), &nb);
  DestroyImmediate(&b);
  EXPECT_EQ(Newest::Slot::Instance(), nullptr);

  auto& f1 = scene().CreateObject("f1").AddComponent<First>();
  EXPECT_TRUE(f1.claimed);
  // Built outside the scene so that both components wake inside Add, where the refused claim
  // destroys the object. Add then returns null, and the caller has no object left to use.
  auto later = GameObject::Create("f2");
  later->AddComponent<Recorder>("f2");
  later->AddComponent<First>();
  Log().clear();
  EXPECT_EQ(scene().Add(std::move(later)), nullptr) << "a later copy is destroyed at creation";
  EXPECT_EQ(First::Slot::Instance(), &f1);
  Frames(1);
  // Only Update is ruled out, since the recorder was added ahead of First and its Awake may
  // already have been logged before the claim failed.
  for (const auto& line : Log()) EXPECT_EQ(line.find("f2.Update"), std::string::npos);
}

}  // namespace
}  // namespace Quillmoor::testing
