/*
 * Tests read_named_field, which reads a field of the current record by name in the current work
 * area. A name matches in any case, and the record past the last reads as blanks. An unknown name
 * raises BASE/1003 once per Retry answer until Quit stops the run.
 */
#include "import/field_read.h"

#include "store/area_fixture.h"

namespace zolm::test {
namespace {

using FieldRead = AreaTest;

TEST_F(FieldRead, ReadsTheCurrentRecordsFieldInAnyCase) {
  make_table("t", 2);
  areas.go_to(2);
  EXPECT_EQ(read_named_field(areas, "name").text, "r2  ");
  areas.go_to(3);  // the phantom record reads blank
  EXPECT_EQ(read_named_field(areas, "NAME").text, "    ");
  EXPECT_TRUE(ts.errors.raised.empty());
}

TEST_F(FieldRead, AMissingFieldIsAnUnknownVariableAndRetryLooksAgain) {
  make_table("t", 1);
  ts.errors.script({Answer::Retry, Answer::Quit});
  EXPECT_THROW(read_named_field(areas, "DATA"), RunStop);
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003", "BASE/1003"}));
  const ErrorRecord& e = ts.errors.raised[1];
  EXPECT_EQ(e.description, "Variable does not exist");
  EXPECT_EQ(e.operation, "DATA");
  // The second raise carries a count of 2 because one Retry came before it.
  EXPECT_EQ(e.tries, 2);
  EXPECT_FALSE(e.can_default);
}

}  // namespace
}  // namespace zolm::test
