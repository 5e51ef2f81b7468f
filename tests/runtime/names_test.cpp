/*
 * Tests name_value, which resolves a name in any case first to a field of the current area's
 * record and otherwise to a variable. When neither exists it raises BASE/1003 through the scripted
 * error handler, and a Retry answer looks both up again.
 */
#include "runtime/names.h"

#include "store/area_fixture.h"

namespace zolm::test {
namespace {

class Names : public AreaTest {
 protected:
  Variables variables;
};

TEST_F(Names, AFieldOfTheCurrentAreaComesBeforeAVariable) {
  make_table("t", 2);
  variables.set("NAME", Value::of_text("variable"));
  variables.set("VNR", Value::of_text("n7"));
  EXPECT_EQ(name_value(areas, variables, "name").text, "r1  ");
  EXPECT_EQ(name_value(areas, variables, "VNR").text, "n7");
  areas.go_to(3);  // the phantom record reads blank
  EXPECT_EQ(name_value(areas, variables, "NAME").text, "    ");
  // The numeric field of the phantom record reads as a whole zero.
  EXPECT_EQ(name_value(areas, variables, "NUM").whole, 0);
  areas.select(2);  // no table here: the variable
  EXPECT_EQ(name_value(areas, variables, "NAME").text, "variable");
  EXPECT_TRUE(ts.errors.raised.empty());
}

TEST_F(Names, NeitherFieldNorVariableRaisesVariableDoesNotExist) {
  make_table("t", 1);
  ts.errors.script({Answer::Retry, Answer::Quit});
  EXPECT_THROW(name_value(areas, variables, "VRPY"), RunStop);
  // Retry then Quit raises the error twice; the second record counts two tries and offers no
  // default.
  ASSERT_EQ(ts.errors.codes(), (std::vector<std::string>{"BASE/1003", "BASE/1003"}));
  EXPECT_EQ(ts.errors.raised[1].operation, "VRPY");
  EXPECT_EQ(ts.errors.raised[1].tries, 2);
  EXPECT_FALSE(ts.errors.raised[1].can_default);
}

TEST_F(Names, RetryFindsAVariableCreatedMeanwhile) {
  // The handler creates the variable before answering Retry, so the second lookup finds it without
  // raising again.
  struct CreateThenRetry final : ErrorHandler {
    Variables* variables;
    Choice raise(ErrorRecord&) override {
      variables->set("LATE", Value::of_whole(5));
      return Choice::Retry;
    }
  } handler;
  handler.variables = &variables;
  Services services{handler, ts.frames, ts.keyboard};
  store::WorkAreas own(services);
  EXPECT_EQ(name_value(own, variables, "LATE").whole, 5);
}

}  // namespace
}  // namespace zolm::test
