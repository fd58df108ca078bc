#include <sys/vfs.h>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/qt/file_dialogs.h"
#include "ui/qt/main_window.h"
#include "ui/qt/text_codec.h"

namespace ombrix::qt {

QStringList NameFilters(std::string_view filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
    filters << (description.endsWith(shown) ? description : description + QLatin1Char(' ') + shown);
  }
  return filters;
}

namespace {
QString Suffix(const FileDialogState& state) {
  QString suffix = ToQt(state.defaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  return suffix;
}

// A folder of a file system the kernel makes up (/proc, /sys ...): a file
// dialog that lists it may read files that block, such as /proc/kmsg, so
// no dialog is ever sent back there.
bool OnVirtualFileSystem(const QString& folder) {
  struct statfs info {};
  if (statfs(QFile::encodeName(folder).constData(), &info) != 0) return false;
  static constexpr unsigned long kVirtual[] = {
      0x9fa0,      // proc
      0x62656572,  // sysfs
      0x1cd1,      // devpts
      0x64626720,  // debugfs
      0x74726163,  // tracefs
      0x27e0eb,    // cgroup
      0x63677270,  // cgroup2
      0x73636673,  // securityfs
      0x6165676c,  // pstore
      0x62656570,  // configfs
      0xcafe4a11,  // bpf
      0xde5e81e4,  // efivarfs
  };
  const auto type = static_cast<unsigned long>(info.f_type);
  for (const unsigned long magic : kVirtual)
    if (type == magic) return true;
  // /dev is an ordinary tmpfs by its type, but holds devices only.
  const QString path = QFileInfo(folder).absoluteFilePath();
  return path == QLatin1String("/dev") || path.startsWith(QLatin1String("/dev/"));
}

// The dialogs of "&Load" and "&Save" in the Setup menu work on tag setups.
bool ForSetups(const FileDialogState& state) { return Suffix(state) == QLatin1String("tag"); }

void Keep(const QFileDialog& dialog, const QStringList& filters, FileDialogState& state, const std::string& first) {
  state.fileName = first;
  const qsizetype picked = filters.indexOf(dialog.selectedNameFilter());
  if (picked >= 0) state.filterIndex = static_cast<int>(picked) + 1;
}
}  // namespace

void MainWindow::prepareDialog(QFileDialog& dialog, const FileDialogState& state) {
  const QStringList filters = NameFilters(state.filter);
  dialog.setNameFilters(filters);
  if (state.filterIndex >= 1 && state.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[state.filterIndex - 1]);
  dialog.setDefaultSuffix(Suffix(state));
  QString name = ToQt(state.fileName);
  // With no setup named in this run yet, the one of the last run is offered.
  if (ForSetups(state) && QFileInfo(name).completeBaseName().isEmpty() && !settings_.LastSetupFile().isEmpty())
    name = settings_.LastSetupFile();
  // A name without a folder is looked for where the user last chose a file.
  const QString folder = settings_.LastFolder();
  if (!name.contains(QLatin1Char('/')) && !folder.isEmpty() && !OnVirtualFileSystem(folder))
    dialog.setDirectory(folder);
  if (!name.isEmpty()) dialog.selectFile(name);
}

void MainWindow::rememberChoice(const FileDialogState& state, const std::string& file) {
  // Kept for the next dialog only once the command that asked for the file
  // has read or written it (forward): a failed save must not send every
  // later dialog into a folder it could not use.
  pendingChoice_ = {ForSetups(state), ToQt(file)};
}

void MainWindow::keepPendingChoice() {
  if (!pendingChoice_) return;
  const QFileInfo chosen(pendingChoice_->second);
  const bool setup = pendingChoice_->first;
  pendingChoice_.reset();
  if (OnVirtualFileSystem(chosen.absolutePath())) return;
  settings_.SetLastFolder(chosen.absolutePath());
  if (setup) settings_.SetLastSetupFile(chosen.absoluteFilePath());
}

bool MainWindow::RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  prepareDialog(dialog, state);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  files.clear();
  for (const QString& name : dialog.selectedFiles()) files.push_back(ToBytes(name));
  Keep(dialog, dialog.nameFilters(), state, files.front());
  rememberChoice(state, files.front());
  const QStringList chosen = dialog.selectedFiles();
  beginWork(chosen.size() == 1 ? tr("Reading %1").arg(QFileInfo(chosen.front()).fileName())
                               : tr("Reading %n files", nullptr, static_cast<int>(chosen.size())),
            Qt::WaitCursor);
  return true;
}

bool MainWindow::RunSaveDialog(FileDialogState& state, std::string& file) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Replacing an existing file asks first, as the platform's dialog does.
  prepareDialog(dialog, state);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file = ToBytes(dialog.selectedFiles().front());
  Keep(dialog, dialog.nameFilters(), state, file);
  rememberChoice(state, file);
  beginWork(tr("Writing %1").arg(QFileInfo(dialog.selectedFiles().front()).fileName()), Qt::WaitCursor);
  return true;
}

}  // namespace ombrix::qt
