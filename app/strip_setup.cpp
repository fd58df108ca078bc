/*
 * Builds the tag setup in a fixed sequence: it loads a setup file or the default one, optionally
 * replaces the lists with the names harvested from one document, appends and sorts the lists given
 * on the command line, then optionally saves the result. Steps that fail on a named file report
 * the failure with that file and throw the empty Reported marker. BuildTagSetup catches that
 * marker and returns false without reporting again. Any other exception is reported there without
 * a file name.
 */
#include "app/strip_setup.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "common/error.h"
#include "common/file_io.h"
#include "common/quoted_name.h"
#include "common/tag_set.h"
#include "common/text.h"
#include "harvest/collect_tags.h"
#include "setup/default_setup.h"
#include "setup/setup_search.h"
#include "setup/tag_setup.h"

namespace ombrix::strip {

namespace {
constexpr const char* kStandardInput = "-";

// A failure already reported with the file it concerns.
struct Reported {};

// An explicit setup file wins. The default file is searched for only when no setup was named and
// noSetup is off; an empty name means neither gave a file.
void LoadSetup(const Options& opt, TagSetup& setup, Reporter& report) {
  std::string file;
  if (opt.setup)
    file = *opt.setup;
  else if (!opt.noSetup)
    file = FindDefaultSetupFile(BuildTreeFolder(), ProcessEnvironment);
  if (file.empty()) {
    report.Note(opt.noSetup ? "no tag setup: the lists start empty"
                            : "no default tag setup found: the lists start empty");
    return;
  }
  try {
    // When LoadTagSetup yields no value, value_or keeps the setup as it was.
    setup = LoadTagSetup(file).value_or(setup);
  } catch (const std::exception& e) {
    report.FileFailed(file, e);
    throw Reported{};
  }
  report.Note("tag setup: " + QuotedName(file));
}

// "TAG<TAB>attribute<TAB>count" lines: the tags in the Keep list's order,
// each one's attributes most frequent first.
void WriteAttributes(const AttributeCounts& attributes, const std::vector<std::string>& tags, BufferedWriter& out) {
  // Keys are "tag<TAB>attribute", split at the first tab, so "TD\tWIDTH" with count 3 files
  // ("WIDTH", 3) under "TD". The views point into the keys of `attributes`, which outlive this
  // map.
  std::map<std::string, std::vector<std::pair<std::string_view, std::size_t>>> byTag;
  for (const auto& [key, count] : attributes) {
    const std::size_t tab = key.find('\t');
    byTag[key.substr(0, tab)].emplace_back(std::string_view(key).substr(tab + 1), count);
  }
  // Tags with no attributes print nothing, and attributes of tags missing from `tags` are never
  // printed.
  for (const auto& tag : tags) {
    auto found = byTag.find(tag);
    if (found == byTag.end()) continue;
    auto& list = found->second;
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      // Equal counts fall back to name order, so the output does not depend on the map's order.
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    for (const auto& [name, count] : list) {
      out.Write(tag);
      out.Write("\t");
      out.Write(name);
      out.Write("\t");
      out.Write(std::to_string(count));
      out.Write("\n");
    }
  }
}

// Empties the lists, keeps the names the file uses in the Keep list and
// prints them, with --count each with how often it occurs, most frequent
// first.
void Harvest(const Options& opt, TagSetup& setup, Reporter& report) {
  // "-" reads standard input instead of opening a file.
  const std::string& file = *opt.harvest;
  std::vector<std::string> names;
  TagCounts counts;
  AttributeCounts attributes;
  try {
    // Read as it comes, so memory stays bounded; the text ends at its first NUL.
    std::optional<InputFile> in;
    if (file != kStandardInput) in.emplace(file);
    // The harvest runs against an empty setup, and counts and attributes are only gathered when
    // asked for.
    names = HarvestStream(in ? in->Source() : DescriptorSource(STDIN_FILENO, Format(kCannotOpenFile, "standard input")),
                          TagSetup{}, opt.count ? &counts : nullptr, opt.attributes ? &attributes : nullptr);
  } catch (const std::exception& e) {
    report.FileFailed(file, e);
    throw Reported{};
  }
  // The lists are cleared only after the harvest succeeded; a failure has already left by the
  // throw above.
  setup = {};
  setup.keep = std::move(names);  // already in the Keep list's order
  BufferedWriter out(STDOUT_FILENO, "write error");
  // With attributes asked for, the attribute lines are the whole output and the plain name list is
  // skipped.
  if (opt.attributes) {
    WriteAttributes(attributes, setup.keep, out);
    out.Flush();
    return;
  }
  // Pointers are sorted so the strings stay where they are. The stable sort keeps the Keep-list
  // order among equal counts.
  std::vector<const std::string*> order;
  for (const auto& name : setup.keep) order.push_back(&name);
  if (opt.count)
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string* a, const std::string* b) { return counts[*a] > counts[*b]; });
  for (const std::string* name : order) {
    out.Write(*name);
    if (opt.count) {
      out.Write("\t");
      out.Write(std::to_string(counts[*name]));
    }
    out.Write("\n");
  }
  out.Flush();
}

// "-" prints the setup text to standard output and reports no note.
void SaveSetup(const Options& opt, const TagSetup& setup, Reporter& report) {
  const std::string& file = *opt.saveSetup;
  if (file == kStandardInput) {
    BufferedWriter out(STDOUT_FILENO, "write error");
    out.Write(TagSetupText(setup));
    out.Flush();
    return;
  }
  try {
    SaveTagSetup(setup, file);
  } catch (const std::exception& e) {
    report.FileFailed(file, e);
    throw Reported{};
  }
  report.Note("tag setup saved: " + QuotedName(file));
}
}  // namespace

bool BuildTagSetup(const Options& opt, TagSetup& setup, Reporter& report) {
  try {
    LoadSetup(opt, setup, report);
    if (opt.harvest) Harvest(opt, setup, report);
    // Sorted once, as a list box would sort them one by one.
    setup.remove.insert(setup.remove.end(), opt.remove.begin(), opt.remove.end());
    setup.empty.insert(setup.empty.end(), opt.empty.begin(), opt.empty.end());
    setup.drop.insert(setup.drop.end(), opt.drop.begin(), opt.drop.end());
    SortAsList(setup.remove);
    SortAsList(setup.empty);
    SortAsList(setup.drop);
    // Missing tags get a new entry; these names are appended as given and are not sorted.
    for (const auto& [tag, names] : opt.keepAttributes) {
      auto& kept = setup.keepAttributes[tag];
      kept.insert(kept.end(), names.begin(), names.end());
    }
    if (opt.saveSetup) SaveSetup(opt, setup, report);
    return true;
  } catch (const Reported&) {
    return false;
  } catch (const std::exception& e) {  // standard output, memory
    report.Failed(Reason({}, e));
    return false;
  }
}

}  // namespace ombrix::strip
