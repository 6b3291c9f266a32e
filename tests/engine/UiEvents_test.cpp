/*
 * Sends pointer events through the input queue and checks which objects hear of them, in what
 * order, and what a button then calls. The fixture builds a canvas with image panels at known
 * pixel places, and probes on them write each event into one shared log that the tests compare as
 * a whole. The last tests load buttons from scene text, click them, and compare the recorded calls
 * and the log lines, including bindings whose target or method can't be used. Each sent event gets
 * a frame of its own, so the order in the log is the order of routing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace eng;

namespace {

// Records every pointer event it gets as "name:kind".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerMoveHandler,
                     public IPointerUpHandler,
                     public IDragHandler,
                     public IPointerClickHandler {
 public:
  // Must be set before the first event, since Note writes through it unchecked; the fixture's
  // Probe does this.
  std::vector<std::string>* log = nullptr;
  bool hideOnDown = false;
  void Note(const char* kind) { log->push_back(gameObject().name() + ":" + kind); }
  void OnPointerDown(const PointerEventData&) override {
    Note("down");
    // Hides the object from inside its own handler, while the press is still being delivered.
    if (hideOnDown) gameObject().SetActive(false);
  }
  void OnPointerMove(const PointerEventData&) override { Note("move"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnDrag(const PointerEventData& e) override {
    Note("drag");
    lastDrag = e;
  }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  // A copy of the last drag event, so a test can look at its positions after the frame is over.
  PointerEventData lastDrag;
};

struct UiEventsTest : ::testing::Test {
  World world;
  Canvas* canvas = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    world.MakeCurrent();
    world.input().SetScreen(1080, 1920);
    canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
  }
  // A hit-taking image covering [x, x + w] x [y, y + h] pixels (the canvas scale is 1).
  GameObject* Panel(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent ? parent : &canvas->transform());
    auto* r = o->AddComponent<RectTransform>();
    // With the pivot at the corner, the position set below is the panel's lower corner in x and y,
    // not its middle.
    r->SetPivot({0, 0});
    r->SetSizeDelta({w, h});
    o->AddComponent<UIImage>();
    // A world position, so a panel inside another is also placed in screen pixels: Child at 120
    // lies 20 pixels into Early at 100.
    r->transform().SetPosition({x, y, 0});
    return o;
  }
  PointerProbe* Probe(GameObject* o) {
    auto* p = o->AddComponent<PointerProbe>();
    p->log = &log;
    return p;
  }
  void Send(PointerEventType type, float x, float y, int id = 0) {
    // Events wait in the queue until the world steps, so the step has to follow before a test
    // looks at the log.
    world.input().QueuePointer({type, {x, y}, id});
    world.Step(1.0f / 60);
  }
  EventSystem& events() { return world.Get<EventSystem>(); }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(UiEventsTest, TopMostElementWins) {
  GameObject* back = Panel("Back", 0, 0, 1080, 1920);
  GameObject* early = Panel("Early", 100, 100, 400, 400);
  GameObject* late = Panel("Late", 300, 300, 400, 400);   // later sibling: drawn over Early
  GameObject* child = Panel("Child", 120, 120, 50, 50, &early->transform());  // over its parent
  GameObject* label = world.CreateObject("Label", &late->transform());
  // Large enough to cover the points tested inside the screen, so a text that took hits would win
  // over the panels.
  label->AddComponent<RectTransform>()->SetSizeDelta({2000, 2000});
  label->AddComponent<UIText>();  // texts take no hits by default

  struct Case {
    Vec2 at;
    GameObject* hit;
  } cases[] = {
      {{50, 50}, back}, {{200, 200}, early}, {{400, 400}, late}, {{130, 130}, child},
      {{2000, 50}, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(events().Raycast(c.at), c.hit) << c.at.x << "," << c.at.y;

  std::vector<GameObject*> all;
  events().RaycastAll({400, 400}, all);
  // The point (400, 400) lies in Late (300 to 700), Early (100 to 500) and Back, and the list runs
  // from the top down.
  EXPECT_EQ(all, (std::vector<GameObject*>{late, early, back}));

  // Hidden elements, elements that opt out and switched-off images take no hits.
  late->SetActive(false);
  EXPECT_EQ(events().Raycast({400, 400}), early);
  early->GetComponent<UIImage>()->raycastTarget = false;
  EXPECT_EQ(events().Raycast({400, 400}), back);
  back->GetComponent<UIImage>()->SetEnabled(false);
  EXPECT_EQ(events().Raycast({400, 400}), nullptr);
}

TEST_F(UiEventsTest, HigherSortingCanvasIsOnTopWhateverItsCreationOrder) {
  GameObject* low = Panel("Hud", 0, 0, 500, 500);
  Canvas* later = world.CreateObject("Popup")->AddComponent<Canvas>();
  GameObject* popup = Panel("PopupPanel", 0, 0, 500, 500, &later->transform());
  EXPECT_EQ(events().Raycast({10, 10}), popup) << "equal orders: the later canvas is on top";
  later->sortingOrder = -1;
  // The sorting order is a plain field, so the event system has to be told to look at the canvases
  // again before the next raycast.
  events().RefreshCanvases();
  EXPECT_EQ(events().Raycast({10, 10}), low);
}

TEST_F(UiEventsTest, PressReleaseAndClickGoToTheElementPressed) {
  GameObject* a = Panel("A", 0, 0, 500, 500);
  GameObject* b = Panel("B", 500, 0, 500, 500);
  Probe(a);
  Probe(b);

  Send(PointerEventType::Down, 100, 100);
  Send(PointerEventType::Up, 110, 100);
  // The release is 10 pixels away but still over A, so it counts as a click, and the up comes
  // before the click.
  EXPECT_EQ(log, (V{"A:down", "A:up", "A:click"}));

  // Released over another element: the press target still gets its up, nobody a click.
  log.clear();
  Send(PointerEventType::Down, 100, 100);
  Send(PointerEventType::Up, 700, 100);
  EXPECT_EQ(log, (V{"A:down", "A:up"}));

  // A release with no press, and presses on nothing, reach no one.
  log.clear();
  Send(PointerEventType::Up, 100, 100);
  // At y = 1500 there is no panel, so this press has no target, and the release over A that
  // follows must not be taken as the end of one.
  Send(PointerEventType::Down, 100, 1500);
  Send(PointerEventType::Up, 100, 100);
  EXPECT_EQ(log, V{});
}

TEST_F(UiEventsTest, MovesGoUnderThePointerAndToThePressTarget) {
  GameObject* a = Panel("A", 0, 0, 500, 500);
  GameObject* b = Panel("B", 500, 0, 500, 500);
  Probe(a);
  Probe(b);
  Send(PointerEventType::Move, 100, 100);  // hovering, no press
  Send(PointerEventType::Down, 100, 100);
  Send(PointerEventType::Move, 700, 100);  // over B, press held on A
  // Over B with A pressed, the element under the pointer hears the move first, then the press
  // target gets the move and the drag. Hovering before the press gives a move but no drag.
  EXPECT_EQ(log, (V{"A:move", "A:down", "B:move", "A:move", "A:drag"}));
}

TEST_F(UiEventsTest, DragStartsAtTheThresholdThenFollowsEveryMove) {
  GameObject* a = Panel("A", 0, 0, 1080, 1920);
  PointerProbe* p = Probe(a);
  Send(PointerEventType::Down, 100, 100);
  // From the press the pointer is sqrt(36 + 49) = 9.2 pixels away; the next move makes it sqrt(36
  // + 64) = 10, which already counts.
  Send(PointerEventType::Move, 106, 107);  // 9.2 px: not yet
  EXPECT_FALSE(events().dragging());
  Send(PointerEventType::Move, 106, 108);  // exactly 10 px
  EXPECT_TRUE(events().dragging());
  Send(PointerEventType::Move, 105, 108);  // back inside the threshold: still a drag
  // When the press target is also the element under the pointer, it gets each move once, not
  // twice.
  EXPECT_EQ(log, (V{"A:down", "A:move", "A:move", "A:drag", "A:move", "A:drag"}));
  EXPECT_EQ(p->lastDrag.pressPosition, (Vec2{100, 100}));
  // The delta is measured from the previous move, 105 - 106 = -1, while the press position stays
  // where the drag began.
  EXPECT_EQ(p->lastDrag.delta, (Vec2{-1, 0}));
  Send(PointerEventType::Up, 105, 108);
  EXPECT_FALSE(events().dragging());
  EXPECT_FALSE(events().pressed());
}

TEST_F(UiEventsTest, HandlersAboveTheHitElementTakeItsEvents) {
  GameObject* button = Panel("Button", 0, 0, 500, 500);
  // The icon covers the pressed point and is the element hit, but has no handler of its own, so
  // the events go to the button above it in the hierarchy.
  Panel("Icon", 10, 10, 100, 100, &button->transform());
  Probe(button);
  Send(PointerEventType::Down, 50, 50);
  Send(PointerEventType::Up, 50, 50);
  EXPECT_EQ(log, (V{"Button:down", "Button:up", "Button:click"}));
}

TEST_F(UiEventsTest, OnlyThePrimaryPointerIsRouted) {
  GameObject* a = Panel("A", 0, 0, 1080, 1920);
  Probe(a);
  Send(PointerEventType::Down, 100, 100);
  Send(PointerEventType::Down, 500, 500, 1);  // a second finger
  Send(PointerEventType::Move, 600, 600, 1);
  Send(PointerEventType::Up, 600, 600, 1);
  EXPECT_EQ(log, (V{"A:down"}));
  // The second finger's release must not end the press the first one still holds.
  EXPECT_TRUE(events().pressed());
}

TEST_F(UiEventsTest, ATargetHiddenOrDestroyedDuringItsPressGetsNothingMore) {
  // A start gate over a play surface: the gate hides itself on the press that opens it.
  GameObject* surface = Panel("Surface", 0, 0, 1080, 1920);
  GameObject* gate = Panel("Gate", 0, 0, 1080, 1920);
  Probe(surface);
  Probe(gate)->hideOnDown = true;
  Send(PointerEventType::Down, 100, 100);
  Send(PointerEventType::Move, 300, 100);
  Send(PointerEventType::Up, 300, 100);
  // The gate was hidden during its press, so it gets no move and no up. The surface hears the move
  // because it is now under the pointer, but gets no drag and no up, as it was never pressed.
  EXPECT_EQ(log, (V{"Gate:down", "Surface:move"})) << "the opening press does not reach the surface";

  log.clear();
  // The gate is still hidden, so this time the press lands on the surface.
  Send(PointerEventType::Down, 100, 100);
  world.Destroy(surface);
  world.Step(1.0f / 60);  // destroys happen at the end of a frame
  Send(PointerEventType::Move, 300, 100);
  Send(PointerEventType::Up, 300, 100);
  EXPECT_EQ(log, (V{"Surface:down"}));
  // The press is forgotten with its object, so nobody is handed a pointer to a destroyed one.
  EXPECT_EQ(events().pressTarget(), nullptr);
}

TEST_F(UiEventsTest, ButtonCallsItsContentBindingsByName) {
  ClearLog();
  enginetest::Calls().clear();
  int made = LoadSceneText(world, R"({"objects": [
    {"name": "Manager", "components": [{"type": "Recorder"}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Retry", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]},
        {"type": "UIImage"},
        {"type": "Button", "onClick": [
          {"target": "/Manager", "method": "Ping"},
          {"target": "/Manager", "method": "NoSuchMethod"},
          {"target": "/Manager", "method": "Ping"}]}]}]}]})",
                           "hud.json");
  // Two are the objects at the top of the scene; the button inside Hud is not counted.
  ASSERT_EQ(made, 2);
  // The wrong name is found at load, one content error line; the click still says so too.
  int atLoad = 0;
  // The line has to name the file, the object's path and the index of the bad binding, which is 1
  // as counting starts at 0. Each match adds 1 to the sum.
  for (const std::string& line : LogLines())
    atLoad += line.rfind("content error: hud.json: Hud/Retry: Button.onClick[1]:", 0) == 0 &&
              line.find("NoSuchMethod") != std::string::npos;
  EXPECT_EQ(atLoad, 1);
  EXPECT_EQ(LogLines().size(), 1u);
  ClearLog();
  auto* recorder = world.Find("Manager")->GetComponent<enginetest::Recorder>();
  GameObject* retry = world.Find("Hud/Retry");
  ASSERT_NE(retry, nullptr);
  // The press uses the position the object really has, so the test needs no knowledge of the
  // default layout.
  Vec3 at = retry->transform().position();

  Send(PointerEventType::Down, at.x, at.y);
  Send(PointerEventType::Up, at.x + 5, at.y);
  EXPECT_EQ(recorder->pings, 2) << "a bad binding does not stop the others";
  int errors = 0;
  for (const std::string& line : LogLines()) errors += line.find("NoSuchMethod") != std::string::npos;
  EXPECT_EQ(errors, 1);

  auto* button = retry->GetComponent<Button>();
  int listened = 0;
  button->AddListener([&] { ++listened; });
  // A button that is not interactable ignores the whole click: the bindings add no pings here, and
  // the listener count checked below shows that it was not called either.
  button->interactable = false;
  Send(PointerEventType::Down, at.x, at.y);
  Send(PointerEventType::Up, at.x, at.y);
  EXPECT_EQ(recorder->pings, 2);
  button->interactable = true;
  // Clicks without any pointer event. The two good bindings bring the pings from 2 to 4, and the
  // listener added in code runs along with them.
  button->Click();
  EXPECT_EQ(recorder->pings, 4);
  EXPECT_EQ(listened, 1);

  // Its target destroyed: one error line per click, no crash.
  world.Destroy(world.Find("Manager"));
  world.Step(1.0f / 60);
  ClearLog();
  button->Click();
  EXPECT_GE(LogLines().size(), 1u);
}

// A button on a panel not shown yet, bound to an object of the level: the level goes first (a
// level change), then the panel is shown and the button pressed. Nothing is called, one line
// says why, and the freed object is never read (the sanitizer build would stop on it).
TEST_F(UiEventsTest, AButtonWhoseTargetWentWithItsLevelCallsNothing) {
  ClearLog();
  enginetest::Calls().clear();
  ASSERT_EQ(LoadSceneText(world, R"({"objects": [
    {"name": "Level", "children": [{"name": "Door", "components": [{"type": "Recorder"}]}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "active": false, "children": [
        {"name": "Open", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 100]},
          {"type": "UIImage"},
          {"type": "Button", "onClick": [{"target": "/Level/Door", "method": "Ping"}]}]}]}]}]})",
                          "hud.json"),
            2);
  // A button under an inactive panel loads without complaint, its target being there at that time.
  EXPECT_TRUE(LogLines().empty());
  world.Destroy(world.Find("Level"));
  world.Step(1.0f / 60);
  // The panel becomes active for the first time only now, after the object its button points to
  // has been destroyed.
  world.Find("Hud/Panel")->SetActive(true);
  world.Step(1.0f / 60);
  // Emptied again so that only what the click writes is counted.
  ClearLog();
  const Vec3 at = world.Find("Hud/Panel/Open")->transform().position();
  Send(PointerEventType::Down, at.x, at.y);
  Send(PointerEventType::Up, at.x, at.y);
  // The recorder also notes its own creation and destruction, so the list need not be empty; only
  // the ping is ruled out.
  for (const std::string& call : enginetest::Calls()) EXPECT_NE(call, "Door:ping");
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("button Hud/Panel/Open: the target of \"Ping\" is gone"), std::string::npos)
      << LogLines()[0];
}

namespace {
// Filled by the two functions below, which have no object to note their calls on; each case
// empties it first.
std::vector<std::string> staticCalls;
void StaticOpen() { staticCalls.push_back("open"); }
void StaticLevel(int n) { staticCalls.push_back("level " + std::to_string(n)); }
// Registers both functions while the program starts, before any test loads a scene that names
// them. The result is kept so that the test can stop at once if either was refused.
const bool kTestStatics = eng::StaticMethod("TestLinks", "Open", &StaticOpen) &&
                          eng::StaticMethod("TestLinks", "Level", &StaticLevel);
}  // namespace

// Bindings with one argument pick the overload that argument fits; static operations are bound
// by class name; a binding that fits nothing is one error line and calls nothing.
TEST_F(UiEventsTest, ButtonBindingsWithAnArgumentAndStaticOnes) {
  ASSERT_TRUE(kTestStatics);
  // In each case one of the two texts is empty: a binding either makes its one call or gives its
  // one error.
  struct Case {
    const char* binding;
    const char* call;   // what the recorder notes, or the static call; empty: nothing
    const char* error;  // part of the one error line, or empty
  };
  // An integer picks the int form of Set, but Scale has only a float form, so its 2 arrives as
  // 2.0. Other kinds are not converted: a bool doesn't become a text, nor the text "7" a number.
  const Case cases[] = {
      {R"({"target": "/Manager", "method": "Set", "argument": false})", "Manager:bool false", ""},
      {R"({"target": "/Manager", "method": "Set", "argument": 3})", "Manager:int 3", ""},
      {R"({"target": "/Manager", "method": "Set", "argument": 2.5})", "Manager:float 2.500000", ""},
      {R"({"target": "/Manager", "method": "Scale", "argument": 2})", "Manager:float 2.000000", ""},
      {R"({"target": "/Manager", "method": "Name", "argument": "hi"})", "Manager:text hi", ""},
      {R"({"target": "/Manager", "method": "Ping"})", "Manager:ping", ""},
      {R"({"target": "/Manager", "method": "Name", "argument": true})", "", "\"Name\" taking a bool"},
      {R"({"target": "/Manager", "method": "Ping", "argument": 1})", "", "\"Ping\" taking an integer"},
      {R"({"target": "/Manager", "method": "Set"})", "", "\"Set\" taking no argument"},
      {R"({"class": "TestLinks", "method": "Open"})", "open", ""},
      {R"({"class": "TestLinks", "method": "Level", "argument": 7})", "level 7", ""},
      {R"({"class": "TestLinks", "method": "Level", "argument": "7"})", "", "no static TestLinks.Level taking a text"},
      {R"({"class": "Nobody", "method": "Open"})", "", "no static Nobody.Open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    // A new world for each case, made current for its load and click, so that the manager found by
    // path is this case's own.
    World w;
    w.MakeCurrent();
    ClearLog();
    enginetest::Calls().clear();
    staticCalls.clear();
    // The binding is pasted between two halves of the scene, so each case needs to spell out only
    // the part that differs.
    const std::string scene = std::string(R"({"objects": [
      {"name": "Manager", "components": [{"type": "Recorder"}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
          {"type": "Button", "onClick": [)") + c.binding + "]}]}]}]}";
    ASSERT_EQ(LoadSceneText(w, scene, "bindings.json"), 2);
    // Loading makes the recorder note its creation and enabling; dropping those leaves just what
    // the click does.
    enginetest::Calls().clear();
    w.Find("Hud/B")->GetComponent<Button>()->Click();
    std::vector<std::string> calls = enginetest::Calls();
    // Both kinds of call end up in one list, so a binding that called a component and a static
    // function would show as two entries.
    calls.insert(calls.end(), staticCalls.begin(), staticCalls.end());
    if (*c.call) {
      EXPECT_EQ(calls, (std::vector<std::string>{c.call}));
    } else {
      EXPECT_TRUE(calls.empty());
    }
    int errors = 0;
    // Counts only what the click reports. The log is not emptied after loading, and a load can
    // write content error lines of its own about the same binding.
    for (const std::string& line : LogLines()) errors += line.find("ui error") != std::string::npos;
    EXPECT_EQ(errors, *c.error ? 1 : 0);
    if (*c.error) {
      bool found = false;
      for (const std::string& line : LogLines()) found |= line.find(c.error) != std::string::npos;
      EXPECT_TRUE(found) << "no line with: " << c.error;
    }
  }
  // The last case's world is gone at the end of its pass, so the fixture's own is made current
  // again.
  world.MakeCurrent();
}

TEST_F(UiEventsTest, BindingArgumentMustBeOneScalar) {
  ClearLog();
  // The class and method here are registered ones, so the array given as the argument is the only
  // thing wrong with the binding.
  LoadSceneText(world, R"({"objects": [
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "UIImage"},
        {"type": "Button", "onClick": [{"class": "TestLinks", "method": "Open", "argument": [1, 2]}]}]}]}]})",
                "bad_argument.json");
  int errors = 0;
  // A line counts only if it is a content error and also speaks of the argument, so other messages
  // from the load don't disturb the result.
  for (const std::string& line : LogLines()) errors += line.find("content error") != std::string::npos && line.find("argument") != std::string::npos;
  EXPECT_EQ(errors, 1);
}
