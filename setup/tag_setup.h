#pragma once

#include <optional>
#include <string>

#include "common/tag_lists.h"

namespace ombrix {

// A tag setup file keeps the tag lists as INI text, one section per list
// ("KeepTags", "RemoveTags", "EmptyTags", "DropTags"), one entry "N =tag"
// per item, and the attributes tags of the Empty list keep in the section
// "KeepAttributes", one entry "tag=name name..." per tag. A section is
// written only when it has entries, so a setup without a Drop list or kept
// attributes is the file it always was.

// Reads the three lists from the file, each sorted as a list box would sort
// the values in the order they stand, empty values left out. A name that
// holds no file gives nothing, so the caller's lists stay as they are. Fails
// with "Cannot open file %s" when the file is there but cannot be read.
std::optional<TagSetup> LoadTagSetup(const std::string& fileName);

// Writes the three lists into the file, creating it when missing; other
// sections in it are kept. The file is replaced in one step, so a failed
// save leaves the old file whole; the failure is "Unable to write to %s". An
// item holding CR or LF is refused before the file is touched.
void SaveTagSetup(const TagSetup& setup, const std::string& fileName);

// The text of a new tag setup file that holds the three lists, as
// SaveTagSetup writes it into a file that does not exist yet. Refuses an
// item holding CR or LF as SaveTagSetup does.
std::string TagSetupText(const TagSetup& setup);

}  // namespace ombrix
