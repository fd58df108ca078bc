#include <QFileDialog>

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
// Sets the dialog up from the shared state; returns the filters it got.
QStringList Prepare(QFileDialog& dialog, const FileDialogState& state) {
  const QStringList filters = NameFilters(state.filter);
  dialog.setNameFilters(filters);
  if (state.filterIndex >= 1 && state.filterIndex <= filters.size())
    dialog.selectNameFilter(filters[state.filterIndex - 1]);
  QString suffix = ToQt(state.defaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!state.fileName.empty()) dialog.selectFile(ToQt(state.fileName));
  return filters;
}

void Keep(const QFileDialog& dialog, const QStringList& filters, FileDialogState& state, const std::string& first) {
  state.fileName = first;
  const qsizetype picked = filters.indexOf(dialog.selectedNameFilter());
  if (picked >= 0) state.filterIndex = static_cast<int>(picked) + 1;
}
}  // namespace

bool MainWindow::RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = Prepare(dialog, state);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  files.clear();
  for (const QString& name : dialog.selectedFiles()) files.push_back(ToBytes(name));
  Keep(dialog, filters, state, files.front());
  return true;
}

bool MainWindow::RunSaveDialog(FileDialogState& state, std::string& file) {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // replacing a file asks nothing
  const QStringList filters = Prepare(dialog, state);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file = ToBytes(dialog.selectedFiles().front());
  Keep(dialog, filters, state, file);
  return true;
}

}  // namespace ombrix::qt
