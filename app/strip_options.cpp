/*
 * Parses ombrix-strip's command line with GNU getopt_long into Options, or into the exit status to
 * return instead. ParseOptions loops over getopt's codes, filling Options and a few given-flags,
 * and CheckCombination then refuses options that mean nothing together. After that the backup mode
 * and suffix are resolved from the options and the environment, and the leftover arguments become
 * the file operands. Each refusal inside the parse is thrown as a UsageError and turned into one
 * message, the hint to try --help and status 2.
 */
#include "app/strip_options.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "common/version.h"

namespace ombrix::strip {

namespace {
// Printed by -h to the output stream ParseOptions gets, followed by the bug address and home page.
constexpr const char* kUsage =
    "Usage: ombrix-strip [OPTION]... [FILE]...\n"
    "Strip HTML tags by a tag setup: each FILE goes to standard output, in order,\n"
    "unless -i is given. With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -i, --in-place          convert each FILE in place instead, keeping its old\n"
    "                          text as a backup; a file the strip leaves as it is\n"
    "                          stays untouched\n"
    "      --backup[=CONTROL]  with -i: how the old text is kept: classic\n"
    "                          (page.html -> page.~tml, the default without this\n"
    "                          option), numbered or t (page.html.~1~, ~2~ ...:\n"
    "                          never replaces one), existing or nil (numbered if\n"
    "                          numbered backups exist, simple otherwise), simple\n"
    "                          or never (page.html~), none or off; without\n"
    "                          CONTROL, $VERSION_CONTROL, else existing\n"
    "  -b                      like --backup but takes no argument\n"
    "  -S, --suffix=SUFFIX     end simple backups with SUFFIX instead of\n"
    "                          $SIMPLE_BACKUP_SUFFIX or ~ (implies --backup)\n"
    "      --allow-owner-change  with -i: convert a file whose owner or group\n"
    "                          cannot be kept (it becomes yours); without it such\n"
    "                          a file is refused\n"
    "  -r, --recursive         with -i, --check or --output-dir: FILE may be a\n"
    "                          directory: walk it and take the files whose\n"
    "                          extension is .html, .htm, .shtml or .shtm in any\n"
    "                          case, never a backup; symbolic links met on the way\n"
    "                          are not followed\n"
    "      --include=GLOB      with -r: take the files whose names match GLOB\n"
    "                          instead (repeatable)\n"
    "      --exclude=GLOB      with -r: skip the files whose names match GLOB\n"
    "                          (repeatable)\n"
    "      --exclude-dir=GLOB  with -r: do not enter the directories whose names\n"
    "                          match GLOB (repeatable)\n"
    "      --files0-from=F     take the FILEs from F instead of the command line,\n"
    "                          each name ended by a NUL byte (find -print0);\n"
    "                          F may be - for standard input\n"
    "      --sync=group|file|none  with -i: put new texts on disk before they\n"
    "                          replace their files by one sync per group of files\n"
    "                          (group, the default), an fsync per file (file,\n"
    "                          kinder to other users of a shared disk), or not at\n"
    "                          all (none: a crash may then leave a file empty)\n"
    "  -j, --jobs=N            convert up to N files at once (default: one per core)\n"
    "      --output-dir=DIR    write each stripped FILE under DIR instead, at its\n"
    "                          path below the directory operand it was found in\n"
    "                          (else under its own name), making directories as\n"
    "                          needed; FILE is never changed and no backup made\n"
    "      --check             write nothing; list the files the strip would change,\n"
    "                          one a line, quoted as a shell would need them when a\n"
    "                          name holds a space, a quote or a control character\n"
    "  -Z, --null              with --check: end each name listed with a NUL byte\n"
    "                          instead of a line break, and print it unquoted\n"
    "      --eol=keep|crlf|lf  line breaks of the output: keep (the default) takes\n"
    "                          the input's first line break, LF when it has none\n"
    "  -u, --unbuffered        write each output line at once (the output of each\n"
    "                          FILE is written when it ends, also into a pipe)\n"
    "      --records=nul|jsonl  read many documents from each FILE as records:\n"
    "                          nul: separated by NUL bytes, each result followed\n"
    "                          by NUL; jsonl: one JSON object a line, its\n"
    "                          --json-field stripped, all else as it came\n"
    "      --json-field=NAME   with --records=jsonl: the string field to strip\n"
    "                          (default html)\n"
    "  -s, --setup=FILE        load the lists from the tag setup FILE\n"
    "      --no-setup          do not load the default setup\n"
    "      --remove=NAME       add NAME to the Remove list (repeatable; may be\n"
    "                          empty)\n"
    "      --empty=NAME        add NAME to the Empty list (repeatable)\n"
    "      --drop=NAME         add NAME to the Drop list: the element goes with all\n"
    "                          it holds, up to its end tag (repeatable)\n"
    "      --keep-attr=TAG:NAME[,NAME]...\n"
    "                          TAG, when emptied, keeps these attributes\n"
    "                          (repeatable)\n"
    "      --nbsp              remove every \"&nbsp;\"\n"
    "      --harvest=FILE      empty the lists, then print the names of the tags\n"
    "                          FILE uses, one per line, in the Keep list's order,\n"
    "                          and keep them in the Keep list; FILE may be - for\n"
    "                          standard input\n"
    "      --count             with --harvest: add a tab and how often each name\n"
    "                          occurs, most frequent first\n"
    "      --attributes        with --harvest: list each tag's attributes instead,\n"
    "                          as TAG, a tab, NAME, a tab and how often it occurs\n"
    "      --save-setup=FILE   write the lists as they stand into FILE (- for\n"
    "                          standard output)\n"
    "  -v, --verbose           name the setup loaded, report every file (converted,\n"
    "                          unchanged, failed) on standard error, then a summary\n"
    "  -q, --quiet             print no messages but errors\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "The lists are built in this order, whatever the order of the options: the\n"
    "setup (--setup, else the default \"ombrix.tag\" in $XDG_CONFIG_HOME/ombrix,\n"
    "in $XDG_CONFIG_DIRS or, in a build tree, beside the program), the harvest,\n"
    "--remove, --empty, --drop and --keep-attr; then --save-setup writes them.\n"
    "--harvest and --save-setup are actions of their own: without FILE they do\n"
    "not read standard input. Scripts that must not depend on the user's setup\n"
    "pass --no-setup or --setup.\n"
    "\n"
    "Exit status: 0 when all went well, 1 when any file failed or standard output\n"
    "could not be written, 2 for a usage error or a --setup file that is missing\n"
    "or no regular file. With --check: 0 when every file is clean, 1 when any\n"
    "would change, 2 when any could not be read or checked.\n";

// Codes of the options that have no short form.
enum LongOnly {
  // Starting at 256 keeps these codes clear of every single-byte short option character
  // getopt_long can return.
  kBackup = 256,
  kInclude,
  kCheck,
  kEol,
  kNoSetup,
  kRemove,
  kEmpty,
  kDrop,
  kKeepAttr,
  kAttributes,
  kNbsp,
  kHarvest,
  kCount,
  kSaveSetup,
  kShowVersion,
  kAllowOwnerChange,
  kExclude,
  kExcludeDir,
  kFilesFrom,
  kRecords,
  kJsonField,
  kOutputDir,
  kSync
};

// getopt_long finds the table's end by the all-null last entry; with a null flag it returns the
// val column, a short letter or a LongOnly code. It also takes any unambiguous prefix of a long
// name.
constexpr option kOptions[] = {
    {"in-place", no_argument, nullptr, 'i'},
    {"backup", optional_argument, nullptr, kBackup},
    {"suffix", required_argument, nullptr, 'S'},
    {"allow-owner-change", no_argument, nullptr, kAllowOwnerChange},
    {"recursive", no_argument, nullptr, 'r'},
    {"include", required_argument, nullptr, kInclude},
    {"exclude", required_argument, nullptr, kExclude},
    {"exclude-dir", required_argument, nullptr, kExcludeDir},
    {"files0-from", required_argument, nullptr, kFilesFrom},
    {"output-dir", required_argument, nullptr, kOutputDir},
    {"sync", required_argument, nullptr, kSync},
    {"jobs", required_argument, nullptr, 'j'},
    {"check", no_argument, nullptr, kCheck},
    {"null", no_argument, nullptr, 'Z'},
    {"eol", required_argument, nullptr, kEol},
    {"setup", required_argument, nullptr, 's'},
    {"no-setup", no_argument, nullptr, kNoSetup},
    {"remove", required_argument, nullptr, kRemove},
    {"empty", required_argument, nullptr, kEmpty},
    {"drop", required_argument, nullptr, kDrop},
    {"keep-attr", required_argument, nullptr, kKeepAttr},
    {"attributes", no_argument, nullptr, kAttributes},
    {"nbsp", no_argument, nullptr, kNbsp},
    {"harvest", required_argument, nullptr, kHarvest},
    {"count", no_argument, nullptr, kCount},
    {"save-setup", required_argument, nullptr, kSaveSetup},
    {"verbose", no_argument, nullptr, 'v'},
    {"quiet", no_argument, nullptr, 'q'},
    {"unbuffered", no_argument, nullptr, 'u'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kShowVersion},
    {"records", required_argument, nullptr, kRecords},
    {"json-field", required_argument, nullptr, kJsonField},
    {nullptr, 0, nullptr, 0},
};

// Thrown anywhere in the parse and caught once in ParseOptions; an empty text means getopt_long
// has already printed its own message.
struct UsageError {
  std::string text;
};

// "A:href,title" as the tag and its attribute names.
std::pair<std::string, std::vector<std::string>> KeptAttributes(std::string_view value) {
  // Example: "A:href,,title" gives tag A with href and title, since empty pieces between commas
  // are dropped; "A", ":href" and "A:" are refused because the tag or the name list ends up empty.
  const std::size_t colon = value.find(':');
  std::pair<std::string, std::vector<std::string>> kept;
  if (colon != std::string_view::npos) {
    kept.first = value.substr(0, colon);
    for (std::string_view rest = value.substr(colon + 1); !rest.empty();) {
      // min turns npos into the rest's length when no comma is left, so the last name is taken
      // whole.
      const std::size_t comma = std::min(rest.find(','), rest.size());
      if (comma != 0) kept.second.emplace_back(rest.substr(0, comma));
      // Dropping one past the comma, but never more than is left, empties rest after the last name
      // and ends the loop.
      rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
  }
  if (kept.first.empty() || kept.second.empty())
    throw UsageError{"invalid argument '" + std::string(value) + "' for '--keep-attr'; use TAG:NAME[,NAME]..."};
  return kept;
}

// A backup control word, or an unambiguous abbreviation of one, as cp, mv
// and install take them; `where` names the option or variable it came from.
BackupMode BackupControl(std::string_view value, const std::string& where) {
  static constexpr std::pair<std::string_view, BackupMode> kWords[] = {
      {"classic", BackupMode::Classic},   {"none", BackupMode::None},     {"off", BackupMode::None},
      {"numbered", BackupMode::Numbered}, {"t", BackupMode::Numbered},    {"existing", BackupMode::Existing},
      {"nil", BackupMode::Existing},      {"simple", BackupMode::Simple}, {"never", BackupMode::Simple}};
  std::optional<BackupMode> found;
  bool ambiguous = false;
  for (const auto& [word, mode] : kWords) {
    if (word == value) return mode;
    // Example: "nu" starts only "numbered" and gives Numbered; "n" starts none, numbered, nil and
    // never, whose modes differ, so it is ambiguous. An empty value starts nothing and is invalid.
    if (!value.empty() && word.starts_with(value)) {
      ambiguous = ambiguous || (found && *found != mode);
      found = mode;
    }
  }
  if (found && !ambiguous) return *found;
  // The message lists every word of the table, aliases included.
  std::string text = std::string(ambiguous ? "ambiguous" : "invalid") + " argument '" + std::string(value) + "' for '" +
                     where + "'; valid arguments are:";
  for (const auto& [word, mode] : kWords) text += " '" + std::string(word) + "'";
  throw UsageError{text};
}

// `value` must be one of `choices`; returns its index.
std::size_t Choice(const char* option, std::string_view value, std::initializer_list<std::string_view> choices) {
  // The index picks from an array kept in the same order as choices at each call site, so the two
  // must change together.
  std::size_t i = 0;
  for (const auto choice : choices) {
    if (value == choice) return i;
    ++i;
  }
  std::string text = "invalid argument '" + std::string(value) + "' for '--" + option + "'; valid arguments are:";
  for (const auto choice : choices) text += " '" + std::string(choice) + "'";
  throw UsageError{text};
}

// Only plain decimal digits are accepted: "+4", " 4" and "" are refused. The bound is tested
// before each digit is added, so n cannot overflow: "100009" still passes (10000 before its last
// digit) while "100010" is refused. "0" and "00" are refused, and "007" gives 7.
unsigned Jobs(std::string_view value) {
  unsigned n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || n > 10000) throw UsageError{"invalid number of jobs '" + std::string(value) + "'"};
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (value.empty() || n == 0) throw UsageError{"invalid number of jobs '" + std::string(value) + "'"};
  return n;
}

// A second use is an error even with the same value; these options do not let the last one win as
// -j and --eol do.
void SetOnce(std::optional<std::string>& slot, const char* option, const char* value) {
  if (slot) throw UsageError{std::string("option '--") + option + "' given twice"};
  slot = value;
}

// Options that mean nothing in the company they are in.
void CheckCombination(const Options& opt, bool backupGiven, bool jsonFieldGiven) {
  // Runs before the backup words and the environment are read, so a bad combination is reported
  // ahead of a bad backup word.
  if (opt.setup && opt.noSetup) throw UsageError{"options '--setup' and '--no-setup' exclude each other"};
  if (opt.inPlace && opt.check) throw UsageError{"options '--in-place' and '--check' exclude each other"};
  if (opt.outputDir && opt.inPlace) throw UsageError{"options '--output-dir' and '--in-place' exclude each other"};
  if (opt.outputDir && opt.check) throw UsageError{"options '--output-dir' and '--check' exclude each other"};
  // getopt_long accepts "--output-dir=" with an empty argument, so that is refused here.
  if (opt.outputDir && opt.outputDir->empty()) throw UsageError{"option '--output-dir' needs a directory name"};
  // A walk's pages, one after the other on standard output, are of no use.
  if (opt.recursive && !opt.inPlace && !opt.check && !opt.outputDir)
    throw UsageError{"option '--recursive' needs '--in-place', '--check' or '--output-dir'"};
  // backupGiven is also set by -b and -S, so each of them needs -i as well.
  if (backupGiven && !opt.inPlace) throw UsageError{"option '--backup' needs '--in-place'"};
  // Include, exclude and exclude-dir globs only steer the walk, which exists only with -r.
  if (!opt.includes.empty() && !opt.recursive) throw UsageError{"option '--include' needs '--recursive'"};
  if (!opt.excludes.empty() && !opt.recursive) throw UsageError{"option '--exclude' needs '--recursive'"};
  if (!opt.excludeDirs.empty() && !opt.recursive) throw UsageError{"option '--exclude-dir' needs '--recursive'"};
  // --count and --attributes only shape the listing that --harvest prints.
  if (opt.count && !opt.harvest) throw UsageError{"option '--count' needs '--harvest'"};
  if (opt.attributes && !opt.harvest) throw UsageError{"option '--attributes' needs '--harvest'"};
  if (opt.nullEnds && !opt.check) throw UsageError{"option '--null' needs '--check'"};
  if (jsonFieldGiven && opt.records != RecordFormat::JsonLines)
    throw UsageError{"option '--json-field' needs '--records=jsonl'"};
  // Records are written to standard output: there is no file to convert or check.
  if (opt.records != RecordFormat::None) {
    if (opt.inPlace) throw UsageError{"options '--records' and '--in-place' exclude each other"};
    if (opt.check) throw UsageError{"options '--records' and '--check' exclude each other"};
    if (opt.outputDir) throw UsageError{"options '--records' and '--output-dir' exclude each other"};
    if (opt.recursive) throw UsageError{"options '--records' and '--recursive' exclude each other"};
  }
}
}  // namespace

// Returns the filled Options, or the status to exit with: 0 after --help or --version, 2 after a
// usage error. The short option string has no leading '+', so GNU getopt_long permutes argv and
// operands may stand between options.
std::variant<Options, int> ParseOptions(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Options opt;
  // These flags hold options whose need of another option is checked only after the loop, once the
  // whole line is known.
  bool backupGiven = false, allowGiven = false, jsonFieldGiven = false, syncGiven = false;
  std::optional<std::string> backupControl, suffix;
  // getopt's own messages name the program as argv[0] does.
  char name[] = "ombrix-strip";
  // Its destructor runs on every return from ParseOptions, the early ones for help and version
  // included, and puts the caller's argv[0] back.
  struct Restore {
    char** argv;
    char* given;
    ~Restore() { argv[0] = given; }
  } restore{argv, argv[0]};
  // Set only after Restore has saved the caller's value; the name is a writable array because argv
  // holds char*.
  argv[0] = name;
  // In glibc, 0 rather than 1 also resets getopt's internal scanning state, so a second call
  // starts clean.
  optind = 0;  // a fresh parse, also when called again
  try {
    // A colon after S, j and s marks the short options that take an argument.
    for (int c; (c = getopt_long(argc, argv, "bS:irj:s:uvqhZ", kOptions, nullptr)) != -1;) {
      switch (c) {
        case 'i':
          opt.inPlace = true;
          break;
        case 'r':
          opt.recursive = true;
          break;
        case 'j':
          // -j keeps the last value given, and -v and -q overwrite each other, the last one
          // winning.
          opt.jobs = Jobs(optarg);
          break;
        case 's':
          SetOnce(opt.setup, "setup", optarg);
          break;
        case 'Z':
          opt.nullEnds = true;
          break;
        case 'v':
          opt.verbosity = Verbosity::Verbose;
          break;
        case 'u':
          opt.unbuffered = true;
          break;
        case 'q':
          opt.verbosity = Verbosity::Quiet;
          break;
        // Help and version return inside the loop, before CheckCombination, so conflicting options
        // around them are never reported; an invalid option read before them still is.
        case 'h':
          out << kUsage << "\nReport bugs to: " << kBugAddress << "\nOmbrix home page: <" << kHomePage << ">\n";
          return 0;
        case kShowVersion:
          out << "ombrix-strip (Ombrix) " << kVersion << '\n' << kVersionNotice;
          return 0;
        case kBackup:
          // For an optional argument getopt_long takes only the attached "--backup=WORD"; in
          // "--backup WORD" the word stays an operand.
          if (optarg) backupControl = optarg;
          backupGiven = true;
          break;
        case 'b':
          backupGiven = true;
          break;
        case 'S':
          // -S wins over $SIMPLE_BACKUP_SUFFIX below and, like --backup, turns backups on.
          suffix = optarg;
          backupGiven = true;
          break;
        case kAllowOwnerChange:
          opt.allowOwnerChange = true;
          allowGiven = true;
          break;
        case kInclude:
          opt.includes.emplace_back(optarg);
          break;
        case kExclude:
          opt.excludes.emplace_back(optarg);
          break;
        case kExcludeDir:
          opt.excludeDirs.emplace_back(optarg);
          break;
        case kSync: {
          constexpr SyncMode kModes[] = {SyncMode::Group, SyncMode::File, SyncMode::None};
          // Choice returns 0, 1 or 2 for group, file and none, the order of kModes.
          opt.sync = kModes[Choice("sync", optarg, {"group", "file", "none"})];
          syncGiven = true;
          break;
        }
        case kOutputDir:
          SetOnce(opt.outputDir, "output-dir", optarg);
          break;
        case kFilesFrom:
          SetOnce(opt.filesFrom, "files0-from", optarg);
          break;
        case kCheck:
          opt.check = true;
          break;
        case kEol: {
          // The empty view stands for keep, index 0; the other two are the break to write.
          constexpr std::string_view kBreaks[] = {{}, "\r\n", "\n"};
          opt.lineBreak = kBreaks[Choice("eol", optarg, {"keep", "crlf", "lf"})];
          break;
        }
        case kNoSetup:
          opt.noSetup = true;
          break;
        case kRemove:
          opt.remove.emplace_back(optarg);
          break;
        case kEmpty:
          opt.empty.emplace_back(optarg);
          break;
        case kDrop:
          opt.drop.emplace_back(optarg);
          break;
        case kKeepAttr:
          opt.keepAttributes.push_back(KeptAttributes(optarg));
          break;
        case kAttributes:
          opt.attributes = true;
          break;
        case kNbsp:
          opt.nbsp = true;
          break;
        case kHarvest:
          SetOnce(opt.harvest, "harvest", optarg);
          break;
        case kCount:
          opt.count = true;
          break;
        case kSaveSetup:
          SetOnce(opt.saveSetup, "save-setup", optarg);
          break;
        case kRecords: {
          constexpr RecordFormat kFormats[] = {RecordFormat::Nul, RecordFormat::JsonLines};
          // nul and jsonl map by index to kFormats.
          opt.records = kFormats[Choice("records", optarg, {"nul", "jsonl"})];
          break;
        }
        case kJsonField:
          opt.jsonField = optarg;
          jsonFieldGiven = true;
          break;
        default:
          // getopt_long returns '?' here for an unknown option, a missing argument or an ambiguous
          // prefix.
          throw UsageError{};  // getopt has said what is wrong
      }
    }
    // The checks run only after the whole command line is read, so the order of the options does
    // not matter to them.
    CheckCombination(opt, backupGiven, jsonFieldGiven);
    if (backupGiven) {
      // As cp does: a --backup without its word takes $VERSION_CONTROL,
      // else "existing"; simple backups end with $SIMPLE_BACKUP_SUFFIX or ~.
      const char* control = std::getenv("VERSION_CONTROL");
      // The mode comes from --backup=WORD, else a non-empty $VERSION_CONTROL, else existing; -b
      // and -S alone reach the last two. A bad $VERSION_CONTROL is a usage error that names the
      // variable.
      if (backupControl)
        opt.backup = BackupControl(*backupControl, "--backup");
      else if (control && *control)
        opt.backup = BackupControl(control, "$VERSION_CONTROL");
      else
        opt.backup = BackupMode::Existing;
      const char* fromEnvironment = std::getenv("SIMPLE_BACKUP_SUFFIX");
      // An empty $SIMPLE_BACKUP_SUFFIX is ignored, and a suffix from -S always wins over it.
      if (!suffix && fromEnvironment && *fromEnvironment) suffix = fromEnvironment;
      if (suffix) {
        // Simple backups are the file name with the suffix appended (page.html~), so the suffix
        // must add something and must not lead into a directory; -S "" is refused here too.
        if (suffix->empty() || suffix->find('/') != std::string::npos)
          throw UsageError{"invalid backup suffix '" + *suffix + "': it must be a name's end, without '/'"};
        opt.backupSuffix = *suffix;
      }
    }
    // These two are checked after the backup handling, so a bad backup word is reported before
    // them.
    if (allowGiven && !opt.inPlace) throw UsageError{"option '--allow-owner-change' needs '--in-place'"};
    if (syncGiven && !opt.inPlace) throw UsageError{"option '--sync' needs '--in-place'"};
  } catch (const UsageError& e) {
    if (!e.text.empty()) err << "ombrix-strip: " << e.text << '\n';
    err << "Try 'ombrix-strip --help' for more information.\n";
    return 2;
  }
  // Only the first extra operand is named.
  if (opt.filesFrom && optind < argc) {
    // As du, wc and sort say it: the list and the operands would compete.
    err << "ombrix-strip: extra operand '" << argv[optind] << "'\n"
        << "file operands cannot be combined with --files0-from\n"
        << "Try 'ombrix-strip --help' for more information.\n";
    return 2;
  }
  // After getopt_long's permutation every operand sits from optind on, still in the order given.
  for (int i = optind; i < argc; ++i) opt.files.emplace_back(argv[i]);
  return opt;
}

}  // namespace ombrix::strip
