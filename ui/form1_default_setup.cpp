#include "common/error.h"
#include "common/file_io.h"
#include "setup/tag_setup.h"
#include "ui/form1.h"
#include "ui/program_info.h"

namespace ombrix {

namespace {
constexpr const char* kNoConfigFolder =
    "Cannot find your configuration folder: neither XDG_CONFIG_HOME nor HOME is set";
}  // namespace

void TForm1::SaveAsDefault1Click() {
  // The user's own file, which needs no administrator to write.
  const std::string file = UserSetupFileName(environment_);
  if (file.empty()) throw Error(kNoConfigFolder);
  // The default is the user's work too: it is not replaced unasked.
  if (FileExists(file) && window_.Ask("Replace your default tag setup in\r\n" + file + " ?", kProgramTitle,
                                      Buttons::YesNo, Icon::Question) != Answer::Yes)
    return;
  EnsureFolderFor(file);
  SaveTagSetup(file);
  setupFile_ = file;
  // The user's file comes first in the search: the next start loads it.
  window_.Ask("The tag setup is saved as your default setup in\r\n" + file + ".", kProgramTitle, Buttons::Ok,
              Icon::Information);
}

}  // namespace ombrix
