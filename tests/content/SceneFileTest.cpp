// Scene files: fields set by name, references resolved by path, and every problem named with the
// file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/SceneFile.h"
#include "tests/core/Probe.h"

using namespace engine;
using namespace tiltline_test;
namespace fs = std::filesystem;

namespace {

// A component with the field kinds that hold several floats.
class Shape : public Component {
    TILT_COMPONENT(Shape)
public:
    glm::vec3 axis{0, 0, 1};
    glm::vec4 colour{1};
    std::vector<float> weights;
    // The names given here are the keys a scene file uses, and messages carry them too, as in
    // Shape.axis. Renaming one breaks the texts in the tests below.
    void fields(FieldVisitor& v) override {
        v.field("axis", axis);
        v.field("colour", colour);
        v.field("weights", weights);
    }
};

// Fixture that writes small scene files into a folder of its own and loads them into a fresh
// engine for each test. A test writes its files, loads the scene directly or through errorOf, and
// then looks at the world or at the message. A load that succeeds leaves its objects in the world,
// so tests that load again and look objects up by name clear it in between.
class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        registerProbe(engine);
        engine.types.add<Shape>();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("tiltline-scene-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Makes the folders in `name` as needed, replaces a file already there and returns the full
    // path. Tests with many cases rely on the replacing: they write the same name again for each
    // one.
    std::string write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Gives the message of a failed load, or an empty string when the scene loaded. Only a
    // DataError is caught, so a different exception fails the test.
    std::string errorOf(const std::string& path, const std::string& root = "") {
        try {
            content::loadScene(engine.world, path, root);
        } catch (const content::DataError& e) {
            return e.what();
        }
        return "";
    }
    Engine engine;
    fs::path dir;
};

TEST_F(Scenes, BuildsObjectsFieldsAndReferences) {
    // "~" stands for the top of the object's own tree, so "~/Wheel" is Bike/Wheel. "Track" is
    // described after the Bike that refers to it, which works because references are resolved once
    // the objects exist.
    const std::string path = write("ok.json", R"({
      // comments are allowed
      "format": 1,
      "objects": [
        { "name": "Bike", "tag": "Player", "position": [1, 2, 0], "rotation": [0, 0, 90],
          "components": [ { "type": "Probe", "label": "bike", "speed": 4, "other": "~/Wheel",
                            "partner": "Track" } ],
          "children": [ { "name": "Wheel", "active": false } ] },
        { "name": "Track", "components": [ { "type": "Probe", "label": "track", "counter": -5 } ] }
      ],
      "templates": [ { "name": "Spare", "components": [ { "type": "Probe", "other": "~" } ] } ]
    })");
    content::loadScene(engine.world, path);
    GameObject* bike = engine.world.findPath("Bike");
    ASSERT_NE(bike, nullptr);
    auto* p = bike->getComponent<Probe>();
    EXPECT_EQ(p->label, "bike");
    EXPECT_EQ(p->speed, 4);
    EXPECT_EQ(bike->tag(), "Player");
    // The file gives rotations as angles in degrees, and reading them back out of the rotation
    // leaves a small rounding error.
    EXPECT_NEAR(bike->transform().eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(p->other.get(), engine.world.findPath("Bike/Wheel"));
    // The wheel is switched off in the file, yet the reference to it and the path lookup still
    // find it.
    EXPECT_FALSE(p->other->activeSelf());
    // `partner` refers to a component, not an object: the path names the object and the reference
    // takes the Probe on it.
    EXPECT_EQ(p->partner->label, "track");
    EXPECT_EQ(p->partner->counter, -5);
    GameObject* spare = engine.world.templateNamed("Spare");
    ASSERT_NE(spare, nullptr);
    // "~" alone is the top object itself, here the template, although a template is not among the
    // scene's running objects.
    EXPECT_EQ(spare->getComponent<Probe>()->other.get(), spare);
    EXPECT_TRUE(calls().empty()) << "nothing wakes before the next frame";
}

TEST_F(Scenes, NamesEveryProblemWithFileAndLine) {
    const std::string path = write("bad.json", R"({
  "format": 1,
  "objects": [
    { "name": "A",
      "components": [
        { "type": "Probe",
          "counter": 1.5,
          "speed": "fast",
          "colour": 3 },
        { "type": "Nope" } ] },
    { "name": "B", "components": [ { "type": "Probe", "other": "A/Missing" } ] },
    { "name": "C", "wheels": 2 }
  ]
})");
    const std::string error = errorOf(path);
    struct Expect { int line; const char* words; };
    // One load must report all six. The loader therefore goes on after a bad field, an unknown
    // type or an unresolved reference and collects what it finds.
    for (Expect e : {Expect{7, "Probe.counter: expected a whole number"}, Expect{8, "Probe.speed: expected a number"},
                     Expect{9, "Probe has no field \"colour\""}, Expect{10, "no component type \"Nope\""},
                     Expect{11, "no object at \"A/Missing\""}, Expect{12, "unknown key \"wheels\""}}) {
        const std::string where = path + ":" + std::to_string(e.line) + ": ";
        EXPECT_NE(error.find(where), std::string::npos) << "missing " << where << "\n" << error;
        EXPECT_NE(error.find(e.words), std::string::npos) << "missing '" << e.words << "'\n" << error;
    }
    // "A" itself has a valid name and comes first in the file, but the other problems keep it out
    // of the world too.
    EXPECT_EQ(engine.world.findPath("A"), nullptr) << "a failed load leaves nothing behind";
}

TEST_F(Scenes, RejectsBrokenSyntaxFormatAndIncludes) {
    struct Case { const char* text; const char* words; };
    // Each case has a single fault, so the message can only come from that rule. The cases share
    // one world, which works because a failed load adds nothing to it.
    for (Case c : {Case{"{ \"format\": 1, \"objects\": [ }", "not valid JSON"},
                   Case{"{ \"format\": 2, \"objects\": [] }", "expected \"format\": 1"},
                   Case{"{ \"format\": 1, \"objects\": [ { \"include\": \"missing.json\" } ] }", "cannot open"},
                   Case{"{ \"format\": 1, \"objects\": [ { \"name\": \"A\", \"position\": [1, 2] } ] }",
                        "list of 3 numbers"}}) {
        const std::string error = errorOf(write("case.json", c.text));
        EXPECT_NE(error.find(c.words), std::string::npos) << c.text << "\n" << error;
    }
    // The scene file itself is missing here, while the case above was a missing include. Both are
    // reported in the same words.
    EXPECT_NE(errorOf((dir / "absent.json").string()).find("cannot open"), std::string::npos);
}

TEST_F(Scenes, IncludedObjectsTakeTheIncludersOverrides) {
    write("bike.json", R"({ "name": "Bike", "position": [5, 5, 5],
      "components": [ { "type": "Probe", "other": "~/Body" } ],
      "children": [ { "name": "Body" } ] })");
    // The last two includes give no name, so both become templates called "Bike", the name in the
    // included file.
    const std::string path = write("scene.json", R"({ "format": 1, "templates": [
      { "include": "bike.json", "name": "Red" }, { "include": "bike.json", "name": "Blue", "position": [0, 1, 0] },
      { "include": "bike.json" }, { "include": "bike.json" } ] })");
    content::loadScene(engine.world, path);
    GameObject* red = engine.world.templateNamed("Red");
    GameObject* blue = engine.world.templateNamed("Blue");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->getComponent<Probe>()->other.get(), engine.world.findPath("Red/Body", true));
    EXPECT_EQ(blue->getComponent<Probe>()->other.get(), engine.world.findPath("Blue/Body", true));
    // Red sets no position and keeps the one from the included file, while Blue below replaces it
    // with its own.
    EXPECT_EQ(red->transform().localPosition(), glm::vec3(5, 5, 5));
    // Two copies under one name each point at their own child.
    const auto& all = engine.world.templates();
    std::vector<GameObject*> twins;
    for (const auto& t : all)
        if (t->name() == "Bike" && !t->transform().parent()) twins.push_back(t.get());
    // The list of templates holds their children as well, which is why only those without a parent
    // were collected.
    ASSERT_EQ(twins.size(), 2u);
    // By path both children are Bike/Body, so a lookup by name alone would give the twins the same
    // one. The reference has to be tied to the copy it was made in.
    for (GameObject* twin : twins)
        EXPECT_EQ(twin->getComponent<Probe>()->other.get(), &twin->transform().child(0)->gameObject());
    EXPECT_EQ(blue->transform().localPosition(), glm::vec3(0, 1, 0));
}

// A component with a rule between two fields: its low end below its high end.
class Span : public Component {
    TILT_COMPONENT(Span)
public:
    float low = 0, high = 1;
    void fields(FieldVisitor& v) override {
        v.field("low", low);
        v.field("high", high);
    }
    // Returns the field to blame and what was expected of it. The loader adds the file, the line
    // and the component's name. Equal values are a problem too, since low must be strictly below
    // high.
    std::vector<FieldProblem> fieldProblems() const override {
        if (low < high) return {};
        return {{"high", "expected a number above low"}};
    }
};

TEST_F(Scenes, ARuleBetweenFieldsIsNamedAtTheLineOfTheFieldThatBreaksIt) {
    engine.types.add<Span>();
    write("span.json", R"({ "name": "Span",
      "components": [ { "type": "Span",
        "low": 2, "high": 5 } ] })");
    struct Case {
        const char* object;
        const char* file;  // where the problem is named, "" for none
        int line;
    };
    // The problem is reported on `high`, so the place is where `high` was last set, even when
    // `low` caused it. In the third case low 9 comes from the scene, but the high of 5 it clashes
    // with is set in span.json.
    for (const Case c : {Case{R"({ "include": "span.json" })", "", 0},
                         Case{R"({ "include": "span.json", "components": [ { "type": "Span",
                                    "high": 1 } ] })", "scene.json", 3},
                         // Only the included part sets the field: its line is named.
                         Case{R"({ "include": "span.json", "components": [ { "type": "Span", "low": 9 } ] })", "span.json", 3},
                         // No description sets it: the component's own line.
                         Case{R"({ "name": "Bare",
                                   "components": [ { "type": "Span", "low": 4 } ] })", "scene.json", 3}}) {
        SCOPED_TRACE(c.object);
        const std::string path = write("scene.json", std::string("{ \"format\": 1, \"objects\": [\n") + c.object + " ] }");
        const std::string error = errorOf(path);
        // The first case keeps low 2 and high 5 from the include, meets the rule and must load
        // without a message.
        if (!*c.file) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_NE(error.find((dir / c.file).string() + ":" + std::to_string(c.line) + ": Span.high: expected a number above low"),
                  std::string::npos)
            << error;
    }
}

// A second kind of component, for what a scene keeps of an include.
class Marker : public Component {
    TILT_COMPONENT(Marker)
};

TEST_F(Scenes, AKeepListMakesTheObjectAndItsChildrenWithThoseTypesOnly) {
    engine.types.add<Marker>();
    // The Probe on the bike refers to its body. With "keep" the Probe is dropped together with its
    // reference, and nothing is left to resolve.
    write("bike.json", R"({ "name": "Bike", "components": [ { "type": "Probe", "other": "~/Body" }, { "type": "Marker" } ],
      "children": [ { "name": "Body", "components": [ { "type": "Marker" }, { "type": "Probe" } ] } ] })");
    const std::string path = write("scene.json", R"({ "format": 1, "objects": [
      { "include": "bike.json", "name": "Show", "keep": ["Marker"] }, { "include": "bike.json", "name": "Ride" } ] })");
    content::loadScene(engine.world, path);
    // The list is written on Show alone, and the check on its child shows that it reaches down
    // through the children.
    for (const char* part : {"Show", "Show/Body"}) {
        GameObject* o = engine.world.findPath(part);
        ASSERT_NE(o, nullptr) << part;
        // Counting the components shows that the Probe is gone, which finding the Marker alone
        // would not.
        EXPECT_EQ(o->components().size(), 1u) << part;
        EXPECT_NE(o->getComponent<Marker>(), nullptr) << part;
    }
    EXPECT_NE(engine.world.findPath("Ride")->getComponent<Probe>(), nullptr) << "the other copy is whole";
    EXPECT_NE(engine.world.findPath("Ride/Body")->getComponent<Probe>(), nullptr);

    // A single name without brackets is refused, not taken as a list of one.
    const std::string bad = write("bad.json", R"({ "format": 1, "objects": [ { "name": "A", "keep": "Marker" } ] })");
    EXPECT_NE(errorOf(bad).find("expected a list of component type names"), std::string::npos);
}

TEST_F(Scenes, APieceIncludedAnywhereReachesItsOwnParts) {
    // A loop-like piece: two halves and a switch that names both from where it stands.
    write("piece.json", R"({ "name": "Piece", "components": [ { "type": "Probe", "other": "./Up" } ],
      "children": [ { "name": "Up", "components": [ { "type": "Probe", "other": "." } ] },
                    { "name": "Down" },
                    { "name": "Switch", "components": [ { "type": "Probe", "other": "../Down" } ] } ] })");
    const std::string path = write("scene.json", R"({ "format": 1, "objects": [ { "name": "Track", "children": [
      { "include": "piece.json", "name": "A" }, { "name": "Part", "children": [ { "include": "piece.json", "name": "B" } ] }
    ] } ] })");
    content::loadScene(engine.world, path);
    // The same file is included at two depths. "~" would mean Track in both and could not reach
    // the parts, so the piece uses "./" and "../", which count from the object that holds the
    // reference.
    for (const std::string piece : {"Track/A", "Track/Part/B"}) {
        GameObject* p = engine.world.findPath(piece);
        ASSERT_TRUE(p) << piece;
        EXPECT_EQ(p->getComponent<Probe>()->other.get(), engine.world.findPath(piece + "/Up")) << piece;
        EXPECT_EQ(engine.world.findPath(piece + "/Up")->getComponent<Probe>()->other.get(),
                  engine.world.findPath(piece + "/Up")) << piece << ": \".\" is the object itself";
        EXPECT_EQ(engine.world.findPath(piece + "/Switch")->getComponent<Probe>()->other.get(),
                  engine.world.findPath(piece + "/Down")) << piece << ": \"..\" is its parent";
    }
    // Lone has no parent, so two steps up lead out of the scene. The reference is then reported
    // just as it was written.
    const std::string beyond = write("beyond.json", R"({ "format": 1, "objects": [
      { "name": "Lone", "components": [ { "type": "Probe", "other": "../../Up" } ] } ] })");
    EXPECT_NE(errorOf(beyond).find("no object at \"../../Up\""), std::string::npos) << errorOf(beyond);
}

TEST_F(Scenes, TagsMustBeOnesTheGameNamesOnceItNamesAny) {
    const std::string path = write("tags.json", R"({ "format": 1, "objects": [
      { "name": "A", "tag": "Ground" },
      { "name": "B", "tag": "Untagged" },
      { "name": "C",
        "tag": "Grond" } ] })");
    EXPECT_EQ(errorOf(path), "") << "with no tags named, any tag goes";
    // The load above succeeded and left its objects in the world. They go before the same file is
    // read again under the stricter rule.
    engine.world.clear();
    // The first name added turns the check on: the tag "Grond" was accepted a moment ago and is
    // now an error.
    engine.tags.add("Ground");
    const std::string error = errorOf(path);
    EXPECT_NE(error.find(path + ":5: no tag 'Grond' (known: Untagged, Ground)"), std::string::npos) << error;
    EXPECT_EQ(error.find(":2:"), std::string::npos) << error;
    EXPECT_EQ(error.find(":3:"), std::string::npos) << "Untagged is always known\n" << error;
}

TEST_F(Scenes, NumbersThatDoNotFitAFloatAreNamedWithFileAndLine) {
    struct Case {
        const char* object;  // the one object of the scene, on line 2
        const char* words;
    };
    // The largest float is about 3.4028235e38. 1e39 still fits a double, so the loader has to
    // notice it when it narrows the number. 1e999 does not even fit a double and is refused
    // earlier, by the JSON parser, in other words.
    const Case cases[] = {
        {R"({ "name": "A", "position": [1e39, 0, 0] })", "expected position as a list of 3 numbers"},
        {R"({ "name": "A", "rotation": [0, 0, -1e39] })", "expected rotation as a list of 3 numbers"},
        {R"({ "name": "A", "scale": [1, 3.5e38, 1] })", "expected scale as a list of 3 numbers"},
        {R"({ "name": "A", "components": [ { "type": "Probe", "speed": 1e39 } ] })", "Probe.speed: expected a number within"},
        {R"({ "name": "A", "components": [ { "type": "Shape", "axis": [0, 1e300, 0] } ] })", "Shape.axis: expected a list of 3"},
        {R"({ "name": "A", "components": [ { "type": "Shape", "colour": [1, 1, 1, -4e38] } ] })", "Shape.colour: expected"},
        {R"({ "name": "A", "components": [ { "type": "Shape", "weights": [1, 2, 1e39] } ] })", "Shape.weights: expected a number"},
        {R"({ "name": "A", "position": [1e999, 0, 0] })", "number overflow"},
    };
    for (const Case& c : cases) {
        const std::string path = write("floats.json", std::string("{ \"format\": 1, \"objects\": [\n") + c.object + "\n] }");
        const std::string error = errorOf(path);
        // Searching backwards from position 0 matches only at the very start, so the message has
        // to begin with the file and line.
        EXPECT_EQ(error.rfind(path + ":2: ", 0), 0u) << c.object << "\n" << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.object << "\n" << error;
        EXPECT_EQ(engine.world.findPath("A"), nullptr) << c.object;
    }
    // The largest float and the smallest still load, and are what the file says.
    content::loadScene(engine.world, write("edge.json", R"({ "format": 1, "objects": [ { "name": "A",
        "position": [3.4028234e38, -3.4028234e38, 1e-45],
        "components": [ { "type": "Shape", "axis": [3.4028234e38, 0, 0] } ] } ] })"));
    const GameObject* a = engine.world.findPath("A");
    ASSERT_NE(a, nullptr);
    // These are the largest float, its negative and the smallest one above 0: 1e-45 rounds to
    // about 1.4e-45. Comparing exactly shows that the limits themselves are accepted and not
    // rounded to 0 or infinity.
    EXPECT_EQ(a->transform().localPosition(), glm::vec3(3.4028234e38f, -3.4028234e38f, 1e-45f));
    EXPECT_EQ(a->getComponent<Shape>()->axis.x, 3.4028234e38f);
}

TEST_F(Scenes, FilesTooDeepTooLargeOrMakingTooManyObjectsAreRefusedQuickly) {
    // Lists 40000 deep would use up the stack of a reader that calls itself for each level, so the
    // nesting has to be limited before the text is followed that far.
    const std::string deep = std::string(40000, '[') + std::string(40000, ']');
    // The link leads to a source that has no end, so the reader must stop at its size limit and
    // cannot wait for the end of the file.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    // An object of `n` children, each `child`.
    auto fan = [](int n, const std::string& child) {
        // The comma goes before each child except the first, because JSON allows none after the
        // last.
        std::string out = R"({ "name": "A", "children": [)";
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + child;
        return out + "] }";
    };
    // The file includes itself ten times, so each level has ten times the includes of the one
    // above. The limit on depth has to stop the load before it tries them all.
    write("bomb.json", fan(10, R"({ "include": "bomb.json" })"));
    // Nested only a few levels deep, but large: a leaf makes 61 objects, a branch 1 + 60 · 61 =
    // 3661 and the trunk 1 + 10 · 3661 = 36611, past the limit of 20000.
    write("leaf.json", fan(60, R"({ "name": "B" })"));
    write("branch.json", fan(60, R"({ "include": "leaf.json" })"));
    write("trunk.json", fan(10, R"({ "include": "branch.json" })"));
    struct Case {
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"{ \"format\": 1,\n \"objects\": " + deep + " }", ":2: lists and objects nest deeper than 200 levels"},
        {"{ \"format\": 1, \"objects\": [\n { \"name\": \"A\", \"components\": [ { \"type\": \"Probe\", \"label\": " + deep +
             " } ] } ] }",
         ":2: lists and objects nest deeper than 200 levels"},
        {R"({ "format": 1, "objects": [ { "include": "zero.json" } ] })", "zero.json: larger than 16 MiB"},
        {R"({ "format": 1, "objects": [ { "include": "bomb.json" } ] })", "objects nest too deep"},
        {R"({ "format": 1, "objects": [ { "include": "trunk.json" } ] })",
         "the scene makes more than 20000 objects"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(write("case.json", c.text));
        // Only the first 400 characters are printed, because these messages can be long.
        EXPECT_NE(error.find(c.words), std::string::npos) << error.substr(0, 400);
        // Fifty problems and one line for the count make 51 lines at most, whether or not the last
        // one ends in a line break.
        EXPECT_LT(std::count(error.begin(), error.end(), '\n'), 52) << "the first 50 problems and a count of the rest";
        EXPECT_EQ(engine.world.objects().size(), 0u);
    }
}

TEST_F(Scenes, IncludesStayInsideTheContentFolder) {
    // content/scenes/level.json may include content/bikes/..., never a file outside content/.
    fs::create_directories(dir / "content/scenes");
    write("content/bikes/bike.json", R"({ "name": "Bike" })");
    write("outside.json", R"({ "name": "Outside" })");
    struct Case {
        std::string include;
        bool loads;
    };
    // Paths count from the folder of the file that includes, here content/scenes. What matters is
    // where the path ends up: "../scenes/../bikes" comes back inside and loads, while
    // "../bikes/../../outside.json" starts inside and ends outside.
    const Case cases[] = {
        {"../bikes/bike.json", true},
        {"./../scenes/../bikes/bike.json", true},
        {"../../outside.json", false},
        {"../bikes/../../outside.json", false},
        {(dir / "content/bikes/bike.json").string(), false},  // absolute, though inside
        {"/etc/passwd", false},
        {"/dev/zero", false},
    };
    for (const Case& c : cases) {
        const std::string path =
            write("content/scenes/level.json", R"({ "format": 1, "objects": [
              { "include": ")" + c.include + R"(" } ] })");
        // The content folder is handed over as the root, which is the border that includes are
        // held to.
        const std::string error = errorOf(path, (dir / "content").string());
        if (c.loads) {
            EXPECT_EQ(error, "") << c.include;
            EXPECT_NE(engine.world.findPath("Bike"), nullptr) << c.include;
            // Otherwise the Bike of this case would still be there in the next one and its check
            // would pass without a load.
            engine.world.clear();
        } else {
            EXPECT_NE(error.find(path + ":2: the include \"" + c.include + "\" leaves the content folder"), std::string::npos)
                << c.include << "\n" << error;
            // "root:" is how the system's user list usually begins, so finding it would mean that
            // text from the refused file had reached the message.
            EXPECT_EQ(error.find("root:"), std::string::npos) << "nothing of the file is quoted: " << error;
        }
    }
}

// A file from outside read in place of a content file: its includes are taken from where it
// stands in for, inside the content folder and nowhere else, and its messages name it.
TEST_F(Scenes, AFileStandingInForAContentFileIncludesFromItsPlaceAndNamesItself) {
    write("content/scenes/scene.json", R"({ "format": 1, "objects": [ { "include": "../levels/L.json", "name": "L" } ] })");
    write("content/levels/L.json", R"({ "name": "Own", "components": [ { "type": "Probe", "label": "own" } ] })");
    // Two files are called parts/Base.json, this one below content/levels and another beside the
    // outside file. Their different contents show which of them was read.
    write("content/levels/parts/Base.json", R"({ "name": "Base", "components": [ { "type": "Probe", "label": "base" } ] })");
    write("parts/Base.json", R"({ "name": "Beside" })");  // beside the outside file: never read
    // The first path is the content file being replaced and the second the file read in its place.
    // The scene goes on naming the first.
    const std::vector<content::StandIn> standIns = {{(dir / "content/levels/L.json").string(), (dir / "mine.json").string()}};
    auto load = [&](const std::string& text) -> std::string {
        write("mine.json", text);
        // The world is emptied before each load, so the object L that is looked up comes from the
        // text just written.
        engine.world.clear();
        try {
            content::loadScene(engine.world, (dir / "content/scenes/scene.json").string(), (dir / "content").string(), standIns);
        } catch (const content::DataError& e) {
            return e.what();
        }
        return "";
    };
    // The label comes from the included base and the speed from the outside file, so the result
    // shows that both were read and merged.
    ASSERT_EQ(load(R"({ "include": "parts/Base.json", "components": [ { "type": "Probe", "speed": 3 } ] })"), "");
    const Probe* p = engine.world.findPath("L")->getComponent<Probe>();
    EXPECT_EQ(p->label, "base") << "the content folder's parts/Base.json, not the one beside the file";
    EXPECT_EQ(p->speed, 3) << "the outside file's own values";

    const std::string mine = (dir / "mine.json").string();
    const struct {
        const char* text;
        std::string says;
    } cases[] = {
        {"{ \"include\": \"parts/Base.json\",\n  \"components\": [ { \"type\": \"Nope\" } ] }", mine + ":2: no component type"},
        {"{ \"name\": \"A\",\n\n  \"tag\" 3 }", mine + ":3: not valid JSON"},
        {"{ \"include\": \"../../parts/Base.json\" }", mine + ":1: the include \"../../parts/Base.json\" leaves the content folder"},
    };
    for (const auto& c : cases) {
        const std::string error = load(c.text);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n" << error;
        // The scene asked for L.json, but whoever reads the message has to mend the outside file,
        // so the replaced one must not be named.
        EXPECT_EQ(error.find("content/levels/L.json:"), std::string::npos) << "the file read is named: " << error;
    }
}

TEST_F(Scenes, MessagesQuoteWhatTheFileHeldShortAndEscaped) {
    // The doubled backslashes put JSON escapes into the file, and the parser turns them into real
    // control characters. The key therefore holds bytes that a terminal would act on if they were
    // printed as they are.
    const std::string path = write("odd.json", "{ \"format\": 1, \"objects\": [\n"
                                               "{ \"name\": \"A\", \"\\u0001\\u001b[2Jkey\": 1,\n"
                                               "  \"components\": [ { \"type\": \"Probe\", \"speed\": \"" +
                                                   std::string(5000, 'x') + "\" } ] } ] }");
    const std::string error = errorOf(path);
    // Here the control characters are written out as the visible text \x01 and \x1b, so the key
    // can still be recognised.
    EXPECT_NE(error.find(path + ":2: unknown key \"\\x01\\x1b[2Jkey\""), std::string::npos) << error;
    EXPECT_NE(error.find(path + ":3: Probe.speed: expected a number within ±3.4e38, found \"xxxx"), std::string::npos)
        << error;
    // Searches for the two raw bytes themselves, none of which may be left anywhere in the
    // message.
    EXPECT_EQ(error.find_first_of("\x01\x1b"), std::string::npos);
    // The value alone has 5000 characters, so a message this short shows that the quote was cut.
    EXPECT_LT(error.size(), 600u) << error;
}

}  // namespace

namespace {

// A variant of a base description sets only what differs: the n-th component of a type overrides
// the n-th of that type field by field, the n-th child of a name is merged into the n-th of that
// name, and what matches nothing is added.
TEST_F(Scenes, AVariantOverridesComponentsByTypeAndChildrenByName) {
    // The base has two Probes and two children called Part, so a match by type or name alone would
    // be ambiguous, and the order among equals decides.
    write("base.json", R"({ "name": "Base", "components": [
        { "type": "Probe", "label": "first", "counter": 1, "speed": 2 }, { "type": "Probe", "label": "second" } ],
      "children": [ { "name": "Part", "position": [1, 0, 0], "components": [ { "type": "Probe", "counter": 3 } ] },
                    { "name": "Part", "position": [2, 0, 0] },
                    { "include": "rider.json" } ] })");
    // The name Rider is given only in this file, not where the base includes it. The variant can
    // match it by name only once that include has been read.
    write("rider.json", R"({ "name": "Rider", "tag": "Rider" })");
    const std::string path = write("scene.json", R"({ "format": 1, "templates": [
      { "include": "base.json", "name": "Variant",
        "components": [ { "type": "Probe", "counter": 7 }, { "type": "Probe", "speed": 9 }, { "type": "Probe", "label": "third" } ],
        "children": [ { "name": "Part", "components": [ { "type": "Probe", "speed": 4 } ] },
                      { "name": "Part", "position": [5, 0, 0] },
                      { "name": "Rider", "position": [0, 1, 0] },
                      { "name": "Extra" } ] } ] })");
    content::loadScene(engine.world, path);
    GameObject* v = engine.world.templateNamed("Variant");
    ASSERT_TRUE(v);
    const auto probes = v->getComponents<Probe>();
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0]->label, "first");
    EXPECT_EQ(probes[0]->counter, 7);
    // The variant's first entry gives a counter only, so the speed of 2 comes through from the
    // base.
    EXPECT_FLOAT_EQ(probes[0]->speed, 2);
    EXPECT_EQ(probes[1]->label, "second");
    EXPECT_FLOAT_EQ(probes[1]->speed, 9);
    EXPECT_EQ(probes[2]->label, "third");

    // Three children from the base in their own order and then Extra, which matched nothing and
    // goes to the end.
    ASSERT_EQ(v->transform().childCount(), 4u);
    GameObject& first = v->transform().child(0)->gameObject();
    GameObject& second = v->transform().child(1)->gameObject();
    GameObject& rider = v->transform().child(2)->gameObject();
    EXPECT_EQ(first.transform().localPosition(), glm::vec3(1, 0, 0));
    // One Probe, not two: the variant's entry was merged into the Part's own, and the counter of 3
    // beside the speed of 4 shows both sources.
    ASSERT_EQ(first.getComponents<Probe>().size(), 1u);
    EXPECT_EQ(first.getComponent<Probe>()->counter, 3);
    EXPECT_FLOAT_EQ(first.getComponent<Probe>()->speed, 4);
    EXPECT_EQ(second.transform().localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(rider.name(), "Rider");
    EXPECT_EQ(rider.tag(), "Rider") << "merged with what the base includes";
    EXPECT_EQ(rider.transform().localPosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(v->transform().child(3)->gameObject().name(), "Extra");
}

// At its start, notes the label of the probe it reads through `read`, then switches `open` on.
class Opener : public Behaviour {
    TILT_COMPONENT(Opener)
public:
    Ref<GameObject> open;
    Ref<Probe> read;
    void fields(FieldVisitor& v) override {
        v.field("open", open);
        v.field("read", read);
    }
    void start() override {
        // pending() tells that the reference points into an include not loaded yet, and asks
        // without loading it. Testing `read` itself then loads it. A reference the file did not
        // set is neither, so nothing is noted, while one whose load fails is noted as "read
        // nothing".
        if (read.pending() || read) calls().push_back("read " + (read ? read->label : std::string("nothing")));
        // Comes after the read, so in cases with both the include is loaded by the reference while
        // its object is still switched off.
        if (open) open->setActive(true);
    }
};

// The names of the world's objects in walk order.
std::vector<std::string> namesOf(const World& world) {
    std::vector<std::string> out;
    for (const auto& o : world.objects()) out.push_back(o->name());
    return out;
}

// An include marked lazy is read only when its object is first switched on or a reference into it
// is first read, and then runs exactly as it would have had it been made with the scene: its objects
// take their place in the walk order, start in the same frame and pass, and update in the same order.
TEST_F(Scenes, ALazyIncludeLoadsWhenFirstNeededAndRunsAsIfMadeWithTheScene) {
    engine.types.add<Opener>();
    // The Part's "~/Piece" counts from the top of the tree it is included into, which is Box, so
    // it means Box/Piece, the piece itself.
    write("piece.json", R"({ "name": "Piece", "components": [ { "type": "Probe", "label": "inner" } ],
      "children": [ { "name": "Part", "components": [ { "type": "Probe", "label": "part", "other": "~/Piece" } ] },
                    { "name": "Tail", "components": [ { "type": "Probe", "label": "tail" } ] } ] })");
    // The opener stands before or after the piece, and the piece is loaded by switching it on or
    // by reading into it first. The four cases cover each pairing, because each makes the objects
    // turn up at a different moment of the frame.
    const struct {
        const char* name;
        bool openerFirst;  // the opener comes before the piece in the file, so it starts in the same pass
        const char* opener;
    } cases[] = {
        {"switched on", false, R"({ "type": "Opener", "open": "Box/Piece" })"},
        {"read, then switched on", false, R"({ "type": "Opener", "open": "Box/Piece", "read": "Box/Piece/Part" })"},
        {"switched on from before it", true, R"({ "type": "Opener", "open": "Box/Piece" })"},
        {"read from before it", true, R"({ "type": "Opener", "open": "Box/Piece", "read": "Box/Piece/Part" })"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the run made with the scene and index 1 the lazy run, so the flag itself
        // serves as the index below.
        std::vector<std::string> order[2], names[2];
        // The run without "lazy" goes first and is the measure. No order is written down here: the
        // lazy run has only to match it.
        for (const bool lazy : {false, true}) {
            const std::string opener = std::string(R"({ "name": "Opener", "components": [ )") + c.opener + " ] }";
            const std::string box = std::string(R"({ "name": "Box", "children": [
              { "include": "piece.json", "name": "Piece", "active": false, "lazy": )") + (lazy ? "true" : "false") + " } ] }";
            const std::string path = write("scene.json", std::string(R"({ "format": 1, "objects": [
              { "name": "First", "components": [ { "type": "Probe", "label": "first" } ] }, )") +
                                                             (c.openerFirst ? opener + ", " + box : box + ", " + opener) + R"(,
              { "name": "Last", "components": [ { "type": "Probe", "label": "last" } ] } ] })");
            // A new engine for each run, so nothing from one run, such as elapsed time or loaded
            // objects, can affect the other.
            Engine e;
            registerProbe(e);
            e.types.add<Opener>();
            content::loadScene(e.world, path);
            GameObject* piece = e.world.findPath("Box");
            ASSERT_TRUE(piece && piece->transform().childCount() == 1);
            // The piece is taken as a child of Box, not by a path that leads into it, which would
            // load it before the check on the next line.
            piece = &piece->transform().child(0)->gameObject();
            EXPECT_EQ(piece->contentPending(), lazy);
            EXPECT_EQ(piece->transform().childCount(), lazy ? 0u : 2u) << "nothing of a lazy include is made with the scene";
            // Drops whatever was noted so far, so that the comparison covers the two frames only.
            calls().clear();
            e.time.fixedDeltaTime = 0.02f;
            e.frame(0.02f);
            // The opener starts in the first frame and brings the piece in. The second shows that
            // its parts are then updated in the same order as well.
            e.frame(0.02f);
            // Copied before the world is cleared further down, so nothing noted during the
            // clearing can get into the comparison.
            order[lazy] = calls();
            names[lazy] = namesOf(e.world);
            EXPECT_FALSE(piece->contentPending());
            GameObject* part = e.world.findPath("Box/Piece/Part");
            ASSERT_TRUE(part);
            EXPECT_EQ(part->getComponent<Probe>()->other.get(), piece) << "references inside it are resolved as it loads";
            e.world.clear();
        }
        EXPECT_EQ(order[1], order[0]);
        EXPECT_EQ(names[1], names[0]);
    }
    // The list is shared by the tests in this program, and one of them expects to find it empty
    // after a load.
    calls().clear();
}

// Asked for by a path, or copied, a lazy include loads too.
TEST_F(Scenes, APathThroughALazyIncludeOrACopyOfItLoadsIt) {
    write("piece.json", R"({ "name": "Piece", "children": [ { "name": "Part", "components": [ { "type": "Probe", "label": "part" } ] } ] })");
    const std::string path = write("scene.json", R"({ "format": 1, "objects": [
      { "include": "piece.json", "name": "A", "active": false, "lazy": true },
      { "include": "piece.json", "name": "B", "active": false, "lazy": true } ] })");
    content::loadScene(engine.world, path);
    // The path goes through A to a part inside it, so A has to be loaded for the lookup to
    // succeed.
    GameObject* part = engine.world.findPath("A/Part");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->getComponent<Probe>()->label, "part");
    GameObject* b = engine.world.findPath("B");
    // This path ends at B and does not lead into it, so finding B leaves its include unread.
    ASSERT_TRUE(b && b->contentPending());
    GameObject& copy = engine.world.instantiate(*b);
    // The copy is made from the loaded object: the original is filled in first, and then both have
    // the Part.
    EXPECT_FALSE(b->contentPending());
    ASSERT_EQ(copy.transform().childCount(), 1u);
    EXPECT_EQ(copy.transform().child(0)->gameObject().name(), "Part");
    calls().clear();
}

// A lazy include's file is read only when it loads, so a scene with a broken one loads; the scene's
// check reads it whole and names the problem; loading it then says so in the log and leaves the
// object as it was, with references into it null.
TEST_F(Scenes, ABrokenLazyIncludeIsFoundByTheCheckAndLeavesNothingWhenItLoads) {
    engine.types.add<Opener>();
    const struct {
        const char* name;
        const char* piece;
        const char* problem;
    } cases[] = {
        {"bad syntax", R"({ "name": "Piece", "children": [ { "name": "Part" } )", "piece.json:1: "},
        {"an unknown type", R"({ "name": "Piece", "components": [ { "type": "Probe" } ],
          "children": [ { "name": "Part", "components": [ { "type": "Nope" } ] } ] })", "piece.json:2: no component type \"Nope\""},
        {"a reference into it of the wrong kind", R"({ "name": "Piece", "components": [ { "type": "Probe" } ],
          "children": [ { "name": "Part" } ] })", "scene.json:3: Opener.read: \"Box/Piece/Part\" has no Probe"},
        {"a place set in the file", R"({ "name": "Piece", "position": [1, 2, 3], "children": [ { "name": "Part" } ] })",
         "piece.json:1: \"position\" of an object that loads lazily is taken from where it is included"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("piece.json", c.piece);
        const std::string path = write("scene.json", R"({ "format": 1, "objects": [
          { "name": "Box", "children": [ { "include": "piece.json", "name": "Piece", "active": false, "lazy": true } ] },
          { "name": "Opener", "components": [ { "type": "Opener", "open": "Box/Piece", "read": "Box/Piece/Part" } ] } ] })");
        // Unlike loading, the check opens the lazy include too and returns its messages as a list
        // without throwing.
        const std::vector<std::string> found = content::checkScene(engine.world, path);
        ASSERT_FALSE(found.empty());
        EXPECT_NE(found.front().find(c.problem), std::string::npos) << found.front();

        // The load below runs in an engine of its own, apart from the one the check was given.
        Engine e;
        const std::string log = (dir / "engine.log").string();
        // Removes the log of the case before, so a problem found in it below was written by this
        // load.
        fs::remove(log);
        e.log.openFile(log);
        registerProbe(e);
        e.types.add<Opener>();
        // Must not throw, although the include is broken: its file has not been opened yet.
        content::loadScene(e.world, path);
        calls().clear();
        // The opener starts in this frame. Reading its reference loads the piece, which fails and
        // is logged, and then it switches the piece on all the same.
        e.frame(0.02f);
        // The log is read back from disk further down, so what is still held in memory has to be
        // written first.
        e.log.flush();
        GameObject* piece = e.world.findPath("Box/Piece");
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->activeSelf());
        EXPECT_EQ(piece->transform().childCount(), 0u);
        // In two of the cases the piece has a valid Probe of its own. It must not be left on the
        // object when another part of the file fails.
        EXPECT_TRUE(piece->components().empty());
        // The only entry is the opener's own: its reference came out null, and no Probe of the
        // piece woke or started.
        EXPECT_EQ(calls(), std::vector<std::string>{"read nothing"});
        std::ifstream in(log);
        const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(logged.find(c.problem), std::string::npos) << logged;
        e.world.clear();
    }
    calls().clear();
}

}  // namespace
