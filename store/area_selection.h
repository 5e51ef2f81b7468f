// A work area selected for a scope: the area that was current before is
// selected again when the scope ends, also when it is left by an unwinding
// Quit or cancel. Helpers that write to another table and come back use it
// instead of selecting their caller's area by number.
#pragma once

#include "store/work_areas.h"

namespace zolm::store {

class AreaSelection {
 public:
  AreaSelection(WorkAreas& areas, int area) : areas_(areas), previous_(areas.current_number()) {
    areas_.select(area);
  }
  // The previous area exists already: selecting it again makes nothing new.
  ~AreaSelection() { areas_.select(previous_); }
  AreaSelection(const AreaSelection&) = delete;
  AreaSelection& operator=(const AreaSelection&) = delete;

 private:
  WorkAreas& areas_;
  int previous_;
};

}  // namespace zolm::store
