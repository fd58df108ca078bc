#pragma once

#include <string>

#include "ui/window.h"

namespace ombrix {

// A tag setup file keeps the three tag lists as INI text, one section per
// list ("KeepTags", "RemoveTags", "EmptyTags"), one entry "N =tag" per item.

// Fills the three lists from the file. A name that holds no file changes
// nothing; otherwise the lists are cleared and refilled from the file's
// sections, empty values left out. Fails with "Cannot open file %s" when the
// file is there but cannot be read, before any list changes.
void LoadTagSetup(Window& window, const std::string& fileName);

// Writes the three lists into the file, creating it when missing; other
// sections in it are kept. The file is replaced in one step, so a failed
// save leaves the old file whole; the failure is "Unable to write to %s". An
// item holding CR or LF is refused before the file is touched.
void SaveTagSetup(Window& window, const std::string& fileName);

}  // namespace ombrix
