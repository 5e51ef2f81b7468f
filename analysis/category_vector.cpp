/*
 * Counts how often each of the 224 subject categories occurs in `wc` and writes the counts as
 * "wc10.vec". It first builds the table `wc10` in area 1 from a fresh structure table, with one
 * record per name in list order, and indexes it on `sc`. It then walks `wc` in area 2. For each
 * row it seeks the category in `wc10` and adds 1 to that record's NUMBER. The output pass clears
 * the orders and walks `wc10` in record order, writing one count per line after a header line. The
 * routine ends with the full reset.
 */
#include "analysis/category_vector.h"

#include <string>

#include "analysis/sc09_lines.h"
#include "analysis/structure_table.h"
#include "core/arithmetic.h"
#include "core/number_text.h"
#include "core/text.h"
#include "runtime/full_reset.h"
#include "runtime/line_output.h"
#include "runtime/names.h"
#include "runtime/run_context.h"
#include "runtime/settings.h"
#include "store/order_commands.h"
#include "store/schemas.h"
#include "store/table_ops.h"

namespace zolm {

// Record i+1 of `wc10` receives entry i, so the vector's line order is this list's order.
const std::array<std::string_view, kCategoryCount> kCategoryNames = {
    "ACOUSTICS",
    "AGRICULTURAL ECONOMICS & POLICY",
    "AGRICULTURAL ENGINEERING",
    "AGRICULTURE, DAIRY & ANIMAL SCIENCE",
    "AGRICULTURE, MULTIDISCIPLINARY",
    "AGRONOMY",
    "ALLERGY",
    "ANATOMY & MORPHOLOGY",
    "ANDROLOGY",
    "ANESTHESIOLOGY",
    "ANTHROPOLOGY",
    "AREA STUDIES",
    "ASTRONOMY & ASTROPHYSICS",
    "AUTOMATION & CONTROL SYSTEMS",
    "BEHAVIORAL SCIENCES",
    "BIOCHEMICAL RESEARCH METHODS",
    "BIOCHEMISTRY & MOLECULAR BIOLOGY",
    "BIODIVERSITY CONSERVATION",
    "BIOLOGY",
    "BIOPHYSICS",
    "BIOTECHNOLOGY & APPLIED MICROBIOLOGY",
    "BUSINESS",
    "BUSINESS, FINANCE",
    "CARDIAC & CARDIOVASCULAR SYSTEMS",
    "CELL & TISSUE ENGINEERING",
    "CELL BIOLOGY",
    "CHEMISTRY, ANALYTICAL",
    "CHEMISTRY, APPLIED",
    "CHEMISTRY, INORGANIC & NUCLEAR",
    "CHEMISTRY, MEDICINAL",
    "CHEMISTRY, MULTIDISCIPLINARY",
    "CHEMISTRY, ORGANIC",
    "CHEMISTRY, PHYSICAL",
    "CLINICAL NEUROLOGY",
    "COMMUNICATION",
    "COMPUTER SCIENCE, ARTIFICIAL INTELLIGENCE",
    "COMPUTER SCIENCE, CYBERNETICS",
    "COMPUTER SCIENCE, HARDWARE & ARCHITECTURE",
    "COMPUTER SCIENCE, INFORMATION SYSTEMS",
    "COMPUTER SCIENCE, INTERDISCIPLINARY APPLICATIONS",
    "COMPUTER SCIENCE, SOFTWARE ENGINEERING",
    "COMPUTER SCIENCE, THEORY & METHODS",
    "CONSTRUCTION & BUILDING TECHNOLOGY",
    "CRIMINOLOGY & PENOLOGY",
    "CRITICAL CARE MEDICINE",
    "CRYSTALLOGRAPHY",
    "CULTURAL STUDIES",
    "DEMOGRAPHY",
    "DENTISTRY, ORAL SURGERY & MEDICINE",
    "DERMATOLOGY",
    "DEVELOPMENTAL BIOLOGY",
    "ECOLOGY",
    "ECONOMICS",
    "EDUCATION & EDUCATIONAL RESEARCH",
    "EDUCATION, SCIENTIFIC DISCIPLINES",
    "EDUCATION, SPECIAL",
    "ELECTROCHEMISTRY",
    "EMERGENCY MEDICINE",
    "ENDOCRINOLOGY & METABOLISM",
    "ENERGY & FUELS",
    "ENGINEERING, AEROSPACE",
    "ENGINEERING, BIOMEDICAL",
    "ENGINEERING, CHEMICAL",
    "ENGINEERING, CIVIL",
    "ENGINEERING, ELECTRICAL & ELECTRONIC",
    "ENGINEERING, ENVIRONMENTAL",
    "ENGINEERING, GEOLOGICAL",
    "ENGINEERING, INDUSTRIAL",
    "ENGINEERING, MANUFACTURING",
    "ENGINEERING, MARINE",
    "ENGINEERING, MECHANICAL",
    "ENGINEERING, MULTIDISCIPLINARY",
    "ENGINEERING, OCEAN",
    "ENGINEERING, PETROLEUM",
    "ENTOMOLOGY",
    "ENVIRONMENTAL SCIENCES",
    "ENVIRONMENTAL STUDIES",
    "ERGONOMICS",
    "ETHICS",
    "ETHNIC STUDIES",
    "EVOLUTIONARY BIOLOGY",
    "FAMILY STUDIES",
    "FISHERIES",
    "FOOD SCIENCE & TECHNOLOGY",
    "FORESTRY",
    "GASTROENTEROLOGY & HEPATOLOGY",
    "GENETICS & HEREDITY",
    "GEOCHEMISTRY & GEOPHYSICS",
    "GEOGRAPHY",
    "GEOGRAPHY, PHYSICAL",
    "GEOLOGY",
    "GEOSCIENCES, MULTIDISCIPLINARY",
    "GERIATRICS & GERONTOLOGY",
    "GERONTOLOGY",
    "HEALTH CARE SCIENCES & SERVICES",
    "HEALTH POLICY & SERVICES",
    "HEMATOLOGY",
    "HISTORY",
    "HISTORY & PHILOSOPHY OF SCIENCE",
    "HISTORY OF SOCIAL SCIENCES",
    "HORTICULTURE",
    "HOSPITALITY, LEISURE, SPORT & TOURISM",
    "IMAGING SCIENCE & PHOTOGRAPHIC TECHNOLOGY",
    "IMMUNOLOGY",
    "INDUSTRIAL RELATIONS & LABOR",
    "INFECTIOUS DISEASES",
    "INFORMATION SCIENCE & LIBRARY SCIENCE",
    "INSTRUMENTS & INSTRUMENTATION",
    "INTEGRATIVE & COMPLEMENTARY MEDICINE",
    "INTERNATIONAL RELATIONS",
    "LAW",
    "LIMNOLOGY",
    "LINGUISTICS",
    "MANAGEMENT",
    "MARINE & FRESHWATER BIOLOGY",
    "MATERIALS SCIENCE, BIOMATERIALS",
    "MATERIALS SCIENCE, CERAMICS",
    "MATERIALS SCIENCE, CHARACTERIZATION & TESTING",
    "MATERIALS SCIENCE, COATINGS & FILMS",
    "MATERIALS SCIENCE, COMPOSITES",
    "MATERIALS SCIENCE, MULTIDISCIPLINARY",
    "MATERIALS SCIENCE, PAPER & WOOD",
    "MATERIALS SCIENCE, TEXTILES",
    "MATHEMATICAL & COMPUTATIONAL BIOLOGY",
    "MATHEMATICS",
    "MATHEMATICS, APPLIED",
    "MATHEMATICS, INTERDISCIPLINARY APPLICATIONS",
    "MECHANICS",
    "MEDICAL ETHICS",
    "MEDICAL INFORMATICS",
    "MEDICAL LABORATORY TECHNOLOGY",
    "MEDICINE, GENERAL & INTERNAL",
    "MEDICINE, LEGAL",
    "MEDICINE, RESEARCH & EXPERIMENTAL",
    "METALLURGY & METALLURGICAL ENGINEERING",
    "METEOROLOGY & ATMOSPHERIC SCIENCES",
    "MICROBIOLOGY",
    "MICROSCOPY",
    "MINERALOGY",
    "MINING & MINERAL PROCESSING",
    "MULTIDISCIPLINARY SCIENCES",
    "MYCOLOGY",
    "NANOSCIENCE & NANOTECHNOLOGY",
    "NEUROIMAGING",
    "NEUROSCIENCES",
    "NUCLEAR SCIENCE & TECHNOLOGY",
    "NURSING",
    "NUTRITION & DIETETICS",
    "OBSTETRICS & GYNECOLOGY",
    "OCEANOGRAPHY",
    "ONCOLOGY",
    "OPERATIONS RESEARCH & MANAGEMENT SCIENCE",
    "OPHTHALMOLOGY",
    "OPTICS",
    "ORNITHOLOGY",
    "ORTHOPEDICS",
    "OTORHINOLARYNGOLOGY",
    "PALEONTOLOGY",
    "PARASITOLOGY",
    "PATHOLOGY",
    "PEDIATRICS",
    "PERIPHERAL VASCULAR DISEASE",
    "PHARMACOLOGY & PHARMACY",
    "PHYSICS, APPLIED",
    "PHYSICS, ATOMIC, MOLECULAR & CHEMICAL",
    "PHYSICS, CONDENSED MATTER",
    "PHYSICS, FLUIDS & PLASMAS",
    "PHYSICS, MATHEMATICAL",
    "PHYSICS, MULTIDISCIPLINARY",
    "PHYSICS, NUCLEAR",
    "PHYSICS, PARTICLES & FIELDS",
    "PHYSIOLOGY",
    "PLANNING & DEVELOPMENT",
    "PLANT SCIENCES",
    "POLITICAL SCIENCE",
    "POLYMER SCIENCE",
    "PRIMARY HEALTH CARE",
    "PSYCHIATRY",
    "PSYCHOLOGY",
    "PSYCHOLOGY, APPLIED",
    "PSYCHOLOGY, BIOLOGICAL",
    "PSYCHOLOGY, CLINICAL",
    "PSYCHOLOGY, DEVELOPMENTAL",
    "PSYCHOLOGY, EDUCATIONAL",
    "PSYCHOLOGY, EXPERIMENTAL",
    "PSYCHOLOGY, MATHEMATICAL",
    "PSYCHOLOGY, MULTIDISCIPLINARY",
    "PSYCHOLOGY, PSYCHOANALYSIS",
    "PSYCHOLOGY, SOCIAL",
    "PUBLIC ADMINISTRATION",
    "PUBLIC, ENVIRONMENTAL & OCCUPATIONAL HEALTH",
    "RADIOLOGY, NUCLEAR MEDICINE & MEDICAL IMAGING",
    "REHABILITATION",
    "REMOTE SENSING",
    "REPRODUCTIVE BIOLOGY",
    "RESPIRATORY SYSTEM",
    "RHEUMATOLOGY",
    "ROBOTICS",
    "SOCIAL ISSUES",
    "SOCIAL SCIENCES, BIOMEDICAL",
    "SOCIAL SCIENCES, INTERDISCIPLINARY",
    "SOCIAL SCIENCES, MATHEMATICAL METHODS",
    "SOCIAL WORK",
    "SOCIOLOGY",
    "SOIL SCIENCE",
    "SPECTROSCOPY",
    "SPORT SCIENCES",
    "STATISTICS & PROBABILITY",
    "SUBSTANCE ABUSE",
    "SURGERY",
    "TELECOMMUNICATIONS",
    "THERMODYNAMICS",
    "TOXICOLOGY",
    "TRANSPLANTATION",
    "TRANSPORTATION",
    "TRANSPORTATION SCIENCE & TECHNOLOGY",
    "TROPICAL MEDICINE",
    "URBAN STUDIES",
    "UROLOGY & NEPHROLOGY",
    "VETERINARY SCIENCES",
    "VIROLOGY",
    "WATER RESOURCES",
    "WOMEN'S STUDIES",
    "ZOOLOGY",
};

namespace {

// The work areas of the vector: the table of the 224 categories that counts
// (wc10) in 1, the subject categories of the articles (wc) in 2.
constexpr int kCategoriesArea = 1;
constexpr int kArticleCategoriesArea = 2;

using namespace sc09_line::category_vector;

}  // namespace

void write_category_vector(RunContext& ctx) {
  store::WorkAreas& areas = ctx.areas;

  ctx.frames.line(kLineSelect);
  areas.select(kCategoriesArea);
  ctx.frames.line(kLineTemp);
  // `wc10` takes its fields from the rows of `store::category_rows()`. The fields SC and NUMBER
  // written below must be among them.
  new_structure_table(ctx, store::category_rows());
  ctx.frames.line(kLineEraseBare);
  // Any earlier `wc10` is erased before it is created again from `temp`.
  ctx.files.FERASE("wc10");
  ctx.frames.line(kLineCreate);
  // Leaves `wc10` open in area 1, which the appends and writes that follow act on.
  store::create_from_structure(areas, "wc10", "temp");

  ctx.frames.line(kLineAppend);
  // All 224 records are appended blank first. The names are written in a second pass from the top.
  for (int i = 0; i < kCategoryCount; ++i) store::append_blank(areas);
  areas.go_top();
  ctx.frames.line(kLineNames);
  for (int i = 0; i < kCategoryCount; ++i) {
    // Skips before every write but the first: i = 0 writes "ACOUSTICS" into record 1, and i = 1
    // moves to record 2 first.
    if (i > 0) areas.skip(1);
    store::write_field(areas, "SC", Value::of_text(std::string(kCategoryNames[static_cast<std::size_t>(i)])));
  }
  ctx.frames.line(kLineIndex);
  // Makes `sc` the controlling order of area 1, which the seeks in the counting loop search.
  store::create_index(areas, "sc", "sc", store::KeyFunction::field("sc"));

  // Counting: each row for the first name that begins with its value.
  ctx.frames.line(kLineUseWc);
  areas.select(kArticleCategoriesArea);
  // Area 1 keeps `wc10` and its order while `wc` is walked in area 2.
  areas.use("wc");
  ctx.frames.line(kLineCount);
  NamedField wc("WC");
  NamedField number("NUMBER");
  while (!areas.eof()) {
    ctx.keyboard.check();
    // VWC holds the row's WC, trailing blanks removed and upper-cased; the seek reads it back. For
    // example, "Ecology " becomes "ECOLOGY".
    ctx.variables.set("VWC", Value::of_text(upper(trim_right(wc.text(ctx)))));
    areas.select(kCategoriesArea);
    ctx.frames.line(kLineSeek);
    // The seek runs in area 1 against the order `sc`. Per the order's rule, a value lands on the
    // first name beginning with it, so "ENGINEERING" would count for "ENGINEERING, AEROSPACE".
    areas.seek(ctx.variables.get("VWC").text);
    // A row whose value matches no name is passed over without being counted.
    if (areas.found()) {
      ctx.frames.line(kLineAdd);
      // Area 1 is selected, so `number` reads and writes `wc10`'s NUMBER for the record the seek
      // found.
      store::write_field(areas, "NUMBER", add(number.read(ctx), Value::of_whole(1)));
    }
    // Area 2 must be selected again before the skip; otherwise the skip would move `wc10` instead
    // of advancing `wc`.
    areas.select(kArticleCategoriesArea);
    ctx.frames.line(kLineCount);
    areas.skip(1);
  }

  // The vector: a header line, then one count per category in list order.
  ctx.frames.line(kLineClearOrders);
  areas.select(kCategoriesArea);
  // Without an order, go_top and skip follow record order, which is list order.
  store::clear_orders(areas);
  areas.go_top();
  ctx.frames.line(kLineEchoFile);
  begin_echo(ctx, "wc10.vec");
  ctx.frames.line(kLineHeader);
  // The vertex count is a literal, so it matches only while the list holds exactly 224 names.
  line_output(ctx, "*Vertices 224");
  ctx.frames.line(kLineCounts);
  while (!areas.eof()) {
    ctx.keyboard.check();
    // One line per category: the count's text from `str`, with blanks removed on both sides.
    line_output(ctx, trim_both(str(number.read(ctx))));
    areas.skip(1);
  }
  ctx.frames.line(kLineEmpty);
  // An empty line closes the file after the 224 counts.
  line_output(ctx, "");
  ctx.frames.line(kLineEchoOff);
  end_echo(ctx);
  ctx.frames.line(kLineReset);
  full_reset(ctx);
}

}  // namespace zolm
