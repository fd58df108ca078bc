#pragma once

#include <string>
#include <string_view>

namespace ombrix {

// The backup name of a file, in its own folder: the first character after
// the extension's dot becomes "~" ("page.html" -> "page.~tml"), a lone dot
// gets "~" appended, and a name without extension gets "~" appended.
std::string BackupName(std::string_view fileName);

// Puts the file's complete present text under its backup name, replacing an
// older backup in one step. The file itself keeps its name and text, so it
// is never without a complete copy. Fails with an Error naming the backup.
void BackupFile(const std::string& fileName);

}  // namespace ombrix
