#pragma once

#include <string>

namespace ombrix::test {

// Makes a file or a folder refuse changes (or accept them again): by its
// permission bits for an ordinary user, by the immutable attribute for
// root, whom permission bits do not stop. False where neither works.
bool SetReadOnly(const std::string& path, bool readOnly);

}  // namespace ombrix::test
