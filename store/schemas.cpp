#include "store/schemas.h"

namespace zolm::store {

const std::vector<StructureRow>& data_rows() {
  static const std::vector<StructureRow> rows = {
      {"data", "c", 210},
      {"fieldn", "c", 3},
  };
  return rows;
}

const std::vector<StructureRow>& people_rows() {
  static const std::vector<StructureRow> rows = {
      {"nr", "c", 8},
      {"au", "c", 80},
      {"aunr", "n", 4},
  };
  return rows;
}

const std::vector<StructureRow>& address_rows() {
  static const std::vector<StructureRow> rows = {
      {"nr", "c", 8},
      {"csnr", "n", 6},
      {"cs", "c", 254},
      {"country", "c", 80},
  };
  return rows;
}

const std::vector<StructureRow>& cited_reference_rows() {
  static const std::vector<StructureRow> rows = {
      {"nr", "c", 8},       {"cr", "c", 254},        {"rau", "c", 254},
      {"rpy", "n", 5},      {"journalcr", "c", 40},  {"doi", "c", 90},
  };
  return rows;
}

const std::vector<StructureRow>& article_rows() {
  static const std::vector<StructureRow> rows = {
      {"nr", "c", 8},   {"ti", "c", 254}, {"so", "c", 154},  {"la", "c", 10},
      {"dt", "c", 50},  {"ab", "m", 0},   {"sn", "c", 15},   {"pu", "c", 50},
      {"tc", "n", 6},   {"bp", "c", 10},  {"ep", "c", 10},   {"pg", "c", 3},
      {"j9", "c", 40},  {"py", "c", 10},  {"pd", "c", 10},   {"vl", "c", 10},
      {"is", "c", 5},   {"ut", "c", 30},  {"rp", "c", 254},  {"de", "c", 254},
      {"nref", "n", 5}, {"wc", "c", 254}, {"sc", "c", 254},  {"id", "c", 254},
      {"fu", "c", 254}, {"fx", "c", 254}, {"pmid", "c", 20},
  };
  return rows;
}

const std::vector<StructureRow>& author_address_rows() {
  static const std::vector<StructureRow> rows = {
      {"nr", "c", 8},
      {"afnr", "n", 6},
      {"csnr", "n", 6},
  };
  return rows;
}

}  // namespace zolm::store
