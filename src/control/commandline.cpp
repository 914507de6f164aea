#include "control/commandline.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "control/errors.h"
#include "control/optionvalues.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "control/usage.h"
#include "dozerur/dozerur.h"

namespace lumoro {

namespace {

// What a value option accepts. The ranges of the help text ("p < k" and the
// like) are not enforced; these only keep out values that no step can use.
enum class Accepts {
  positiveint,   // an integer >= 1
  kmerlength,    // an integer from 1 to the largest k the library takes
  naturalint,    // an integer >= 0
  number,        // an integer or a real
  insertsize,    // an integer or a list of integers, each from 1 to largestinsertsize
  support,       // an integer or a list of integers, each at least 1
  filenames,     // a text, or a list of texts
  anytext,       // the word itself, never converted
};

struct ValueOption {
  std::string_view word;
  Accepts accepts;
  void (*store)(Parameters&, Value);
};

// In the order of the option table; later checks report in this order too.
const std::array<ValueOption, 14> valueoptions{{
    {"-k", Accepts::kmerlength, [](Parameters& p, Value v) { p.k_mer = v.asint(); }},
    {"-p", Accepts::naturalint, [](Parameters& p, Value v) { p.p_mer = v.asint(); }},
    {"-m", Accepts::positiveint, [](Parameters& p, Value v) { p.m_mer = std::move(v); }},
    {"-i1", Accepts::filenames, [](Parameters& p, Value v) { p.infile1 = std::move(v); }},
    {"-i2", Accepts::filenames, [](Parameters& p, Value v) { p.infile2 = std::move(v); }},
    {"-o", Accepts::anytext, [](Parameters& p, Value v) { p.outname = v.astext(); }},
    {"-is", Accepts::insertsize, [](Parameters& p, Value v) { p.insertsize = std::move(v); }},
    {"-ss", Accepts::support, [](Parameters& p, Value v) { p.s_number = std::move(v); }},
    {"-cs", Accepts::naturalint, [](Parameters& p, Value v) { p.c_number = v.asint(); }},
    {"-ml", Accepts::naturalint, [](Parameters& p, Value v) { p.minlen = v.asint(); }},
    {"-sp", Accepts::number, [](Parameters& p, Value v) { p.splitparameter = std::move(v); }},
    {"-hp", Accepts::number,
     [](Parameters& p, Value v) { p.homogeneousparameter = std::move(v); }},
    {"-rp", Accepts::number, [](Parameters& p, Value v) { p.repeatparameter = std::move(v); }},
    {"-ie", Accepts::number,
     [](Parameters& p, Value v) { p.idealerrorfraction = std::move(v); }},
}};

struct FlagOption {
  std::string_view word;
  void (*store)(Parameters&);
};

const std::array<FlagOption, 5> flagoptions{{
    {"-t", [](Parameters& p) { p.tips = 1; }},
    {"-f", [](Parameters& p) { p.frag = 1; }},
    {"-pm", [](Parameters& p) { p.premate = 1; }},
    {"-pr", [](Parameters& p) { p.prerep = 1; }},
    {"-le", [](Parameters& p) { p.lateestimate = 1; }},
}};

// The last occurrence of one value option: its value word and what it gave.
struct Given {
  std::string word;
  std::optional<Value> value;  // empty when the word has no value
  std::string problem;         // why, when it has none
};

// Whether the value, or every item of it when it is a list, passes `is`.
bool eachitem(const Value& v, bool (Value::*is)() const) {
  if (!v.islist()) return (v.*is)();
  for (const auto& item : v.aslist())
    if (!(item.*is)()) return false;
  return true;
}

// The refusal text for a value the option cannot take, or nothing.
std::optional<std::string> refusal(const ValueOption& option, const Value& v,
                                   const std::string& word) {
  auto bad = [&](const char* wanted) {
    return "Option " + std::string(option.word) + ": " + quotedinput(word) + " is not " + wanted +
           ".";
  };
  switch (option.accepts) {
    case Accepts::positiveint:
      if (!v.isint() || v.asint() < 1) return bad("an integer of at least 1");
      break;
    case Accepts::kmerlength:
      // Refused here, before the k-mer tables are sized from it.
      if (!v.isint() || v.asint() < 1) return bad("an integer of at least 1");
      if (v.asint() > dozerur::largestk)
        return "Option -k: " + quotedinput(word) + " is more than " +
               std::to_string(dozerur::largestk) + ", the longest k-mer the assembler takes.";
      break;
    case Accepts::naturalint:
      if (!v.isint() || v.asint() < 0) return bad("an integer of at least 0");
      break;
    case Accepts::number:
      if (!v.isnumber()) return bad("a number");
      break;
    case Accepts::insertsize:
    case Accepts::support: {
      if (!eachitem(v, &Value::isint)) return bad("an integer or a list of integers");
      // A gap is sized from the insert size and link estimates add and
      // multiply it: past what a library can span it only costs memory
      // (and at the 64-bit edge it overflows).
      const std::int64_t most =
          option.accepts == Accepts::insertsize ? largestinsertsize : INT64_MAX;
      const std::string range = most == INT64_MAX ? "of at least 1"
                                                  : "from 1 to " + std::to_string(most);
      for (const Value& item : v.islist() ? v.aslist() : ValueList{v})
        if (item.asint() < 1 || item.asint() > most)
          return v.islist() ? "Option " + std::string(option.word) + ": " + quotedinput(word) +
                                  " holds " + totext(item) + ", which is not an integer " + range +
                                  "."
                            : bad(("an integer " + range).c_str());
      break;
    }
    case Accepts::filenames:
      // A word that reads as a number is no file name the file test can take.
      if (!eachitem(v, &Value::istext)) return bad("a file name or a list of file names");
      break;
    case Accepts::anytext:
      break;
  }
  return std::nullopt;
}

std::size_t librarycount(const Value& infile1) {
  return infile1.islist() ? infile1.aslist().size() : 1;
}

void testnames(const Value& names) {
  auto test = [](const std::string& name) {
    if (!isregularfile(name)) inputerror(shown(name) + " not found.");
  };
  if (names.islist()) {
    for (const auto& name : names.aslist()) test(name.astext());
  } else {
    test(names.astext());
  }
}

}  // namespace

bool isregularfile(const std::string& path) {
  // A name with a NUL byte would be cut short by the system call.
  if (path.find('\0') != std::string::npos) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

std::string outdirof(const Value& infile1) {
  const std::string& first = infile1.islist() ? infile1.aslist().front().astext() : infile1.astext();
  auto slash = first.rfind('/');
  return slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
}

void setglobals(std::vector<std::string> aa) {
  std::array<std::optional<Given>, valueoptions.size()> given;
  std::array<bool, flagoptions.size()> flagged{};

  for (std::size_t i = 0; i < aa.size();) {
    const std::string& w = aa[i];
    std::size_t v = 0;
    while (v < valueoptions.size() && valueoptions[v].word != w) ++v;
    if (v < valueoptions.size()) {
      Given g;
      if (i + 1 >= aa.size()) {
        g.problem = "Option " + w + " needs a value.";
        i += 1;
      } else {
        g.word = aa[i + 1];
        i += 2;
        if (valueoptions[v].accepts == Accepts::anytext) {
          g.value = Value(g.word);
        } else {
          try {
            g.value = getvalues(g.word);
          } catch (const NoValue& e) {
            g.problem = "Option " + std::string(valueoptions[v].word) + ": " +
                        quotedinput(g.word) + " has no value: " + e.what() + ".";
          }
        }
      }
      given[v] = std::move(g);  // a later occurrence replaces an earlier one
      continue;
    }
    std::size_t f = 0;
    while (f < flagoptions.size() && flagoptions[f].word != w) ++f;
    if (f < flagoptions.size()) {
      flagged[f] = true;
      i += 1;
      continue;
    }
    if (w == "-h" || w == "-H") {
      helpinformation();
      throw HelpShown();
    }
    i += 1;  // stray words are ignored without a message
  }

  // Only the final value of each option is judged, so that a later correct
  // value stands, as it would replace the earlier one.
  for (std::size_t v = 0; v < valueoptions.size(); ++v) {
    if (!given[v]) continue;
    if (!given[v]->value) inputerror(given[v]->problem);
    if (auto why = refusal(valueoptions[v], *given[v]->value, given[v]->word)) inputerror(*why);
  }

  Parameters& p = params();
  for (std::size_t v = 0; v < valueoptions.size(); ++v)
    if (given[v]) valueoptions[v].store(p, std::move(*given[v]->value));
  for (std::size_t f = 0; f < flagoptions.size(); ++f)
    if (flagged[f]) flagoptions[f].store(p);

  if (p.infile1.isnone()) inputerror("Please set the input file.");
  testnames(p.infile1);
  if (!p.infile2.isnone()) {
    bool mismatch = p.infile1.islist() != p.infile2.islist() ||
                    (p.infile1.islist() && p.infile1.aslist().size() != p.infile2.aslist().size());
    if (mismatch) {
      const std::size_t firsts = librarycount(p.infile1), seconds = librarycount(p.infile2);
      inputerror("Files not match.",
                 "Files not match: -i1 names " + std::to_string(firsts) +
                     (firsts == 1 ? " file" : " files") + " and -i2 names " +
                     std::to_string(seconds) + "; name one -i2 file for each -i1 file.");
    }
    testnames(p.infile2);
  }

  // One number serves every library; a list must name one per library.
  std::size_t libraries = librarycount(p.infile1);
  auto enoughfor = [&](const Value& v, std::string_view word) {
    if (v.islist() && v.aslist().size() < libraries)
      inputerror("Option " + std::string(word) + ": " + std::to_string(v.aslist().size()) +
                 " values for " + std::to_string(libraries) + " libraries.");
  };
  enoughfor(p.insertsize, "-is");
  enoughfor(p.s_number, "-ss");

  // The library cuts a k-mer into p_mer + 1 parts of k_mer / (p_mer + 1)
  // letters: with none left it could not work. The default pipeline, which
  // every run takes, works with a k_mer of 1 as 2.
  if (p.p_mer >= std::max<std::int64_t>(p.k_mer, 2))
    inputerror("Option -p: " + totext(p.p_mer) + " leaves no k-mer part for -k " +
               totext(p.k_mer) + ": -k / (-p + 1) must be at least 1.");
}

}  // namespace lumoro
