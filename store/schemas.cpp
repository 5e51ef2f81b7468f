/*
 * Describes each working table as a list of structure-table rows and appends such lists to the
 * structure table open in the current area. Each list is a function-local static, built on its
 * first call and returned by reference; append_structure_rows turns each row into one appended
 * blank record and fills its fields.
 */
#include "store/schemas.h"

#include <string>

#include "store/table_ops.h"

namespace zolm::store {

void append_structure_rows(WorkAreas& areas, const std::vector<StructureRow>& rows) {
  for (const StructureRow& row : rows) {
    append_blank(areas);
    // The row holds string_views; each is copied into a std::string to make the text value.
    write_field(areas, "FIELD_NAME", Value::of_text(std::string(row.name)));
    write_field(areas, "FIELD_TYPE", Value::of_text(std::string(row.type)));
    // A zero length or zero decimals writes nothing, so FIELD_LEN or FIELD_DEC stays blank, as for
    // the memo row AB.
    if (row.length != 0) write_field(areas, "FIELD_LEN", Value::of_whole(row.length, 3));
    if (row.decimals != 0) write_field(areas, "FIELD_DEC", Value::of_whole(row.decimals, 3));
  }
}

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
  // Twenty-seven fields, of which only AB is a memo, with length 0; all the others are character
  // fields except the numeric TC and NREF.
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

const std::vector<StructureRow>& category_rows() {
  static const std::vector<StructureRow> rows = {
      {"sc", "c", 60},
      {"number", "n", 6},
  };
  return rows;
}

const std::vector<StructureRow>& year_count_rows() {
  static const std::vector<StructureRow> rows = {
      {"rpy", "n", 5},
      {"zolm", "n", 9},
  };
  return rows;
}

const std::vector<StructureRow>& median_extra_rows() {
  // QUANTILE is the one row in these lists with decimals, so it is the only row whose FIELD_DEC
  // gets written.
  static const std::vector<StructureRow> rows = {
      {"median", "n", 9},
      {"quantile", "n", 7, 2},
  };
  return rows;
}

}  // namespace zolm::store
