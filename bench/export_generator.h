// A generator of realistic citation-index exports in the tagged plain-text
// format, for the benchmarks and the whole-run checksum test. The same options
// always give the same bytes: it uses its own random numbers (no library
// distribution, whose results differ between library versions) and no clock.
//
// Each record varies which tags it has and how long its lists are: author
// lists of 1 to 200 names with full names and e-mails, addresses with and
// without bracketed author lists (many naming a single author), cited
// references of every shape (with DOI, year-first, numbers that read as
// patents, no comma at all, lines long enough to be broken into two and three
// pieces), keywords over several lines, abstracts of up to 10,000 characters,
// years from 1900 to the last year, a few records without "PY", and UTF-8
// names. The records start with a UTF-8 byte-order mark and "FN"/"VR" lines
// and end with "EF", with LF line ends, as saved files do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::bench {

struct ExportOptions {
  long records = 500;
  std::uint64_t seed = 1;
  int last_year = 2025;  // the latest publication and cited year
  // Some reprint lines name several corresponding authors, each with an
  // address of its own and the entries separated by ".; ", as current exports
  // write them. Off by default, so that the exports of the benchmarks and of
  // the whole-run checksum keep their bytes.
  bool several_reprint_authors = false;
  // Every record's first author is "Wang, XM" with the full name "Wang,
  // Xiaoming", and every record has addresses whose bracketed lists name him
  // first, by that short name, beside at least one more author: the full names
  // never hold the name, so each of these lookups falls back to the author
  // names, where every record has a row under the same key. Off by default.
  bool short_name_in_every_address = false;
};

namespace export_detail {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in [0, n).
  long below(long n) { return n <= 0 ? 0 : static_cast<long>(next() % static_cast<std::uint64_t>(n)); }
  // A whole number in [lo, hi].
  long between(long lo, long hi) { return lo + below(hi - lo + 1); }
  // True with the given chance in percent.
  bool percent(long p) { return below(100) < p; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(below(static_cast<long>(v.size())))];
  }

 private:
  std::uint64_t state_;
};

inline const std::vector<std::string>& surnames() {
  static const std::vector<std::string> v = {
      "Smith", "Garcia", "Wang", "Li", "Zhang", "Müller", "Jönsson", "Kowalski", "Nguyen",
      "Okafor", "Rossi", "Tanaka", "Suzuki", "Kim", "Park", "Ivanov", "Novak", "Silva",
      "Santos", "O'Brien", "Schmidt", "Dubois", "Lefèvre", "Andersson", "Nielsen", "Hansen",
      "Çelik", "Yılmaz", "Papadopoulos", "Horvath", "Kovač", "Østergaard", "Łukasiewicz",
      "Fernández", "Martínez", "Gómez", "Patel", "Singh", "Kumar", "Sato", "Chen", "Liu",
      "Huang", "Zhao", "Wu", "Zhou", "Xu", "Sun", "Ma", "Hu", "Guo", "He", "Lin", "Luo",
      "Brown", "Taylor", "Wilson", "Moore", "Clark", "Lewis", "Walker", "Hall", "Young",
      "Van der Berg", "De Vries", "Bakker", "Janssen", "Peeters", "Mertens", "Haddad",
      "Rahman", "Hossain", "Ahmed", "Ali", "Mensah", "Adeyemi", "Kariuki", "Mwangi",
      "Bergström", "Lindqvist", "Virtanen", "Korhonen", "Nowak", "Wiśniewski", "Popescu",
      "Ionescu", "Petrov", "Sokolov", "Abe", "Latif", "Suryolo", "Rifai", "Da Costa"};
  return v;
}

inline const std::vector<std::string>& given_names() {
  static const std::vector<std::string> v = {
      "Anna", "Bob", "Carlos", "Dmitri", "Elena", "Fatima", "Gustav", "Hiroshi", "Ines",
      "Jan", "Karin", "Lars", "Maria", "Nils", "Olga", "Pedro", "Qing", "Rosa", "Stefan",
      "Tomás", "Ulla", "Vera", "Wei", "Xiaoming", "Yuki", "Zoltán", "Ahmad", "Björn",
      "Chiara", "Dong", "Emre", "François", "Giulia", "Hannah", "Ivan", "José", "Kenji",
      "Linlin", "Mette", "Nadia", "Oskar", "Priya", "Rui", "Sören", "Taku", "Uwe",
      "Valentina", "Wojciech", "Xin", "Yan", "Zhigang", "Devi", "Hiromi", "Kabul"};
  return v;
}

inline const std::vector<std::string>& words() {
  static const std::vector<std::string> v = {
      "analysis", "soil", "volcanic", "ash", "diffusion", "model", "evaluation", "network",
      "citation", "growth", "transport", "carbon", "nitrogen", "water", "climate", "energy",
      "structure", "dynamics", "protein", "cell", "gene", "expression", "patients",
      "treatment", "clinical", "trial", "randomized", "cohort", "risk", "factors",
      "learning", "optimization", "algorithm", "performance", "thermal", "stability",
      "surface", "interface", "composite", "material", "properties", "mechanical",
      "measurement", "field", "laboratory", "experimental", "numerical", "simulation",
      "urban", "policy", "economic", "social", "health", "education", "students", "teachers",
      "innovation", "science", "technology", "research", "impact", "journals", "scientometric",
      "bibliometric", "indicators", "collaboration", "international", "regional", "spatial",
      "temporal", "distribution", "pattern", "tillage", "management", "stabilization",
      "morphology", "mineral", "content", "chemical", "characteristics", "physical", "effects",
      "under", "with", "from", "between", "during", "and", "of", "in", "for", "the", "on", "a"};
  return v;
}

struct Journal {
  std::string name;  // SO
  std::string j9;    // J9
  std::string ji;    // JI
};

// Journals made from subject words, some with "&" (the batch file then takes J9).
inline std::vector<Journal> make_journals(Random& r) {
  static const char* subjects[] = {
      "SOIL SCIENCE", "GEOPHYSICS", "APPLIED PHYSICS", "CLIMATE", "ECOLOGY", "PLANT CELL",
      "BIOCHEMISTRY", "INFORMETRICS", "SCIENTOMETRICS", "MATERIALS", "ROBOTICS", "MEDICINE",
      "CLINICAL ONCOLOGY", "AGRONOMY", "HYDROLOGY", "CHEMICAL ENGINEERING", "STATISTICS",
      "ECONOMICS", "EDUCATION", "NEUROSCIENCE", "OPTICS", "ACOUSTICS", "ZOOLOGY", "GEOMATE"};
  static const char* heads[] = {"JOURNAL OF ", "INTERNATIONAL JOURNAL OF ", "ANNALS OF ",
                                "ADVANCES IN ", "REVIEWS IN ", "ARCHIVES OF "};
  std::vector<Journal> v;
  for (const char* s : subjects) {
    for (int k = 0; k < 3; ++k) {
      Journal j;
      const std::string head = heads[r.below(6)];
      j.name = head + s;
      if (r.percent(25)) j.name += " & ENVIRONMENT";
      std::string abbrev;
      for (std::size_t i = 0; i < j.name.size(); ++i) {
        if (i == 0 || j.name[i - 1] == ' ') {
          std::size_t end = j.name.find(' ', i);
          std::string w = j.name.substr(i, end == std::string::npos ? std::string::npos : end - i);
          if (w == "OF" || w == "&" || w == "IN") continue;
          if (!abbrev.empty()) abbrev += ' ';
          abbrev.append(w, 0, 5);
        }
      }
      j.j9 = abbrev;
      j.ji = abbrev;  // "Int. J. Soil" style: each word's first letter upper case
      for (std::size_t i = 1; i < j.ji.size(); ++i) {
        const char c = j.ji[i];
        if (c >= 'A' && c <= 'Z' && j.ji[i - 1] != ' ') j.ji[i] = static_cast<char>(c - 'A' + 'a');
      }
      v.push_back(j);
    }
  }
  return v;
}

// Categories as exports write them: mixed case; most are names the category
// vector knows, a few are not.
inline const std::vector<std::string>& categories() {
  static const std::vector<std::string> v = {
      "Engineering, Civil", "Soil Science", "Agronomy", "Plant Sciences", "Ecology",
      "Physics, Applied", "Chemistry, Multidisciplinary", "Materials Science, Multidisciplinary",
      "Information Science & Library Science", "Computer Science, Interdisciplinary Applications",
      "Environmental Sciences", "Geosciences, Multidisciplinary", "Water Resources",
      "Meteorology & Atmospheric Sciences", "Biochemistry & Molecular Biology", "Cell Biology",
      "Oncology", "Medicine, General & Internal", "Neurosciences", "Psychology, Social",
      "Economics", "Management", "Education & Educational Research", "Mathematics, Applied",
      "Statistics & Probability", "Optics", "Acoustics", "Zoology", "Robotics", "Energy & Fuels",
      "Engineering, Electrical & Electronic", "Nanoscience & Nanotechnology", "Physics",
      "Engineering", "Green & Sustainable Science & Technology", "Multidisciplinary Sciences",
      "Public, Environmental & Occupational Health", "Remote Sensing", "Geography, Physical",
      "Sociology", "Business, Finance", "Business"};
  return v;
}

inline const std::vector<std::string>& places() {
  static const std::vector<std::string> v = {
      "Boston, MA 02115 USA", "Cambridge, MA 02139 USA", "New York, NY 10021 USA",
      "Berkeley, CA 94720 USA", "Beijing, Peoples R China", "Shanghai 200240, Peoples R China",
      "Oxford OX1 3TA, England", "London WC1E 6BT, England", "A-1090 Vienna, Austria",
      "Tokyo, Japan", "Yogyakarta, Indonesia", "Paris, France", "Lund, Sweden",
      "Uppsala, Sweden", "D-80333 Munich, Germany", "Amsterdam, Netherlands", "Leuven, Belgium",
      "Madrid, Spain", "Sao Paulo, SP, Brazil", "Sydney, NSW 2052, Australia",
      "L-1511 Luxembourg, Luxembourg", "Seoul, South Korea", "Ankara, Turkey", "Nairobi, Kenya",
      "Toronto, ON, Canada", "Zurich, Switzerland", "Warsaw, Poland", "Helsinki, Finland"};
  return v;
}

inline const std::vector<std::string>& institutions() {
  static const std::vector<std::string> v = {
      "Univ A", "Gadjah Mada Univ", "Chinese Acad Sci", "Univ Tokyo", "Harvard Univ",
      "MIT", "Univ Oxford", "Lund Univ", "Tech Univ Munich", "Katholieke Univ Leuven",
      "Univ Vienna", "Univ Sao Paulo", "Seoul Natl Univ", "Univ Nairobi", "Univ Toronto",
      "ETH", "Polish Acad Sci", "Univ Helsinki", "CNRS", "Max Planck Inst"};
  return v;
}

inline const std::vector<std::string>& departments() {
  static const std::vector<std::string> v = {
      "Dept Civil & Environm Engn", "Inst Geog Sci & Nat Resources Res", "Grad Sch Agr & Life Sci",
      "Dept Phys", "Dept Chem", "Sch Med", "Dept Informat Sci", "Ctr Sci & Technol Studies",
      "Dept Econ", "Key Lab Ecosyst Network Observat & Modeling", "Fac Sci", "Dept Biol",
      "Inst Soil Sci", "Sch Publ Hlth", "Dept Comp Sci"};
  return v;
}

// Appends "TAG text" with the text broken at blanks into lines of at most
// width characters; the further lines begin with three blanks.
inline void wrapped(std::string& out, std::string_view tag, std::string_view text,
                    std::size_t width = 67) {
  out += tag;
  out += ' ';
  std::size_t line = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view w = text.substr(i, end - i);
    if (line > 0 && line + 1 + w.size() > width) {
      out += "\n   ";
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += w;
    line += w.size();
    i = end + 1;
  }
  out += '\n';
}

// Appends "TAG" with one item per line.
inline void listed(std::string& out, std::string_view tag, const std::vector<std::string>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? std::string(tag) + " " : std::string("   ");
    out += items[i];
    out += '\n';
  }
}

inline std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

inline std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

inline std::string number(long n) { return std::to_string(n); }

struct Person {
  std::string surname;
  std::string given;
  std::string initials;
};

class Generator {
 public:
  explicit Generator(const ExportOptions& options)
      : options_(options), r_(options.seed), journals_(make_journals(r_)) {}

  void write(std::ostream& out) {
    std::string head = "\xEF\xBB\xBF" "FN Generated Web of Science export\nVR 1.0\n";
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::string record;
    for (long k = 0; k < options_.records; ++k) {
      record.clear();
      make_record(record);
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    out.write("EF\n", 3);
  }

 private:
  std::string sentence(long n_words) {
    std::string s;
    for (long i = 0; i < n_words; ++i) {
      if (i > 0) s += ' ';
      s += r_.pick(words());
    }
    return s;
  }

  Person person() {
    Person p;
    p.surname = r_.pick(surnames());
    p.given = r_.pick(given_names());
    p.initials = p.given.substr(0, 1);
    if (r_.percent(40)) {
      const std::string second = r_.pick(given_names());
      p.given += " " + second;
      p.initials += second.substr(0, 1);
    }
    return p;
  }

  long author_count() {
    const long roll = r_.below(1000);
    if (roll < 150) return 1;
    if (roll < 900) return r_.between(2, 8);
    if (roll < 980) return r_.between(9, 40);
    return r_.between(41, 200);
  }

  // A publication year: mostly recent, down to 1900.
  int publication_year() {
    const long back = r_.percent(80) ? r_.below(25) : r_.below(options_.last_year - 1900 + 1);
    return static_cast<int>(std::max<long>(1900, options_.last_year - back));
  }

  int cited_year(int year) {
    const long back = r_.percent(85) ? r_.below(20) : r_.below(120);
    return static_cast<int>(std::max<long>(1900, year - back));
  }

  std::string doi() {
    std::string d = "10." + number(r_.between(1000, 9999)) + "/";
    static const char* prefixes[] = {"j.", "s", "ab", "", "BF"};
    d += prefixes[r_.below(5)];
    d += lower(r_.pick(words()).substr(0, 4)) + "." + number(r_.between(2000, 2025)) + "." +
         number(r_.between(1, 99999));
    return d;
  }

  std::string cited_author() {
    const Person p = person();
    std::string a = p.surname + " " + p.initials;
    if (r_.percent(30)) a = upper(a);
    if (r_.percent(10)) a += ".";
    return a;
  }

  // One cited reference, in one of the shapes an export holds.
  std::string reference(int year) {
    const long shape = r_.below(100);
    const Journal& j = r_.pick(journals_);
    const std::string y = number(cited_year(year));
    const std::string vol = ", V" + number(r_.between(1, 400));
    const std::string page = ", P" + number(r_.between(1, 3000));
    if (shape < 45) return cited_author() + ", " + y + ", " + j.j9 + vol + page + ", DOI " + doi();
    if (shape < 70) return cited_author() + ", " + y + ", " + j.j9 + vol + page;
    if (shape < 74) return y + ", " + j.j9 + vol + page;  // year first
    if (shape < 77) return "[Anonymous], " + y + ", " + j.j9 + vol;
    if (shape < 80) return cited_author() + ", " + y + ", " + number(r_.between(1000000, 9999999));
    if (shape < 82) return number(r_.between(19, 20)) + "TH CENT " + upper(r_.pick(words())) + ", " + y + vol + page;
    if (shape < 85) {
      static const char* bodies[] = {"WORLD HEALTH ORGANIZATION", "OECD", "UNITED NATIONS",
                                     "EUROPEAN COMMISSION", "NATIONAL RESEARCH COUNCIL"};
      return bodies[r_.below(5)];
    }
    if (shape < 88) return cited_author() + ", " + y + ", P IEEE INT C " + upper(r_.pick(words())) + " " + y + page;
    if (shape < 90) return cited_author() + ", " + y + ", " + upper(sentence(r_.between(2, 5)));
    if (shape < 96) {
      // Long: a book title and two DOIs, broken by the normaliser into two pieces.
      return cited_author() + ", " + y + ", " + upper(sentence(r_.between(12, 18))) + vol + page +
             ", DOI [" + doi() + ", " + doi() + "]";
    }
    // Very long: three pieces or more.
    return cited_author() + ", " + y + ", " + upper(sentence(r_.between(30, 45))) + vol + page +
           ", DOI " + doi();
  }

  std::string address(const std::vector<Person>& authors, bool bracketed) {
    std::string a;
    if (bracketed) {
      // Many lists name one author; some name many.
      long n = r_.percent(55) ? 1 : r_.between(2, static_cast<long>(authors.size()));
      n = std::min<long>(n, static_cast<long>(authors.size()));
      long first = r_.below(static_cast<long>(authors.size()) - n + 1);
      const bool short_first = options_.short_name_in_every_address;
      if (short_first) {
        n = std::max<long>(n, 2);
        first = 0;
      }
      a += "[";
      for (long i = 0; i < n; ++i) {
        const Person& p = authors[static_cast<std::size_t>(first + i)];
        if (i > 0) a += "; ";
        a += p.surname + ", " + (short_first && first + i == 0 ? p.initials : p.given);
      }
      a += "] ";
    }
    a += r_.pick(institutions()) + ", " + r_.pick(departments()) + ", " + r_.pick(places()) + ".";
    return a;
  }

  void make_record(std::string& out) {
    static const char* types[] = {"J", "J", "J", "J", "S", "B", "P"};
    out += "PT ";
    out += types[r_.below(7)];
    out += '\n';

    std::vector<Person> authors;
    const bool short_first = options_.short_name_in_every_address;
    const long n_authors = short_first ? std::max<long>(author_count(), 2) : author_count();
    for (long i = 0; i < n_authors; ++i) authors.push_back(person());
    if (short_first) authors[0] = Person{"Wang", "Xiaoming", "XM"};
    std::vector<std::string> au, af;
    for (const Person& p : authors) {
      au.push_back(p.surname + ", " + p.initials);
      af.push_back(p.surname + ", " + p.given);
    }
    listed(out, "AU", au);
    listed(out, "AF", af);

    wrapped(out, "TI", sentence(r_.between(5, 30)));
    const Journal& journal = r_.pick(journals_);
    wrapped(out, "SO", journal.name);
    out += r_.percent(95) ? "LA English\n" : "LA German\n";
    static const char* doc_types[] = {"Article", "Article", "Article", "Review",
                                      "Proceedings Paper", "Editorial Material",
                                      "Article; Proceedings Paper"};
    out += "DT ";
    out += doc_types[r_.below(7)];
    out += '\n';

    if (r_.percent(75)) wrapped(out, "DE", keyword_list(false));
    if (r_.percent(90)) wrapped(out, "ID", keyword_list(true));
    if (r_.percent(92)) {
      const long length = r_.percent(3) ? r_.between(6000, 10000) : r_.between(100, 2400);
      std::string ab;
      while (static_cast<long>(ab.size()) < length) {
        std::string s = sentence(r_.between(6, 25));
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
        ab += (ab.empty() ? "" : " ") + s + ".";
      }
      ab.resize(static_cast<std::size_t>(length));
      while (ab.back() == ' ') ab.pop_back();
      out += "AB " + ab + "\n";
    }

    // Addresses: with bracketed author lists (most), or plain (older records).
    std::vector<std::string> addresses;
    const bool bracketed = r_.percent(80) || short_first;
    long n_addresses = r_.percent(4) ? 0 : r_.between(1, std::min<long>(12, 1 + n_authors / 2));
    if (short_first) n_addresses = std::max<long>(n_addresses, 1);
    for (long i = 0; i < n_addresses; ++i) addresses.push_back(address(authors, bracketed));
    listed(out, "C1", addresses);
    if (options_.several_reprint_authors && r_.percent(25)) {
      // Two to four entries, some of them the same author at another address.
      const char* phrase = r_.percent(50) ? " (corresponding author), " : " (reprint author), ";
      const long entries = r_.between(2, 4);
      std::string rp;
      for (long e = 0; e < entries; ++e) {
        const Person& p = authors[static_cast<std::size_t>(r_.below(std::min<long>(n_authors, 3)))];
        rp += (rp.empty() ? "" : "; ") + p.surname + ", " + p.initials + phrase + r_.pick(institutions()) +
              ", " + r_.pick(departments()) + ", " + r_.pick(places()) + ".";
      }
      wrapped(out, "RP", rp, r_.percent(50) ? 67 : 400);
    } else if (r_.percent(97)) {
      const Person& p = authors[0];
      std::string rp = p.surname + ", " + p.initials;
      if (r_.percent(15) && authors.size() > 1) rp += "; " + authors[1].surname + ", " + authors[1].initials;
      rp += " (reprint author), " + r_.pick(institutions()) + ", " + r_.pick(departments()) + ", " +
            r_.pick(places());
      if (r_.percent(5)) rp += ", " + rp.substr(rp.rfind(' ') + 1);  // a doubled country
      else rp += ".";
      wrapped(out, "RP", rp, r_.percent(50) ? 67 : 400);
    }
    if (r_.percent(90)) {
      std::vector<std::string> mails;
      const long n_mails = std::min<long>(r_.between(1, 4), n_authors);
      for (long i = 0; i < n_mails; ++i) {
        const Person& p = authors[static_cast<std::size_t>(i)];
        mails.push_back(lower(p.given.substr(0, 1)) + "." + lower(p.surname.substr(0, 6)) + "@" +
                        lower(r_.pick(words())) + ".edu");
      }
      if (r_.percent(50)) {
        std::string line;
        for (const std::string& m : mails) line += (line.empty() ? "" : "; ") + m;
        out += "EM " + line + "\n";
      } else {
        listed(out, "EM", mails);
      }
    }
    if (r_.percent(10)) out += "RI " + authors[0].surname + ", " + authors[0].given + "/A-" + number(r_.between(1000, 9999)) + "-2010\n";
    if (r_.percent(75)) {
      wrapped(out, "FU", "National Science Foundation [" + number(r_.between(100000, 999999)) + "]; " +
                             upper(r_.pick(words())) + " Foundation");
      wrapped(out, "FX", "This work was supported by the " + sentence(r_.between(10, 60)) + ".");
    }

    const int year = publication_year();
    long n_refs = 0;
    if (r_.percent(97)) {
      const long roll = r_.below(100);
      n_refs = roll < 60 ? r_.between(1, 40) : roll < 95 ? r_.between(41, 90) : r_.between(91, 300);
      std::vector<std::string> refs;
      for (long i = 0; i < n_refs; ++i) refs.push_back(reference(year));
      listed(out, "CR", refs);
    }
    out += "NR " + number(n_refs) + "\n";
    const long tc = r_.percent(30) ? 0 : r_.between(1, r_.percent(2) ? 20000 : 200);
    out += "TC " + number(tc) + "\nZ9 " + number(tc) + "\n";
    out += "U1 " + number(r_.below(20)) + "\nU2 " + number(r_.below(60)) + "\n";
    out += "PU " + upper(r_.pick(words())) + " PUBLISHING LTD\nPI " + upper(r_.pick(places()).substr(0, 10)) + "\n";
    wrapped(out, "PA", upper(r_.pick(institutions()) + ", " + r_.pick(places())));
    out += "SN " + number(r_.between(1000, 9999)) + "-" + number(r_.between(1000, 9999)) + "\n";
    if (r_.percent(80)) out += "EI " + number(r_.between(1000, 9999)) + "-" + number(r_.between(100, 999)) + "X\n";
    out += "J9 " + journal.j9 + "\nJI " + journal.ji + "\n";
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (r_.percent(85)) out += std::string("PD ") + months[r_.below(12)] + (r_.percent(30) ? " " + number(r_.between(1, 28)) : "") + "\n";
    if (!r_.percent(1)) out += "PY " + number(year) + "\n";  // a few records have no year
    out += "VL " + number(r_.between(1, 400)) + "\n";
    if (r_.percent(55)) out += "IS " + number(r_.between(1, 24)) + "\n";
    const long bp = r_.between(1, 3000);
    if (r_.percent(87)) {
      out += "BP " + number(bp) + "\nEP " + number(bp + r_.between(0, 40)) + "\n";
    } else {
      out += "AR " + number(r_.between(100000, 999999)) + "\n";
    }
    if (r_.percent(90)) out += "DI " + doi() + "\n";
    out += "PG " + number(r_.between(1, 40)) + "\n";
    std::string wc;
    const long n_categories = r_.percent(70) ? r_.between(1, 2) : r_.between(3, 6);
    for (long i = 0; i < n_categories; ++i) wc += (i ? "; " : "") + r_.pick(categories());
    wrapped(out, "WC", wc);
    wrapped(out, "SC", wc.substr(0, wc.find(',')));
    out += "GA " + number(r_.between(10000, 99999)) + "XY\n";
    out += "UT WOS:000" + number(r_.between(100000000, 999999999)) + "\n";
    if (r_.percent(10)) out += "PM " + number(r_.between(10000000, 39999999)) + "\n";
    out += "ER\n\n";
  }

  std::string keyword_list(bool plus) {
    std::string s;
    const long n = r_.between(2, plus ? 14 : 8);
    for (long i = 0; i < n; ++i) {
      std::string k = sentence(r_.between(1, 3));
      if (plus) k = upper(k);
      s += (i ? "; " : "") + k;
    }
    return s;
  }

  ExportOptions options_;
  Random r_;
  std::vector<Journal> journals_;
};

}  // namespace export_detail

// Writes an export of options.records records to out.
inline void write_export(std::ostream& out, const ExportOptions& options) {
  export_detail::Generator(options).write(out);
}

}  // namespace zolm::bench
