#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/error.h"
#include "common/file_names.h"
#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {

namespace {
// The pages of a dropped folder and those under it, by name; links are not
// followed, so a drop never reaches outside the folder.
bool IsPageName(const std::string& name) {
  std::string ext = ExtractFileExt(name);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".html" || ext == ".htm" || ext == ".shtml" || ext == ".shtm";
}

void AddPagesOf(const std::string& folder, std::vector<std::string>& pages) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::string> found;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    if (entry.is_regular_file(error) && !entry.is_symlink(error) && IsPageName(entry.path().string()))
      found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  pages.insert(pages.end(), found.begin(), found.end());
}
}  // namespace

void TForm1::FilesDropped(const std::vector<std::string>& files) {
  if (files.empty()) return;
  std::error_code error;
  if (files.size() == 1 && !std::filesystem::is_directory(files.front(), error)) {
    if (CanDropDocument()) OpenDocument(files.front());
    return;
  }
  std::vector<std::string> pages;
  for (const std::string& file : files) {
    if (std::filesystem::is_directory(file, error)) {
      AddPagesOf(file, pages);
    } else {
      pages.push_back(file);
    }
  }
  if (pages.empty()) throw Error("The dropped folders hold no HTML pages");
  // Many files are changed on disk at once: the user says so first.
  const std::string question = "Convert " + std::to_string(pages.size()) +
                               " files in place with the lists as they stand?\r\n"
                               "Each file's old text is kept under its backup name.";
  if (window_.Ask(question, kProgramTitle, Buttons::YesNo, Icon::Question) != Answer::Yes) return;
  if (!CanDropDocument()) return;
  ConvertBatch(pages);
}

}  // namespace ombrix
