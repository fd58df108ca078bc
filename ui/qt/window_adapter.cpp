#include "ui/qt/window_adapter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <iostream>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/tag_set.h"
#include "common/text.h"
#include "ui/program_info.h"
#include "ui/qt/batch_page.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"
#include "ui/qt/setup_page.h"
#include "ui/qt/tag_list_box.h"
#include "ui/qt/text_codec.h"
#include "ui/qt/work_indicator.h"

namespace ombrix::qt {

namespace {
// Message texts break lines with CR LF; the message box wants LF alone.
QString MessageText(std::string_view text) { return ToQt(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// A message as a line on standard error, its line breaks turned to spaces.
void PrintMessage(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    line += crlf ? ' ' : text[i];
    i += crlf ? 1 : 0;
  }
  std::cerr << "ombrix: " << line << '\n' << std::flush;
}

QMessageBox::Icon BoxIcon(Icon icon) {
  switch (icon) {
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Information:
      break;
  }
  return QMessageBox::Information;
}

// Hands the pages of a dropped document back to the system at once, rather
// than keeping them for the next one.
void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
}  // namespace

void WindowAdapter::SetEditorEnabled(bool enabled) {
  // Closing a control moves the keyboard away from it; it comes back after
  // the pass, so that Ctrl+Z right after a strip reaches the editor.
  if (!enabled) editorHadFocus_ = w_.memo_->hasFocus();
  w_.memo_->setEnabled(enabled);
  if (enabled && editorHadFocus_) w_.memo_->setFocus();
  // The strip pass closes the editor while it reads it: its progress is
  // counted against the document's lines.
  if (!enabled) w_.beginWork(MainWindow::tr("Stripping"), Qt::BusyCursor, DocumentLineCount());
}

void WindowAdapter::SetEditorVisible(bool visible) { w_.memo_->setVisible(visible); }

std::size_t WindowAdapter::DocumentLineCount() const {
  // An empty editor shows one empty line but holds no line.
  const EditorDocument& document = w_.memo_->Document();
  return document.IsEmpty() ? 0 : document.LineCount();
}

std::string WindowAdapter::DocumentLine(std::size_t index) const {
  if (index >= DocumentLineCount()) throw std::out_of_range("line index out of bounds");
  return std::string(w_.memo_->Document().LineBytes(index));
}

void WindowAdapter::ReplaceDocumentLines(std::vector<std::string> lines) {
  // What a pass puts back is the same page, in the charset it was read in.
  const bool passOutput = w_.form_->Busy() && !lines.empty();
  w_.memo_->SetLines(std::move(lines), passOutput);
  ReleaseFreeMemory();
}

void WindowAdapter::ShowStrippedLines(std::vector<std::string> lines) {
  w_.memo_->SetStrippedLines(std::move(lines));
  ReleaseFreeMemory();
}

void WindowAdapter::MarkDocumentSaved() { w_.memo_->MarkSaved(); }

bool WindowAdapter::DocumentDiffersFromSaved() const { return w_.memo_->Document().Modified(); }

std::vector<std::string> WindowAdapter::ListItems(TagList list) const {
  const QListWidget* box = w_.setup_->List(list);
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(box->count()));
  for (int row = 0; row < box->count(); ++row) items.push_back(ToBytes(box->item(row)->text()));
  return items;
}

void WindowAdapter::ClearList(TagList list) { w_.setup_->List(list)->clear(); }

void WindowAdapter::AddListItem(TagList list, std::string_view text) {
  // Sorted by the program's own comparison, not the widget's, so the order
  // matches the tag setup files and the passes.
  // Found by halving the list as it stands, not by a copy of it.
  QListWidget* box = w_.setup_->List(list);
  int low = 0, high = box->count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    // After the entries equal to it, as SortedInsertPosition places it.
    const std::string entry = ToBytes(box->item(mid)->text());
    if (order_ ? !order_(text, entry) : CompareText(text, entry) >= 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  box->insertItem(low, ListEntry(text));
}

QListWidgetItem* WindowAdapter::ListEntry(std::string_view text) const {
  auto* item = new QListWidgetItem(ToQt(text));
  // What the last harvest found on the tag's elements, so the user sees
  // which attributes are worth keeping.
  if (const std::string summary = w_.form_->AttributeSummary(text); !summary.empty()) item->setToolTip(ToQt(summary));
  ShowCount(item, text);
  return item;
}

void WindowAdapter::ShowCount(QListWidgetItem* item, std::string_view text) const {
  if (const std::optional<std::size_t> count = w_.form_->TagCount(text)) {
    item->setData(kTagCountRole, QVariant::fromValue<qulonglong>(*count));
    // Drawn beside the name, so read with it too.
    item->setData(Qt::AccessibleTextRole, MainWindow::tr("%1, used %2 times").arg(ToQt(text)).arg(*count));
  }
}

void WindowAdapter::SetListOrder(EntryOrder order) { order_ = std::move(order); }

std::vector<std::string> WindowAdapter::RecentFiles() const {
  std::vector<std::string> files;
  for (const QString& file : w_.settings_.RecentFiles()) files.push_back(ToBytes(file));
  return files;
}

void WindowAdapter::SetRecentFiles(const std::vector<std::string>& files) {
  QStringList list;
  for (const std::string& file : files) list << ToQt(file);
  w_.settings_.SetRecentFiles(list);
  w_.showRecentFiles();
}

void WindowAdapter::SetListItems(TagList list, std::vector<std::string> items) {
  if (order_) {
    std::stable_sort(items.begin(), items.end(), order_);
  } else {
    SortAsList(items);
  }
  QListWidget* box = w_.setup_->List(list);
  box->clear();
  // One insertion for the whole list: each entry added alone costs the
  // view a round of its own.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& text : items) texts.push_back(ToQt(text));
  box->addItems(texts);
  for (std::size_t row = 0; row < items.size(); ++row) {
    QListWidgetItem* item = box->item(static_cast<int>(row));
    if (const std::string summary = w_.form_->AttributeSummary(items[row]); !summary.empty())
      item->setToolTip(ToQt(summary));
    ShowCount(item, items[row]);
  }
}

void WindowAdapter::DeleteListItem(TagList list, std::size_t index) {
  QListWidget* box = w_.setup_->List(list);
  if (index >= static_cast<std::size_t>(box->count())) throw std::out_of_range("list index out of bounds");
  const std::optional<std::size_t> current = ListCurrentIndex(list);
  const QPersistentModelIndex kept =
      current && *current != index ? box->model()->index(static_cast<int>(*current), 0) : QModelIndex();
  const bool single = box->selectionMode() == QAbstractItemView::SingleSelection;
  delete box->takeItem(static_cast<int>(index));
  // Qt makes a neighbour of a deleted current entry current, and selects it
  // in a single-selection list. Here the current entry stays the one it
  // was, or there is none, so a later drag moves nothing the user did not pick.
  QItemSelectionModel* selection = box->selectionModel();
  if (kept.isValid()) {
    selection->setCurrentIndex(kept, single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
  } else {
    selection->clearCurrentIndex();
    if (single) selection->clearSelection();
  }
}

std::optional<std::size_t> WindowAdapter::ListCurrentIndex(TagList list) const {
  const QListWidget* box = w_.setup_->List(list);
  if (box->selectionMode() == QAbstractItemView::MultiSelection) {
    // The entry with the focus, selected or not.
    if (box->currentRow() < 0) return std::nullopt;
    return static_cast<std::size_t>(box->currentRow());
  }
  const QList<QListWidgetItem*> selected = box->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(box->row(selected.front()));
}

void WindowAdapter::BeginListDrag(TagList list) { w_.setup_->List(list)->BeginDrag(); }

bool WindowAdapter::NbspChecked() const { return w_.setup_->Nbsp()->isChecked(); }

void WindowAdapter::SetSelectedTagText(std::string_view text) { w_.setup_->SelectedTag()->setText(ToQt(text)); }

std::string WindowAdapter::SelectedTagText() const { return ToBytes(w_.setup_->SelectedTag()->text()); }

void WindowAdapter::ShowKeepAttributes(std::optional<std::string_view> text) {
  QLineEdit* field = w_.setup_->KeepAttributes();
  field->setEnabled(text.has_value());
  field->setText(text ? ToQt(*text) : QString());
}

std::string WindowAdapter::KeepAttributesText() const { return ToBytes(w_.setup_->KeepAttributes()->text()); }

void WindowAdapter::SetStatusText(int panel, std::string_view text) {
  // A progress figure still to be drawn would hide what the logic says now.
  if (panel == 0) w_.work_->DropPending();
  w_.panels_.at(static_cast<std::size_t>(panel))->setText(ToQt(text));
}

void WindowAdapter::ShowProgress(std::size_t linesDone) { w_.work_->Progress(linesDone); }

void WindowAdapter::ProcessEvents() {
  w_.updateBusyState();
  QCoreApplication::processEvents();
}

void WindowAdapter::Pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

void WindowAdapter::CloseWindow() {
  w_.closeAgreed_ = true;
  w_.close();
  w_.closeAgreed_ = false;
}

void WindowAdapter::Terminate() { w_.requestEnd(); }

void WindowAdapter::SetCaption(std::string_view text) { w_.setWindowTitle(ToQt(text)); }

void WindowAdapter::ShowPage(Page page) {
  w_.pages_->setCurrentIndex(static_cast<int>(page));
  // The keyboard follows the page: its first control takes the focus,
  // unless a control of the page holds it already.
  QWidget* first = page == Page::View    ? static_cast<QWidget*>(w_.memo_)
                   : page == Page::Setup ? static_cast<QWidget*>(w_.setup_->List(TagList::Keep))
                                         : w_.pages_->currentWidget();
  const QWidget* focus = QApplication::focusWidget();
  if (first && !(focus && w_.pages_->currentWidget()->isAncestorOf(focus))) first->setFocus();
}

void WindowAdapter::SetButtonDown(ToolButton button, bool down) {
  w_.groupedButtons_[button == ToolButton::ViewHtml ? 0 : 1]->setChecked(down);
}

void WindowAdapter::ShowSetupModified(bool modified) { w_.setup_->ShowModified(modified); }

void WindowAdapter::SetMenuEnabled(MenuItem item, bool enabled) {
  const MenuId id = item == MenuItem::Save            ? MenuId::Save1
                    : item == MenuItem::SaveAsDefault ? MenuId::SaveAsDefault1
                    : item == MenuItem::Revert        ? MenuId::Revert1
                                                      : MenuId::StripTags1;
  w_.menuEnabled_[id] = enabled;
  w_.applyEnabled(id);
}

void WindowAdapter::SetLabelText(Label label, std::string_view text) { w_.batch_->SetText(label, MessageText(text)); }

Answer WindowAdapter::Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) {
  if (w_.messagesToStandardError_) {
    PrintMessage(text);
    return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
  QMessageBox::StandardButtons choice = QMessageBox::Ok;
  if (buttons == Buttons::YesNo) choice = QMessageBox::Yes | QMessageBox::No;
  if (buttons == Buttons::OkCancel) choice = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == Buttons::SaveDiscardCancel) choice = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  QMessageBox box(BoxIcon(icon), ToQt(caption), MessageText(text), choice, &w_);
  box.setTextFormat(Qt::PlainText);
  if (buttons == Buttons::SaveDiscardCancel) box.setDefaultButton(QMessageBox::Save);
  // A question is answered with the ordinary pointer, busy or not.
  const bool working = w_.work_->Working();
  if (working) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (working) QApplication::restoreOverrideCursor();
  switch (answer) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    case QMessageBox::Save:
      return Answer::Save;
    case QMessageBox::Discard:
      return Answer::Discard;
    default:
      break;
  }
  // Closing a question box counts as its negative answer.
  return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

void WindowAdapter::ShowError(std::string_view text) {
  // An error ends the work it interrupted, and the file chosen for it is
  // not where the next dialog starts.
  w_.work_->End();
  w_.pendingChoice_.reset();
  if (w_.messagesToStandardError_) return PrintMessage(text);
  QMessageBox box(QMessageBox::Critical, ToQt(kProgramTitle), MessageText(text), QMessageBox::Ok, &w_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// A batch's failures, one line each, wait behind "Show Details...": the box
// stays small however many files failed.
void WindowAdapter::ShowErrorDetails(std::string_view text, std::string_view details) {
  w_.work_->End();
  w_.pendingChoice_.reset();
  if (w_.messagesToStandardError_) return PrintMessage(std::string(text) + "\r\n" + std::string(details));
  QMessageBox box(QMessageBox::Critical, ToQt(kProgramTitle), MessageText(text), QMessageBox::Ok, &w_);
  box.setObjectName(QStringLiteral("BatchErrors"));
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(MessageText(details));
  box.exec();
}

void WindowAdapter::ShowBatchProgress(std::size_t done, std::size_t total) { w_.batch_->SetProgress(done, total); }

void WindowAdapter::HelpContents() { w_.help_.ShowContents(); }

void WindowAdapter::HelpForceFile() { w_.help_.ForceFile(); }

void WindowAdapter::HelpCommand(std::string_view macro) { w_.help_.RunMacro(ToQt(macro)); }

void WindowAdapter::HelpContext(int context) { w_.help_.ShowContext(context); }

void WindowAdapter::OpenAddress(std::string_view address) {
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size()))));
}

void WindowAdapter::ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding) {
  w_.ReplaceDocumentLinesIn(std::move(lines), encoding);
}

bool WindowAdapter::RunOpenDialog(FileDialogState& state, std::vector<std::string>& files) {
  return w_.RunOpenDialog(state, files);
}

bool WindowAdapter::RunSaveDialog(FileDialogState& state, std::string& file) { return w_.RunSaveDialog(state, file); }

}  // namespace ombrix::qt
