#include "runtime/names.h"

#include "store/area_fixture.h"

namespace zolm::test {
namespace {

using NamedFields = AreaTest;

TEST_F(NamedFields, ReadsTheCurrentRecordsFieldInAnyCase) {
  make_table("t", 2);
  areas.go_to(2);
  EXPECT_EQ(read_named_field(areas, "name").text, "r2  ");
  areas.go_to(3);  // the phantom record reads blank
  EXPECT_EQ(read_named_field(areas, "NAME").text, "    ");
  EXPECT_TRUE(ts.errors.raised.empty());
}

TEST_F(NamedFields, AMissingFieldIsAnUnknownVariableAndRetryLooksAgain) {
  make_table("t", 1);
  ts.errors.script({Answer::Retry, Answer::Quit});
  EXPECT_THROW(read_named_field(areas, "DATA"), RunStop);
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003", "BASE/1003"}));
  const ErrorRecord& e = ts.errors.raised[1];
  EXPECT_EQ(e.description, "Variable does not exist");
  EXPECT_EQ(e.operation, "DATA");
  EXPECT_EQ(e.tries, 2);
  EXPECT_FALSE(e.can_default);
}

TEST_F(NamedFields, NamedFieldFollowsTheTableInTheCurrentArea) {
  make_table("a", {{"NAME", 'C', 4, 0}, {"NUM", 'N', 4, 0}}, 1);
  make_table("b", {{"NUM", 'N', 4, 0}, {"NAME", 'C', 6, 0}}, 0);
  NamedField name("name");
  NamedField num("NUM");

  ASSERT_TRUE(areas.use("a"));
  EXPECT_EQ(name.text(areas), "r1  ");
  num.write(areas, Value::of_whole(7));
  EXPECT_EQ(num.read(areas).as_double(), 7);

  // Another layout in the same area: both names are looked up again.
  ASSERT_TRUE(areas.use("b"));
  store::append_blank(areas);
  name.write(areas, Value::of_text("second"));
  num.write(areas, Value::of_whole(12));
  EXPECT_EQ(name.read(areas).text, "second");
  EXPECT_EQ(areas.current().read_field(1).as_double(), 12);
  // And back: the first layout, opened anew, is looked up again too.
  ASSERT_TRUE(areas.use("a"));
  EXPECT_EQ(name.text(areas), "r1  ");
  EXPECT_EQ(num.read(areas).as_double(), 7);
  EXPECT_TRUE(ts.errors.raised.empty());
}

// A name of the same length as the field that now stands at its place, and
// differing from it in one byte only (first, middle or last; names of one to
// ten characters), is still looked up again.
TEST_F(NamedFields, NamedFieldTellsApartNamesOfTheSameLength) {
  const struct {
    const char* named;  // the NamedField's name, first field of table a
    const char* other;  // the first field of table b; the name is its second
  } cases[] = {
      {"A", "B"},           {"AB", "AC"},           {"ABC", "XBC"},         {"ABCD", "ABXD"},
      {"ABCDE", "ABCDX"},   {"ABCDEFG", "XBCDEFG"}, {"ABCDEFGH", "ABCDEFGX"}, {"ABCDEFGHI", "ABCDXFGHI"},
      {"ABCDEFGHIJ", "ABCDEFGHIX"}, {"ABCDEFGHIJ", "XBCDEFGHIJ"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.named) + " / " + c.other);
    const std::string a = "a" + std::to_string(n);
    const std::string b = "b" + std::to_string(n++);
    make_table(a, {{c.named, 'C', 4, 0}}, 1);
    make_table(b, {{c.other, 'C', 4, 0}, {c.named, 'C', 6, 0}}, 1);
    NamedField field(c.named);

    ASSERT_TRUE(areas.use(a));
    EXPECT_EQ(field.text(areas), "r1  ");
    ASSERT_TRUE(areas.use(b));
    EXPECT_EQ(field.text(areas), "      ");
    field.write(areas, Value::of_text("second"));
    EXPECT_EQ(areas.current().read_field(1).text, "r1  ");
    EXPECT_EQ(areas.current().read_field(2).text, "second");
    field.write_text(areas, "third!!");
    EXPECT_EQ(field.read(areas).text, "third!");
  }
  EXPECT_TRUE(ts.errors.raised.empty());
}

TEST_F(NamedFields, NamedFieldMissingInTheTableIsAnUnknownVariable) {
  make_table("t", 1);
  NamedField data("DATA");
  ts.errors.script({Answer::Quit});
  EXPECT_THROW(data.text(areas), RunStop);
  ts.errors.script({Answer::Quit});
  EXPECT_THROW(data.write(areas, Value::of_text("x")), RunStop);
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003", "BASE/1003"}));
}

TEST_F(NamedFields, GivenVariablesAMissingFieldReadsTheVariableAsANameDoes) {
  make_table("a", {{"NAME", 'C', 4, 0}}, 1);
  make_table("b", {{"OTHER", 'C', 4, 0}}, 1);
  Variables variables;
  variables.set("NAME", Value::of_text("variable"));
  NamedField name("NAME");

  ASSERT_TRUE(areas.use("a"));
  EXPECT_EQ(name.text(areas, variables), "r1  ");  // the field comes first
  ASSERT_TRUE(areas.use("b"));
  EXPECT_EQ(name.text(areas, variables), "variable");
  EXPECT_EQ(name.read(areas, variables).text, name_value(areas, variables, "NAME").text);
  EXPECT_TRUE(ts.errors.raised.empty());

  variables.release("NAME");
  ts.errors.script({Answer::Quit});
  EXPECT_THROW(name.read(areas, variables), RunStop);
  EXPECT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003"}));
}

}  // namespace
}  // namespace zolm::test
