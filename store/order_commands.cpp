/*
 * Runs the order commands on the current work area, each inside a frame named after its command.
 */
#include "store/order_commands.h"

#include "store/file_order.h"

namespace zolm::store {

void create_index(WorkAreas& areas, const std::string& index_name, const std::string& expression,
                  KeyFunction key) {
  FrameGuard frame(areas.services().frames, "DBCREATEINDEX");
  TableFile* table = areas.require_table("DBCREATEINDEX");
  if (!table) return;
  WorkArea& area = areas.current();
  // The build reads the records from the file: a pending change goes first.
  area.commit();
  std::unique_ptr<FileOrder> order =
      FileOrder::create(areas.services(), *table, with_extension(index_name, ".ntx"), expression, std::move(key));
  // A failed create returns before install_order, so the area keeps its orders.
  if (!order) return;
  area.install_order(std::move(order));
}

void clear_orders(WorkAreas& areas) {
  FrameGuard frame(areas.services().frames, "ORDLISTCLEAR");
  if (!areas.require_table("ORDLISTCLEAR")) return;
  areas.current().clear_orders();
}

}  // namespace zolm::store
