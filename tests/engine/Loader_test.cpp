/*
 * Feeds small JSON scenes and templates to the content loader and checks both the objects it
 * builds and the "content error:" lines it logs. The fixture supplies a world and a fresh content
 * folder, and most tests pair a lookup in the world with a count of those lines, so that one bad
 * item must cost one line and nothing else. The log, the content root and the template cache are
 * reached through free functions, not through the world, so a new World does not reset them: loops
 * clear the log before each case. AllFields and its bases exercise fields of many kinds, while
 * Recorder stands in where a component needs a reference to another object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "TestComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Reflect.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/UniqueTempDir.h"

using namespace eng;
using enginetest::Recorder;

namespace {

struct LoaderTest : ::testing::Test {
  World world;
  std::filesystem::path dir;
  // Lines left by an earlier test would be counted by Errors(), so the log is emptied first.
  void SetUp() override {
    ClearLog();
    SetLogEcho(false);
    dir = testsupport::MakeUniqueTempDir("loader_test");
    // The streams in WriteTemplate create files but not folders, so the folder has to exist before
    // any template is written.
    std::filesystem::create_directories(dir / "Resources" / "Templates");
    SetContentRoot(dir.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
  }
  // The path is relative to Resources and has no extension, as LoadPrefab takes it:
  // "Templates/Enemy" writes Resources/Templates/Enemy.json. The temporary stream closes at the
  // end of its statement, so the text is on disk before the cache is cleared, and the next
  // LoadPrefab has to read the new text.
  void WriteTemplate(const std::string& path, const std::string& text) {
    std::ofstream(dir / "Resources" / (path + ".json")) << text;
    ClearPrefabCache();
  }
  // Copies the matching lines in log order. Searching backwards from position 0 can match only at
  // the very start, so a line that merely mentions a content error further on is not counted.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : LogLines())
      if (l.rfind("content error:", 0) == 0) out.push_back(l);
    return out;
  }
};

}  // namespace

namespace {

// A base before Component, so the Component part of the class below does not sit at its start:
// fields must land in their members wherever the class puts that base.
struct Listener {
  virtual ~Listener() = default;
  // No content sets this. A field written at a wrong offset inside AllFields could land here, and
  // the tests would see something other than 11.
  int heard = 11;
};

// The order must agree with the list of names given to Enum() below. "Dark" is also the start of
// "Darker", so loading "Darker" shows that whole names are compared.
enum class Shade { Light, Dark, Darker };

// A record without Component as a base, used for the items of AllFields::points. An item that
// leaves a field out keeps the default given here.
struct Point {
  ENG_REFLECT(Point);

 public:
  float x = 0;
  int weight = 1;
};

class BaseFields : public Component {
  ENG_REFLECT(BaseFields);

 public:
  float speed = 1;
  std::string title = "none";
};

// The defaults are part of the tests: after a refused value the member must still hold the one
// written here.
class AllFields : public Listener, public BaseFields {
  ENG_REFLECT(AllFields);

 public:
  bool on = false;
  int count = 0;
  double ratio = 0;
  Vec3 place;
  Shade shade = Shade::Light;
  float divisor = 2;
  std::vector<Point> points;
};

ENG_REGISTER_RECORD(Point);
void Point::Reflect(TypeBuilder<Point>& t) { t.Field("x", &Point::x).Field("weight", &Point::weight); }
ENG_REGISTER_COMPONENT(BaseFields);
void BaseFields::Reflect(TypeBuilder<BaseFields>& t) { t.Field("speed", &BaseFields::speed).Field("title", &BaseFields::title); }
ENG_REGISTER_COMPONENT(AllFields);
void AllFields::Reflect(TypeBuilder<AllFields>& t) {
  // Base brings in speed and title, so content names them beside the class's own fields with no
  // nesting. The divisor rule returns the value to store: for -4 with 2 in place it returns 2. The
  // text after it completes the "expected ..." part of the error line.
  t.Base<BaseFields>()
      .Field("on", &AllFields::on)
      .Field("count", &AllFields::count)
      .Field("ratio", &AllFields::ratio)
      .Field("place", &AllFields::place)
      .Enum("shade", &AllFields::shade, {"Light", "Dark", "Darker"})
      .Field("divisor", &AllFields::divisor, +[](float given, float current) { return given > 0 ? given : current; },
             "a number above 0")
      .Field("points", &AllFields::points);
}

}  // namespace

TEST_F(LoaderTest, FieldsOfEveryKindLandInTheirMembers) {
  LoadSceneText(world, R"({"name": "O", "components": [{"type": "AllFields", "speed": 3.5, "title": "t",
    "on": true, "count": 7, "ratio": 0.1, "place": [1, 2, 3], "shade": "Darker", "divisor": -4,
    "points": [{"x": 1.5, "weight": 3}, {"x": -2}]}]})", "scene.json");
  auto* f = world.Find("O")->GetComponent<AllFields>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->speed, 3.5f);
  EXPECT_EQ(f->title, "t");
  EXPECT_TRUE(f->on);
  EXPECT_EQ(f->count, 7);
  // Compared as a double: a value that had passed through float would come back as about
  // 0.100000001 and fail.
  EXPECT_EQ(f->ratio, 0.1);
  EXPECT_EQ(f->place.z, 3.0f);
  EXPECT_EQ(f->shade, Shade::Darker);
  EXPECT_EQ(f->divisor, 2.0f) << "a value the rule refuses keeps the sound one";
  ASSERT_EQ(f->points.size(), 2u);
  EXPECT_EQ(f->points[0].x, 1.5f);
  EXPECT_EQ(f->points[0].weight, 3);
  EXPECT_EQ(f->points[1].x, -2.0f);
  // The second item gives only x, so its weight stays at the default of 1.
  EXPECT_EQ(f->points[1].weight, 1);
  EXPECT_EQ(f->heard, 11) << "the other base's members are untouched";
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("AllFields.divisor: expected a number above 0, got -4; 2 is used"), std::string::npos)
      << errors[0];

  // Each field text is put into an otherwise valid AllFields component, and expected is a part of
  // the one line it must cause. The weight case also shows that an error inside a list names the
  // item's index.
  const struct {
    const char* field;
    const char* expected;
  } bad[] = {
      {R"("shade": "Pink")", "AllFields.shade: "},
      {R"("count": 1.5)", "AllFields.count: expected an integer"},
      {R"("points": [{"weight": "heavy"}])", "AllFields.points: item 0: weight: expected"},
      {R"("speed": "fast")", "AllFields.speed: expected a number"},
  };
  for (const auto& b : bad) {
    ClearLog();
    World w;
    LoadSceneText(w, std::string(R"({"name": "O", "components": [{"type": "AllFields", )") + b.field + "}]}",
                  "scene.json");
    const auto lines = Errors();
    ASSERT_EQ(lines.size(), 1u) << b.field;
    EXPECT_NE(lines[0].find(b.expected), std::string::npos) << lines[0];
    // The component is still made when one of its fields is refused, and the members checked here
    // keep their defaults.
    const auto* g = w.Find("O")->GetComponent<AllFields>();
    EXPECT_TRUE(g->shade == Shade::Light && g->count == 0 && g->speed == 1.0f && g->heard == 11) << b.field;
  }
}

TEST_F(LoaderTest, BuildsObjectsFieldsAndReferences) {
  int made = LoadSceneText(world, R"({"objects": [
    {"name": "A", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Recorder", "label": "hello", "peer": "Kid/Grand"}],
     "children": [{"name": "Kid", "active": false, "children": [{"name": "Grand"}]}]},
    {"name": "B", "components": [{"type": "Recorder", "peer": "/A/Kid"}]}
  ]})", "scene.json");
  // Only top-level objects are counted: A and B give 2, although Kid and Grand are made as well.
  EXPECT_EQ(made, 2);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  GameObject* a = world.Find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "Player");
  EXPECT_NEAR(a->transform().position().y, 2, 1e-6);
  auto* r = a->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->label, "hello");
  // A plain path starts at the object holding the component, while a leading slash, as in B's
  // "/A/Kid", starts at the top of the scene. A's components stand before its children in the
  // text, yet the reference must find Grand.
  EXPECT_EQ(r->peer, world.Find("A/Kid/Grand"));
  EXPECT_FALSE(world.Find("A/Kid")->activeInHierarchy());
  EXPECT_EQ(world.Find("B")->GetComponent<Recorder>()->peer, world.Find("A/Kid"));
}

TEST_F(LoaderTest, EachBadItemGivesOneErrorLineAndTheLoadGoesOn) {
  struct Case {
    const char* components;
    const char* expected;  // part of the one error line
  };
  const Case cases[] = {
      {R"([{"type": "NoSuchType"}])", "scene.json: Root: NoSuchType: unknown component type"},
      {R"([{"type": "Recorder", "nosuch": 1}])", "Root: Recorder.nosuch: unknown field"},
      {R"([{"type": "Recorder", "label": 12}])", "Root: Recorder.label: expected a string"},
      {R"([{"type": "Recorder", "peer": "Missing/Path"}])", "no object at \"Missing/Path\""},
      {R"([{"label": "x"}])", "a component without a \"type\""},
  };
  for (const Case& c : cases) {
    ClearLog();
    // A new world for each case, so that Root/Fine can only come from this load.
    World w;
    std::string text = std::string(R"({"name": "Root", "components": )") + c.components +
                       R"(, "children": [{"name": "Fine", "components": [{"type": "Recorder"}]}]})";
    LoadSceneText(w, text, "scene.json");
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << c.components;
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    EXPECT_NE(w.Find("Root/Fine"), nullptr) << "the rest of the load is made";
    EXPECT_NE(w.Find("Root/Fine")->GetComponent<Recorder>(), nullptr);
  }
}

TEST_F(LoaderTest, BrokenFilesAreReportedNotFatal) {
  // -1 marks a text that could not be loaded at all, as opposed to a count of objects made.
  EXPECT_EQ(LoadSceneText(world, "{ not json", "bad.json"), -1);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(LoadSceneFile(world, (dir / "missing.json").string()), -1);
  EXPECT_FALSE(LoadPrefab("Templates/Nothing"));
  EXPECT_FALSE(LoadPrefab("../../etc/passwd")) << "paths stay inside the resources folder";
  // This file exists but its array is never closed, so it fails in parsing, unlike
  // Templates/Nothing, which is absent.
  WriteTemplate("Templates/Broken", "[1, 2");
  EXPECT_FALSE(LoadPrefab("Templates/Broken"));
}

// Content is read only from regular files of a sane size: a FIFO must not hold the start, a
// link to an endless device or a huge file must not fill the memory. Each is refused at once,
// and a scene file says why in its one line.
TEST_F(LoaderTest, OnlyRegularFilesOfASaneSizeAreRead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // Creates the odd entry at the given path. The lambdas capture nothing, so they convert to
    // this pointer; a failed ASSERT inside one leaves only the lambda, not the test.
    void (*make)(const fs::path& file);
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "not a regular file"},
      {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
      // Sparse: a file this large takes no room on the disk.
      {"over 64 MiB", [](const fs::path& f) {
         std::ofstream(f) << "{}";
         // 64u << 20 is 67108864 bytes, so one more is the smallest size over the limit.
         // resize_file needs an existing file, hence the write before it.
         fs::resize_file(f, (64u << 20) + 1);
       }, "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer difference is the case's index, giving Odd0 to Odd3. It works only because c is
    // a reference into the array; a copy would have an unrelated address.
    const std::string name = "Odd" + std::to_string(&c - cases);
    const fs::path file = dir / "Resources" / "Templates" / (name + ".json");
    c.make(file);
    ClearPrefabCache();
    EXPECT_FALSE(LoadPrefab("Templates/" + name));
    // Drops whatever the LoadPrefab call logged, so the single line counted below belongs to
    // LoadSceneFile.
    ClearLog();
    EXPECT_EQ(LoadSceneFile(world, file.string()), -1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(c.reason), std::string::npos) << Errors()[0];
  }
}

TEST_F(LoaderTest, TemplatesAreCopiedWithTheirPlacementOrAGivenOne) {
  WriteTemplate("Templates/Enemy",
                R"({"name": "Enemy", "position": [0, 1, 0], "components": [{"type": "Recorder", "peer": "Body"}],
                    "children": [{"name": "Body"}]})");
  Prefab p = LoadPrefab("Templates/Enemy");
  ASSERT_TRUE(p);
  GameObject* parent = world.CreateObject("Level");
  parent->transform().SetPosition({10, 0, 0});
  // Without a given placement the template's own position counts relative to the parent: (10, 0,
  // 0) plus (0, 1, 0) gives (10, 1, 0).
  GameObject* a = Instantiate(p, &parent->transform());
  EXPECT_NEAR(a->transform().position().x, 10, 1e-6);
  EXPECT_NEAR(a->transform().position().y, 1, 1e-6);
  // A given placement replaces the template's, so z is 5 and nothing of (0, 1, 0) is added.
  GameObject* b = Instantiate(p, nullptr, {5, 5, 5}, Quat::Identity());
  EXPECT_NEAR(b->transform().position().z, 5, 1e-6);
  EXPECT_NE(a, b);
  // Each copy must point at its own Body, not at that of the other copy.
  EXPECT_EQ(a->GetComponent<Recorder>()->peer, &a->transform().Find("Body")->gameObject());
  EXPECT_EQ(b->GetComponent<Recorder>()->peer, &b->transform().Find("Body")->gameObject());
  // A template placed inside another file.
  LoadSceneText(world, R"({"name": "Holder", "children": [{"template": "Templates/Enemy", "name": "E1", "position": [0, 0, 7]}]})",
                "scene.json");
  // The name and position beside "template" override those of the template's root, while its
  // children come along unchanged.
  GameObject* e1 = world.Find("Holder/E1");
  ASSERT_NE(e1, nullptr);
  EXPECT_NEAR(e1->transform().position().z, 7, 1e-6);
  EXPECT_NE(world.Find("Holder/E1/Body"), nullptr);
}

TEST_F(LoaderTest, ATemplateThatIncludesItselfIsOneErrorAndTheRestLoads) {
  WriteTemplate("Templates/Loop", R"({"name": "Loop", "children": [{"name": "Kept"}, {"template": "Templates/Loop"}]})");
  WriteTemplate("Templates/Ping", R"({"name": "Ping", "children": [{"template": "Templates/Pong"}]})");
  WriteTemplate("Templates/Pong", R"({"name": "Pong", "children": [{"template": "Templates/Ping"}]})");
  WriteTemplate("Templates/Leaf", R"({"name": "Leaf"})");
  struct Case {
    const char* scene;
    const char* kept;      // an object the load still makes
    const char* cut;       // the object left out
    const char* template_;  // the template the error names
  };
  // Loop includes itself directly, Ping by way of Pong. In the second case Ping opens Pong, and
  // Pong asks for Ping while that is still being built, so the third level is cut and the error
  // names Templates/Ping.
  const Case cases[] = {
      {R"({"template": "Templates/Loop"})", "Loop/Kept", "Loop/Loop", "Templates/Loop"},
      {R"({"template": "Templates/Ping"})", "Ping/Pong", "Ping/Pong/Ping", "Templates/Ping"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    World w;
    ClearLog();
    // The cut happens below the top-level object, which is still made and counted.
    EXPECT_EQ(LoadSceneText(w, c.scene, "scene.json"), 1);
    EXPECT_NE(w.Find(c.kept), nullptr);
    EXPECT_EQ(w.Find(c.cut), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(std::string("\"") + c.template_ + "\" includes itself"), std::string::npos) << Errors()[0];
  }
  // The same template twice side by side is no loop.
  ClearLog();
  World w;
  // A guard that merely remembered every template already used would refuse B here; only a
  // template nested within itself may be cut.
  LoadSceneText(w, R"({"name": "Two", "children": [{"template": "Templates/Leaf", "name": "A"},
                                                   {"template": "Templates/Leaf", "name": "B"}]})", "scene.json");
  EXPECT_NE(w.Find("Two/A"), nullptr);
  EXPECT_NE(w.Find("Two/B"), nullptr);
  EXPECT_TRUE(Errors().empty());
}
