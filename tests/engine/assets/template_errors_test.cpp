// Bad templates: each error names the file and the path inside it, and a template that fails to
// instantiate leaves nothing in the scene.
#include "tests/engine/assets/asset_fixture.h"

namespace vl::testing {
namespace {

// One row of either parameterized suite in this file. Because expected is searched for as a
// substring, a row may give the full text from the file name onward, or just the tail when the
// start of the path is of no interest. A row must hold string literals or other storage that
// outlives the test run, since it keeps bare pointers.
struct BadTemplate {
  const char* what;
  const char* json;
  const char* expected;  // a part of the error text
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BadTemplate. Without it a failing case would be reported as the raw bytes of three pointers
// instead of its short description.
void PrintTo(const BadTemplate& c, std::ostream* os) { *os << c.what; }

// Templates instanced by the cases below.
struct TemplateErrors : AssetTest {
  // Runs before every case, since GoogleTest builds a new fixture for each one. Putting Inner into
  // the cache lets the rows nest it by path without a file on disk. Its two objects give the
  // override rows their targets: the key "" means the root, which has the Teeth with id t, and
  // "Kid" means the child, which has just a Body.
  TemplateErrors() {
    cache.Add("Templates/Inner.json", R"({
      "name": "Inner",
      "components": [{ "type": "Teeth", "id": "t" }],
      "children": [{ "name": "Kid", "components": [{ "type": "Body" }] }]
    })");
  }
};

// For faults that show while the file is decoded, before a scene is involved: broken syntax, bad
// node members, class and field names that are not registered, and nested files that cannot be
// opened. A value that does not suit its component field passes this stage and belongs to
// InstanceErrors.
struct LoadErrors : TemplateErrors, ::testing::WithParamInterface<BadTemplate> {};

// Adding the text to the cache must throw a DataError that carries the file both in its message
// and in file(), and the cache must be left as if the file had never been added.
TEST_P(LoadErrors, AreFoundWhenTheFileIsDecoded) {
  const BadTemplate& c = GetParam();
  try {
    cache.Add("Templates/Bad.json", c.json);
    // FAIL returns from the test, so a file that decodes by mistake is reported once and the cache
    // check below is not reached.
    FAIL() << "decoded without an error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    // This is the file being added, even in the row where the fault lies in a nested file; there
    // the name of the nested file appears further on in the message.
    EXPECT_EQ(e.file(), "Templates/Bad.json");
  }
  // A broken entry left behind would be handed to the next caller as a usable template.
  EXPECT_EQ(cache.Find("Templates/Bad.json"), nullptr) << "a failure is not cached";
}

// The text after the file name is the path to the faulty member: in
// "children[0].components[0].type" the root's first child has a first component whose type is
// wrong. Faults without a member to point at, such as syntax errors, are reported at (root). The
// number 1e400 is valid JSON but lies above the largest double, about 1.8e308. The override rows
// fail this early because a key that names a class can be checked against the registered classes
// without looking into the nested template.
INSTANTIATE_TEST_SUITE_P(
    Templates, LoadErrors,
    ::testing::Values(
        BadTemplate{"syntax", R"({"name": "X",})", "Templates/Bad.json: (root): syntax error at line 1"},
        BadTemplate{"number beyond a double", R"({"name": "X", "position": [1e400, 0, 0]})",
                    "Templates/Bad.json: (root): number out of range"},
        BadTemplate{"root is not a node", "[1]", "Templates/Bad.json: (root): expected an object node"},
        BadTemplate{"no name", R"({"components": []})", "(root): missing member 'name'"},
        BadTemplate{"unknown member", R"({"name": "X", "colour": 1})", "colour: unknown member 'colour'"},
        BadTemplate{"unknown class",
                    R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Nope"}]}]})",
                    "Templates/Bad.json: children[0].components[0].type: unknown component class 'Nope'"},
        BadTemplate{"record is no component", R"({"name": "X", "components": [{"type": "Stats"}]})",
                    "components[0].type: 'Stats' is not a component class"},
        BadTemplate{"component without type", R"({"name": "X", "components": [{"hp": 1}]})",
                    "components[0]: missing member 'type'"},
        BadTemplate{"unknown field", R"({"name": "X", "components": [{"type": "Body", "hpp": 1}]})",
                    "components[0].hpp: unknown field 'hpp' of Body"},
        BadTemplate{"layer out of range", R"({"name": "X", "layer": 40})", "layer: a layer is 0..31, not 40"},
        BadTemplate{"short position", R"({"name": "X", "position": [1, 2]})",
                    "position: expected an array of 3 numbers"},
        BadTemplate{"name not a string", R"({"name": 7})", "name: expected a string, found an integer"},
        BadTemplate{
            "id used twice",
            R"({"name": "X", "components": [{"type": "Teeth", "id": "a"}, {"type": "Body", "id": "a"}]})",
            "components[1].id: local id 'a' is used twice in this file"},
        BadTemplate{"overrides without template", R"({"name": "X", "overrides": {}})",
                    "overrides: overrides belong to a node with \"template\""},
        BadTemplate{"path leaves the data folder",
                    R"({"name": "X", "children": [{"template": "../secret.json"}]})",
                    "children[0].template: asset path '../secret.json' has an empty or '..' segment"},
        BadTemplate{
            "missing nested file", R"({"name": "X", "children": [{"template": "Templates/None.json"}]})",
            "children[0].template: cannot instance 'Templates/None.json': Templates/None.json: (root): "
            "cannot open the file"},
        BadTemplate{
            "override of an unknown class",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"": {"Nope": {}}}}]})",
            "unknown component class 'Nope'"},
        BadTemplate{
            "override of an unknown field",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"": {"Teeth": {"cnt": 1}}}}]})",
            "unknown field 'cnt' of Teeth"}));

// For templates that decode well but cannot be built: values of the wrong type, unknown layer
// names, dangling references, and overrides that do not fit the nested template.
struct InstanceErrors : TemplateErrors, ::testing::WithParamInterface<BadTemplate> {};

// The error surfaces as a null result and one log entry here, not as an exception. The rest of the
// test checks that the scene is the same as before the call and that no lifecycle method ran on
// the parts already described by the template.
TEST_P(InstanceErrors, AreLoggedOnceAndLeaveTheSceneClean) {
  const BadTemplate& c = GetParam();
  // An unrelated object makes the later counts mean more: 1 shows that the failed instance was
  // removed and also that the cleanup did not take away objects it does not own.
  scene().CreateGameObject("Bystander");
  // Decoding has to succeed at this point. An error thrown here fails the test, which tells that
  // the row belongs to LoadErrors instead.
  auto tmpl = cache.Add("Templates/Bad.json", c.json);
  EXPECT_EQ(InstantiateFile("Templates/Bad.json"), nullptr);
  // An assertion rather than an expectation, since the next line takes the last log entry and
  // back() on an empty container is undefined.
  ASSERT_EQ(ErrorCount(), 1) << "logged once";
  const std::string& line = log.Entries().back().text;
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test: the line has to open with the outer file.
  EXPECT_EQ(line.rfind("Templates/Bad.json: ", 0), 0u) << line;
  EXPECT_NE(line.find(c.expected), std::string::npos) << line;
  // The templates with PARTS describe at least two objects, X and its child Parts, so a leftover
  // would raise this count to 2 or 3. The root count below would also catch a child that was cut
  // loose from its parent.
  EXPECT_EQ(scene().objectCount(), 1u) << "nothing half-built stays";
  EXPECT_EQ(scene().rootTransforms().size(), 1u);
  EXPECT_TRUE(journal.empty()) << "no part of a failed instance wakes";
  // Two more frames give any wake-up that was queued during the failed build a chance to show in
  // the journal.
  Step(2);
  EXPECT_TRUE(journal.empty());
}

// A prefix every case shares: recorded parts that must never wake, then the faulty component.
#define PARTS \
  R"("children": [{"name": "Parts", "components": [{"type": "RecordedPart"}, {"type": "Body", "id": "b"}]}])"

// Adjacent string literals are joined, so a row reads {"name": "X", "children": [...],
// "components": [...]} and the faulty component sits on the root as components[0]. The reference
// rows rely on what PARTS holds: "Parts" is an object path, "Parts:Body" a class on that object,
// and "#b" the local id of its Body. Overrides addressed by id are checked at this stage because
// the class behind "#t", and with it the list of valid fields, is known only from the nested
// template. The number 9999999999 is a valid integer in JSON and fails against the range of the
// field.
INSTANTIATE_TEST_SUITE_P(
    Templates, InstanceErrors,
    ::testing::Values(
        BadTemplate{"wrong type",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Body", "hp": "many"}]})",
                    "components[0].hp: expected an integer, found a string"},
        BadTemplate{"integer out of range",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Body", "hp": 9999999999}]})",
                    "components[0].hp: 9999999999 is out of range"},
        BadTemplate{"unknown enum value",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Body", "ground": "Lava"}]})",
                    "components[0].ground: 'Lava' is not a value of Ground"},
        BadTemplate{"unknown polymorphic type",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Body", "effect": {"type": "Nope"}}]})",
                    "components[0].effect: unknown type 'Nope'"},
        BadTemplate{"polymorphic type of another kind",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Body", "effect": {"type": "Stats"}}]})",
                    "components[0].effect: 'Stats' cannot stand here"},
        BadTemplate{"bad field in a list of records",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Body", "stages": [{}, {"level": true}]}]})",
                    "components[0].stages[1].level: expected an integer, found a boolean"},
        BadTemplate{"unknown layer name", R"({"name": "X", "layer": "Lava"})", "layer: unknown layer 'Lava'"},
        BadTemplate{"dangling object path",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Linker", "target": "Parts/Nowhere"}]})",
                    "components[0].target: no object 'Parts/Nowhere' in Templates/Bad.json"},
        BadTemplate{"dangling path in a list",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Linker", "allTeeth": ["Nowhere"]}]})",
                    "components[0].allTeeth[0]: no object 'Nowhere'"},
        BadTemplate{"unknown local id",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Linker", "teeth": "#nope"}]})",
                    "components[0].teeth: no component '#nope' in Templates/Bad.json"},
        BadTemplate{"id of the wrong type",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Linker", "teeth": "#b"}]})",
                    "components[0].teeth: '#b' is a Body, not a Teeth"},
        BadTemplate{"class path of the wrong type",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Linker", "teeth": "Parts:Body"}]})",
                    "components[0].teeth: 'Parts:Body' is a Body, not a Teeth"},
        BadTemplate{"class the object lacks",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Linker", "teeth": "Parts:Teeth"}]})",
                    "'Parts' has no Teeth component"},
        BadTemplate{"object without a component of the type",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Linker", "teeth": "Parts"}]})",
                    "components[0].teeth: 'Parts' has no component of type Teeth"},
        BadTemplate{"component for an object field",
                    R"({"name": "X", )" PARTS
                    R"(, "components": [{"type": "Linker", "target": "Parts:Body"}]})",
                    "'Parts:Body' names a component; this field holds a GameObject"},
        BadTemplate{"unknown class in a reference",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Linker", "teeth": ":Nope"}]})",
                    "unknown component class 'Nope'"},
        BadTemplate{"reference that is no string",
                    R"({"name": "X", )" PARTS R"(, "components": [{"type": "Linker", "teeth": 5}]})",
                    "components[0].teeth: expected a reference"},
        BadTemplate{
            "override of a missing object",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"Ghost": {"Teeth": {}}}}]})",
            "children[0].overrides.Ghost.Teeth: no object 'Ghost' in Templates/Inner.json"},
        BadTemplate{
            "override of a class the object lacks",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"Kid": {"Teeth": {}}}}]})",
            "'Kid' in Templates/Inner.json has no Teeth component"},
        BadTemplate{
            "override of an unknown id",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"": {"#zz": {}}}}]})",
            "no component '#zz' in Templates/Inner.json"},
        BadTemplate{
            "override of an id on another object",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"Kid": {"#t": {}}}}]})",
            "component '#t' is not on 'Kid'"},
        BadTemplate{
            "override of an unknown field by id",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"": {"#t": {"cnt": 1}}}}]})",
            "unknown field 'cnt' of Teeth"},
        BadTemplate{
            "override value of the wrong type",
            R"({"name": "X", "children": [{"template": "Templates/Inner.json", "overrides": {"Kid": {"Body": {"mass": "heavy"}}}}]})",
            "children[0].overrides.Kid.Body.mass: expected a number, found a string"}));

#undef PARTS

// CycleA nests CycleB, which nests CycleA again. Loading has to stop at the repeated file instead
// of recursing without end, and the message lists the files in the order they were entered, with
// the repeated one at both ends.
TEST_F(TemplateErrors, ACycleOfTemplatesNamesTheChain) {
  EXPECT_EQ(InstantiateFile("Templates/CycleA.json"), nullptr);
  ASSERT_EQ(ErrorCount(), 1);
  const std::string& line = log.Entries().back().text;
  EXPECT_NE(line.find("Templates/CycleA.json -> Templates/CycleB.json -> Templates/CycleA.json"),
            std::string::npos)
      << line;
  // The position given is the place in the outermost file where the chain starts, so the reader
  // knows which reference to follow first.
  EXPECT_EQ(line.rfind("Templates/CycleA.json: children[0].template: ", 0), 0u) << line;
  // The file that was being loaded when the cycle was found must not stay in the cache half
  // finished.
  EXPECT_EQ(cache.Find("Templates/CycleA.json"), nullptr);
  EXPECT_EQ(scene().objectCount(), 0u);
}

// Load throws where InstantiateFile logs and returns null, so this case reads the message from the
// exception.
TEST_F(TemplateErrors, AMissingNestedFileNamesItAndItsReferrer) {
  try {
    cache.Load("Templates/MissingChild.json");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    const std::string text = e.what();
    // The message is nested: first the file that holds the reference and the path of that
    // reference, then the complete error of the inner file with its own name and path.
    EXPECT_EQ(text.rfind("Templates/MissingChild.json: children[0].template: cannot instance", 0), 0u)
        << text;
    EXPECT_NE(text.find("Templates/DoesNotExist.json: (root): cannot open the file"), std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace vl::testing
