/*
 * Adds find and go-to-line to a page of the document editor. The constructor builds a hidden bar
 * holding a label, a text field and a case box, and puts four actions on the page. FindNext is
 * reached from those actions and from the Enter keys caught by the field's event filter; it asks
 * the document for the next match and selects it in the editor. GoToLine asks for a line number
 * and moves the cursor to the start of that line.
 */
#include "ui/qt/find_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <algorithm>

#include "ui/qt/document_editor.h"

namespace ombrix::qt {

namespace {
QAction* PageAction(QWidget* page, const QString& name, const QList<QKeySequence>& keys) {
  auto* action = new QAction(page);
  action->setObjectName(name);
  action->setShortcuts(keys);
  // With this context the shortcuts act only while focus is on the page or a widget inside it.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  page->addAction(action);
  return action;
}
}  // namespace

FindBar::FindBar(DocumentEditor* editor, QWidget* page) : QWidget(page), editor_(editor) {
  setObjectName(QStringLiteral("FindBar"));
  auto* label = new QLabel(tr("F&ind:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setAccessibleName(tr("Text to find"));
  label->setBuddy(text_);
  matchCase_ = new QCheckBox(tr("&Match case"), this);
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("FindNote"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(label);
  layout->addWidget(text_, 1);
  layout->addWidget(matchCase_);
  layout->addWidget(note_);
  text_->installEventFilter(this);
  hide();

  connect(PageAction(page, QStringLiteral("Find"), {QKeySequence(QKeySequence::Find)}), &QAction::triggered, this,
          &FindBar::Open);
  connect(PageAction(page, QStringLiteral("FindNext"), {QKeySequence(Qt::Key_F3)}), &QAction::triggered, this,
          [this] { FindNext(true); });
  connect(PageAction(page, QStringLiteral("FindPrevious"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}), &QAction::triggered,
          this, [this] { FindNext(false); });
  connect(PageAction(page, QStringLiteral("GoToLine"), {QKeySequence(Qt::CTRL | Qt::Key_G)}), &QAction::triggered, this,
          &FindBar::GoToLine);
}

void FindBar::Open() {
  show();
  text_->setFocus();
  text_->selectAll();
}

bool FindBar::FindNext(bool forward) {
  // With nothing to look for, the keys open the bar instead of searching.
  if (text_->text().isEmpty()) {
    Open();
    return false;
  }
  const TextPosition anchor = editor_->Anchor(), cursor = editor_->Cursor();
  // Starting from the selection's far end (its near end, backwards) steps past the match already
  // selected, so pressing F3 again moves on to the next one.
  const TextPosition from = forward ? std::max(anchor, cursor) : std::min(anchor, cursor);
  const auto found = editor_->Document().Find(from, text_->text(), forward, matchCase_->isChecked());
  note_->setText(found ? QString() : tr("Not found"));
  if (!found) return false;
  editor_->SetCursor(found->first);
  editor_->SetCursor(found->second, true);
  return true;
}

void FindBar::GoToLine() {
  // getInt takes an int, so a longer document's line count is capped at INT_MAX; the dialog counts
  // lines from 1, the document from 0.
  const int lines = static_cast<int>(std::min<std::size_t>(editor_->Document().LineCount(), INT_MAX));
  bool ok = false;
  const int line = QInputDialog::getInt(this, tr("Go to Line"), tr("Line (1 to %1):").arg(lines),
                                        static_cast<int>(editor_->Cursor().line) + 1, 1, lines, 1, &ok);
  if (!ok) return;
  editor_->SetCursor({static_cast<std::size_t>(line - 1), 0});
  editor_->setFocus();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FindNext(!(key->modifiers() & Qt::ShiftModifier));
      // Returning true consumes the key, so the field itself never receives Enter or Esc.
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      hide();
      editor_->setFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ombrix::qt
