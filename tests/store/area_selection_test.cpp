/*
 * Checks that AreaSelection selects the given work area for its lifetime and selects the area
 * current before it again when destroyed, whether scopes nest or are left by an exception.
 */
#include "store/area_selection.h"

#include <stdexcept>

#include "store/area_fixture.h"

namespace zolm::test {
namespace {

using AreaSelections = AreaTest;

TEST_F(AreaSelections, TheAreaBeforeIsSelectedAgainAtTheEndOfTheScope) {
  areas.select(3);
  {
    store::AreaSelection outer(areas, 5);
    EXPECT_EQ(areas.current_number(), 5);
    {
      store::AreaSelection inner(areas, 2);
      EXPECT_EQ(areas.current_number(), 2);
    }
    EXPECT_EQ(areas.current_number(), 5);
  }
  EXPECT_EQ(areas.current_number(), 3);
}

TEST_F(AreaSelections, AlsoWhenTheScopeIsLeftByAnException) {
  areas.select(4);
  EXPECT_THROW(
      {
        store::AreaSelection other(areas, 6);
        throw std::runtime_error("unwound");
      },
      std::runtime_error);
  EXPECT_EQ(areas.current_number(), 4);
}

}  // namespace
}  // namespace zolm::test
