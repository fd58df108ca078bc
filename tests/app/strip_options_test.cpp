/*
 * Checks the option parser on argument vectors built as main would receive them: ParseOptions
 * gives Options when a run can go ahead, or an exit status, 2 for refused words and 0 for help and
 * version. The cases cover bundled short options and abbreviated long ones, values attached or in
 * the next word, the defaults, the GNU backup controls with the environment they read, refused
 * combinations and the layout of the help text.
 */
#include "app/strip_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ombrix::strip {
namespace {

using Words = std::vector<std::string>;

// Parses `args` as the words after the program's name.
std::variant<Options, int> Parse(Words args, std::string* out = nullptr) {
  // The program's path goes in as argv[0], and the vector ends in a null pointer as argv does.
  args.insert(args.begin(), "/usr/bin/ombrix-strip");
  std::vector<char*> argv;
  // data() gives writable chars inside the strings of args, which outlive the call.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream printed, errors;
  // printed and errors capture what the parser would write to standard output and standard error.
  auto result = ParseOptions(static_cast<int>(args.size()), argv.data(), printed, errors);
  if (out) *out = printed.str();
  // The parser must leave argv[0] as it was.
  EXPECT_EQ(std::string(argv[0]), "/usr/bin/ombrix-strip");
  return result;
}

// A refusal is recorded as a failure and default Options are returned, so the test goes on to its
// other expectations.
Options Parsed(const Words& args) {
  auto result = Parse(args);
  if (!std::holds_alternative<Options>(result)) {
    ADD_FAILURE() << "refused: " << testing::PrintToString(args);
    return {};
  }
  return std::get<Options>(result);
}

TEST(StripOptions, BundlesAbbreviationsAndValuesInEitherForm) {
  // "-rij2" bundles -r, -i and -j with 2 attached; "-vs" takes "site.tag" as the value of -s;
  // "public" is an operand among options; "--rem=" gives an empty item; "--in-p" abbreviates
  // --in-place; after "--", "-page.html" is an operand.
  const Options o = Parsed({"-rij2", "-vs", "site.tag", "public", "--rem=", "--remove", "b", "--in-p", "--eol", "lf",
                            "--backup=numbered", "--incl=*.x", "--allow", "--", "-page.html"});
  EXPECT_TRUE(o.recursive);
  EXPECT_TRUE(o.inPlace);
  EXPECT_EQ(o.jobs, 2u);
  EXPECT_EQ(o.verbosity, Verbosity::Verbose);
  EXPECT_EQ(o.setup, "site.tag");
  EXPECT_EQ(o.remove, (Words{"", "b"}));
  EXPECT_EQ(o.lineBreak, "\n");
  EXPECT_EQ(o.backup, BackupMode::Numbered);
  EXPECT_TRUE(o.allowOwnerChange);
  EXPECT_EQ(o.includes, Words{"*.x"});
  EXPECT_EQ(o.files, (Words{"public", "-page.html"}));

  // A lone "-" is an operand, which leaves every other field at its default.
  const Options defaults = Parsed({"-"});
  EXPECT_FALSE(defaults.inPlace || defaults.recursive || defaults.check || defaults.noSetup);
  EXPECT_EQ(defaults.backup, BackupMode::Classic);
  EXPECT_FALSE(defaults.allowOwnerChange);
  EXPECT_EQ(defaults.jobs, 0u);
  EXPECT_TRUE(defaults.lineBreak.empty());
  EXPECT_EQ(defaults.files, Words{"-"});
  EXPECT_EQ(defaults.records, RecordFormat::None);
  EXPECT_EQ(defaults.jsonField, "html");

  const Options records = Parsed({"--reco=jsonl", "--json=body"});
  EXPECT_EQ(records.records, RecordFormat::JsonLines);
  EXPECT_EQ(records.jsonField, "body");
  EXPECT_EQ(Parsed({"--records", "nul"}).records, RecordFormat::Nul);
}

// The backup controls of cp, mv and install, their abbreviations and the
// environment they read; plain -i keeps the classic backup.
TEST(StripOptions, BackupControlsAsGnuToolsTakeThem) {
  struct Case {
    Words args;
    const char* versionControl;  // nullptr: unset
    const char* suffixVariable;
    BackupMode mode;
    const char* suffix;
  };
  // Plain -i stays Classic whatever VERSION_CONTROL says; -b with no value reads it, "t" giving
  // Numbered and unset giving Existing; a value after --backup wins over the environment;
  // SIMPLE_BACKUP_SUFFIX applies unless -S or --suffix gives one, and -S alone asks for a backup.
  const Case cases[] = {
      {{"-i", "x"}, "numbered", ".env", BackupMode::Classic, "~"},
      {{"-ib", "x"}, nullptr, nullptr, BackupMode::Existing, "~"},
      {{"-ib", "x"}, "t", nullptr, BackupMode::Numbered, "~"},
      {{"-i", "--backup", "x"}, "never", ".env", BackupMode::Simple, ".env"},
      {{"-i", "--backup=nu", "x"}, "simple", nullptr, BackupMode::Numbered, "~"},
      {{"-i", "--backup=nil", "x"}, nullptr, nullptr, BackupMode::Existing, "~"},
      {{"-i", "--backup=s", "x"}, nullptr, nullptr, BackupMode::Simple, "~"},
      {{"-i", "--backup=off", "x"}, nullptr, nullptr, BackupMode::None, "~"},
      {{"-i", "--backup=cl", "x"}, nullptr, nullptr, BackupMode::Classic, "~"},
      {{"-iS", ".orig", "x"}, nullptr, ".env", BackupMode::Existing, ".orig"},
      {{"-i", "--suffix=.bak", "--backup=simple", "x"}, nullptr, nullptr, BackupMode::Simple, ".bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Both variables are set or cleared for every case, so no case inherits the previous one's
    // environment.
    c.versionControl ? ::setenv("VERSION_CONTROL", c.versionControl, 1) : ::unsetenv("VERSION_CONTROL");
    c.suffixVariable ? ::setenv("SIMPLE_BACKUP_SUFFIX", c.suffixVariable, 1) : ::unsetenv("SIMPLE_BACKUP_SUFFIX");
    const Options o = Parsed(c.args);
    EXPECT_EQ(o.backup, c.mode);
    EXPECT_EQ(o.backupSuffix, c.suffix);
  }
  // -1 stands for words that were accepted.
  const auto status = [](const Words& args) {
    const auto result = Parse(args);
    const int* code = std::get_if<int>(&result);
    return code ? *code : -1;
  };
  ::setenv("VERSION_CONTROL", "sometimes", 1);
  // A VERSION_CONTROL value naming no control is refused once a backup is asked for.
  EXPECT_EQ(status({"-ib", "x"}), 2);
  ::unsetenv("VERSION_CONTROL");
  ::unsetenv("SIMPLE_BACKUP_SUFFIX");
  // "n" could begin more than one control, "bogus" begins none, a suffix may not hold "/", and -b
  // or -S without -i is refused.
  for (const Words& refused : {Words{"-i", "--backup=n", "x"}, Words{"-i", "--backup=bogus", "x"},
                               Words{"-iS", "a/b", "x"}, Words{"-b", "x"}, Words{"-S", "~", "x"}})
    EXPECT_EQ(status(refused), 2) << testing::PrintToString(refused);
}

TEST(StripOptions, RefusesWhatCannotBeMeant) {
  const Words refused[] = {
      {"--in"},                    // --in-place or --include
      {"--setup=a", "--setup=b"},  // given twice
      {"-s", "a", "--no-setup"},   // exclude each other
      {"--check", "-i", "x"},      // writes nothing, or writes
      {"--backup=none", "x"},      // without -i
      {"--allow-owner-change", "x"},
      {"--include=*", "x"},  // without -r
      {"--exclude=*", "x"},
      {"--exclude-dir=*", "x"},
      {"--files0-from=list", "x"},  // a list and operands
      {"-r", "x"},                  // every page onto standard output
      {"--sync=file", "x"},         // without -i
      {"-i", "--sync=often", "x"},
      {"--output-dir=o", "--check", "x"},
      {"--files0-from=a", "--files0-from=b"},
      {"--count", "x"},  // without --harvest
      {"-j", "many"},
      {"--jobs=0"},
      {"--eol=cr"},
      {"--eol=dos"},
      {"--lf"},
      {"--records=xml"},
      {"--json-field=body"},  // without --records=jsonl
      {"--records=nul", "--json-field=body"},
      {"--records=nul", "-i", "x"},  // records go to standard output
      {"--records=jsonl", "--check"},
      {"--records=nul", "-r", "x"},
      {"--output-dir=o", "-i", "x"},
      {"--bogus"},
      {"--remove"},         // lacks its argument
      {"--e=x"},            // --eol or --empty
      {"--backup=simple"},  // without -i
      {"-Z", "x"},          // without --check
      {"--records=nul", "--output-dir=out", "x"},
  };
  // ASSERT stops at a case that was accepted, before get<int> is tried on Options.
  for (const auto& args : refused) {
    const auto result = Parse(args);
    ASSERT_TRUE(std::holds_alternative<int>(result)) << testing::PrintToString(args);
    EXPECT_EQ(std::get<int>(result), 2) << testing::PrintToString(args);
  }
}

TEST(StripOptions, HelpAndVersionEndTheRun) {
  std::string printed;
  // -h ends the run with status 0 before the bogus word after it is refused.
  EXPECT_EQ(std::get<int>(Parse({"-h", "--bogus"}, &printed)), 0);
  EXPECT_NE(printed.find("Usage: ombrix-strip [OPTION]... [FILE]..."), std::string::npos);
  // One screen of a terminal of 80 columns, without wrapping.
  std::istringstream lines(printed);
  // Every help line must fit in 79 columns.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(std::get<int>(Parse({"--vers"}, &printed)), 0);
  // rfind from position 0 tests that the version text starts with the program name.
  EXPECT_EQ(printed.rfind("ombrix-strip ", 0), 0u);
}

}  // namespace
}  // namespace ombrix::strip
