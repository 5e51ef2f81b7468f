// A tagged export made up for tests: articles with every tag the import
// reads, long lines that the normaliser breaks, continuation lines and cited
// references, so that the whole run has work to do without the real exports.
#pragma once

#include <string>

namespace zolm::test {

inline std::string synthetic_export(int articles) {
  std::string out = "FN Made-up Export\nVR 1.0\n";
  for (int i = 1; i <= articles; ++i) {
    const std::string n = std::to_string(i);
    out += "PT J\n";
    out += "AU Smith, J" + n + "\n   Jones, K\n   Mbeki, T" + n + "\n";
    out += "AF Smith, John " + n + "\n   Jones, Karen\n   Mbeki, Thabo " + n + "\n";
    out += "TI A study of networks number " + n + " with a title that runs on\n   into a second line\n";
    out += "SO JOURNAL OF MADE UP STUDIES\n";
    out += "LA English\nDT Article\n";
    out += "DE networks; citations; keyword " + n + "\n";
    out += "ID NETWORKS; SCIENCE; INNOVATION" + n + "\n";
    out += "AB ";
    for (int s = 0; s < 12; ++s) out += "This sentence " + std::to_string(s) + " of abstract " + n + " says little. ";
    out += "\n";
    out += "C1 [Smith, J; Jones, K] Univ Amsterdam, Dept Commun, NL-1012 Amsterdam, Netherlands.\n";
    out += "   [Mbeki, T] Univ Cape Town, ZA-7700 Cape Town, South Africa.\n";
    out += "RP Smith, J (reprint author), Univ Amsterdam, Amsterdam, Netherlands.\n";
    out += "EM smith" + n + "@example.org\n";
    out += "CR ADAMS J, 1990, RES POLICY, V19, P1\n";
    for (int r = 0; r < 8; ++r) {
      out += "   AUTHOR" + std::to_string(r) + " X, " + std::to_string(1950 + (i + r) % 60) +
             ", J MADE UP, V" + std::to_string(r + 1) + ", P" + std::to_string(10 * r + i) + "\n";
    }
    out += "NR 9\nTC " + std::to_string(i % 17) + "\n";
    out += "PU MADE UP PRESS\nSN 0000-000" + std::to_string(i % 10) + "\nJ9 J MADE UP STUD\n";
    out += "PD JAN\nPY " + std::to_string(1990 + i % 30) + "\nVL " + n + "\nIS 2\nBP 1\nEP 20\nPG 20\n";
    out += "WC Information Science & Library Science\nSC Information Science & Library Science\n";
    out += "UT WOS:" + std::string(15 - n.size(), '0') + n + "\n";
    out += "ER\n\n";
  }
  out += "EF\n";
  return out;
}

}  // namespace zolm::test
