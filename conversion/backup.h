#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/file_io.h"

namespace ombrix {

// How a conversion keeps a file's old text.
enum class BackupMode {
  Classic,   // under BackupName, replacing an older backup of that name
  Numbered,  // under NumberedBackupName with the first free number: never replaces one
  None,      // not at all
  Simple,    // under the name and a suffix ("page.html~"), replacing an older one
  Existing,  // numbered when the file has numbered backups already, else simple
};

// The backup name a conversion by `mode` may replace, for the claims of a
// run: empty when it never replaces one (numbered, none).
std::string ReplacedBackupName(std::string_view fileName, BackupMode mode, std::string_view suffix);

// The backup name of a file, in its own folder: the first character after
// the extension's dot becomes "~" ("page.html" -> "page.~tml"), a lone dot
// gets "~" appended, and a name without extension gets "~" appended.
std::string BackupName(std::string_view fileName);
// "page.html" -> "page.html.~3~" for number 3.
std::string NumberedBackupName(std::string_view fileName, unsigned number);
// Whether a name (without folder) is a backup by either scheme: its
// extension starts with ".~", or it ends with "~".
bool IsBackupName(std::string_view name);

// Keeps the complete present text of the file `name` in `folder` as its
// backup by `mode` and returns the backup's name with the folder's prefix
// (empty for None). The file itself keeps its name and text, so it is never
// without a complete copy. An older backup that could not be replaced (an
// immutable or append-only one) fails before anything is made. Fails with
// an Error naming the backup.
// `suffix` ends the names of simple backups.
std::string BackupFile(const std::shared_ptr<Folder>& folder, const std::string& name,
                       BackupMode mode = BackupMode::Classic, std::string_view suffix = "~");

}  // namespace ombrix
