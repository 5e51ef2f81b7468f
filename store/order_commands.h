// The program's order operations on the current work area: create an order
// (DBCREATEINDEX) and clear the orders (ORDLISTCLEAR). Seeking is the work
// areas' DBSEEK.
#pragma once

#include <string>

#include "store/order_key.h"
#include "store/work_areas.h"

namespace zolm::store {

// Commits the current record, creates the order file (".ntx" added to a name
// without extension) from every record, closes the area's other orders, makes
// the new one the only and controlling order and goes top. After Default on
// the create error the area keeps its orders and its record pointer. Without
// a table: DBCMD/2001 "Workarea not in use".
void create_index(WorkAreas& areas, const std::string& index_name, const std::string& expression,
                  KeyFunction key);

// Commits the current record and closes every order of the current area
// (the files stay); the pointer does not move.
void clear_orders(WorkAreas& areas);

}  // namespace zolm::store
