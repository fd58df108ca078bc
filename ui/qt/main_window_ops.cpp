/*
 * Carries out the window operations the logic asks for through the adapter: the editor's state and
 * lines, the tag lists' contents and current entries, the status panels and progress, message
 * boxes, help calls and opening web addresses. Text crosses between the logic's byte strings and
 * Qt strings through ToQt and ToBytes. Document lines are read back in the form DocumentForm
 * picked when they were last put in. Progress reports are gathered so that the panel is redrawn at
 * most once per turn of the event loop, or at once when the logic lets events run.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "common/tag_set.h"
#include "ui/program_info.h"
#include "ui/qt/batch_page.h"
#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"
#include "ui/qt/setup_page.h"
#include "ui/qt/text_codec.h"

namespace ombrix::qt {

namespace {
// Message texts break lines with CR LF; the message box wants LF alone.
QString MessageText(std::string_view text) { return ToQt(text).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Icon::Information, and any value the switch does not name, gives the information icon.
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
}  // namespace

void MainWindow::SetEditorEnabled(bool enabled) { memo_->setEnabled(enabled); }

void MainWindow::SetEditorVisible(bool visible) { memo_->setVisible(visible); }

// Each line is one text block of the editor, so "a\nb" counts as 2.
std::size_t MainWindow::DocumentLineCount() const {
  const QTextDocument* document = memo_->document();
  // An empty editor holds one empty block but no line.
  if (document->isEmpty()) return 0;
  return static_cast<std::size_t>(document->blockCount());
}

// An index past the last block finds no valid block and throws. The form is the one
// ReplaceDocumentLines chose, so the bytes come back as they went in.
std::string MainWindow::DocumentLine(std::size_t index) const {
  const QTextBlock block = memo_->document()->findBlockByNumber(static_cast<int>(index));
  if (!block.isValid()) throw std::out_of_range("line index out of bounds");
  return ToBytes(block.text(), documentForm_);
}

// The form is set before any line is converted, so every line and each later DocumentLine read use
// the same one. Lines are joined by LF with no trailing newline, so n lines give n blocks. A list
// that is empty or holds one empty line leaves the editor empty, and DocumentLineCount then
// returns 0.
void MainWindow::ReplaceDocumentLines(std::vector<std::string> lines) {
  documentForm_ = DocumentForm(lines);
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += ToQt(lines[i], documentForm_);
  }
  memo_->setPlainText(text);
}

// Rows are read top to bottom, each converted without a document form.
std::vector<std::string> MainWindow::ListItems(TagList list) const {
  const QListWidget* box = setup_->List(list);
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(box->count()));
  for (int row = 0; row < box->count(); ++row) items.push_back(ToBytes(box->item(row)->text()));
  return items;
}

void MainWindow::ClearList(TagList list) { setup_->List(list)->clear(); }

void MainWindow::AddListItem(TagList list, std::string_view text) {
  // Sorted by the program's own comparison, not the widget's, so the order
  // matches the tag setup files and the passes.
  const std::size_t row = SortedInsertPosition(ListItems(list), text);
  setup_->List(list)->insertItem(static_cast<int>(row), ToQt(text));
}

// The current entry is held as a persistent index because rows shift when one is taken out. For
// example, current row 3 and a delete of row 1 leave it pointing at row 2. Deleting the current
// entry itself leaves it invalid. takeItem hands the item over, so it is deleted here.
void MainWindow::DeleteListItem(TagList list, std::size_t index) {
  QListWidget* box = setup_->List(list);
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
    // A single-selection list selects the kept entry again. The multi-selection Keep list moves
    // only the focus and keeps its selection as it was.
    selection->setCurrentIndex(kept, single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
  } else {
    selection->clearCurrentIndex();
    if (single) selection->clearSelection();
  }
}

// Index 0, the Keep list, is the multi-selection one. There the current entry counts whether or
// not it is selected. The other lists report their first selected item.
std::optional<std::size_t> MainWindow::ListCurrentIndex(TagList list) const {
  const QListWidget* box = setup_->List(list);
  if (box->selectionMode() == QAbstractItemView::MultiSelection) {
    // The entry with the focus, selected or not.
    if (box->currentRow() < 0) return std::nullopt;
    return static_cast<std::size_t>(box->currentRow());
  }
  const QList<QListWidgetItem*> selected = box->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(box->row(selected.front()));
}

void MainWindow::BeginListDrag(TagList list) { setup_->List(list)->BeginDrag(); }

bool MainWindow::NbspChecked() const { return setup_->Nbsp()->isChecked(); }

void MainWindow::SetSelectedTagText(std::string_view text) { setup_->SelectedTag()->setText(ToQt(text)); }

std::string MainWindow::SelectedTagText() const { return ToBytes(setup_->SelectedTag()->text()); }

void MainWindow::SetStatusText(int panel, std::string_view text) {
  panels_.at(static_cast<std::size_t>(panel))->setText(ToQt(text));
}

void MainWindow::ShowProgress(std::size_t linesDone) {
  // Passes report every line; the panel is drawn at the next chance to paint.
  progress_ = linesDone;
  if (progressPending_) return;
  progressPending_ = true;
  QTimer::singleShot(0, this, &MainWindow::drawProgress);
}

// Returns when nothing is pending, so the timer and ProcessEvents never draw the same report
// twice. It draws in panel 0.
void MainWindow::drawProgress() {
  if (!progressPending_) return;
  progressPending_ = false;
  panels_[0]->setText(tr("Processing Line : %1").arg(progress_));
}

// The pending count is drawn before events run. The queued timer then finds nothing left to do.
void MainWindow::ProcessEvents() {
  drawProgress();
  QCoreApplication::processEvents();
}

// Sleeps on the calling thread, so no events are handled meanwhile.
void MainWindow::Pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }

void MainWindow::CloseWindow() { close(); }

void MainWindow::Terminate() { requestEnd(); }

// The Page value is used as the stacked widget's index, so the pages must be added in the enum's
// order.
void MainWindow::ShowPage(Page page) { pages_->setCurrentIndex(static_cast<int>(page)); }

// ViewHtml sets the first grouped button, and any other button sets the second.
void MainWindow::SetButtonDown(ToolButton button, bool down) {
  groupedButtons_[button == ToolButton::ViewHtml ? 0 : 1]->setChecked(down);
}

// Save enables Save1, and any other item enables StripTags1.
void MainWindow::SetMenuEnabled(MenuItem item, bool enabled) {
  menuActions_.at(item == MenuItem::Save ? MenuId::Save1 : MenuId::StripTags1)->setEnabled(enabled);
}

void MainWindow::SetLabelText(Label label, std::string_view text) { batch_->Text(label)->setText(ToQt(text)); }

// Any value other than YesNo or OkCancel shows OK alone. Plain text keeps markup in the message
// from being rendered.
Answer MainWindow::Ask(std::string_view text, std::string_view caption, Buttons buttons, Icon icon) {
  QMessageBox::StandardButtons choice = QMessageBox::Ok;
  if (buttons == Buttons::YesNo) choice = QMessageBox::Yes | QMessageBox::No;
  if (buttons == Buttons::OkCancel) choice = QMessageBox::Ok | QMessageBox::Cancel;
  QMessageBox box(BoxIcon(icon), ToQt(caption), MessageText(text), choice, this);
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      break;
  }
  // Closing a question box counts as its negative answer.
  return buttons == Buttons::YesNo ? Answer::No : buttons == Buttons::OkCancel ? Answer::Cancel : Answer::Ok;
}

// Always a critical box with OK, captioned with the program title.
void MainWindow::ShowError(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, ToQt(kProgramTitle), MessageText(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void MainWindow::HelpContents() { help_.ShowContents(); }

void MainWindow::HelpForceFile() { help_.ForceFile(); }

void MainWindow::HelpCommand(std::string_view macro) { help_.RunMacro(ToQt(macro)); }

void MainWindow::HelpContext(int context) { help_.ShowContext(context); }

// The bytes are taken as an already encoded URL.
void MainWindow::OpenAddress(std::string_view address) {
  QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size()))));
}

}  // namespace ombrix::qt
