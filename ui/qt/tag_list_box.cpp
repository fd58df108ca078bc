/*
 * A list box whose tags move by its own mouse handling instead of Qt's drag and drop. After a
 * press, the logic arms a drag with BeginDrag. A move past the start distance makes it Active and
 * reports dragMoved, and a left release reports dropped. Escape, a new press or losing the left
 * button ends it. Selection changes made by mouse or keys are found by comparing snapshots taken
 * before and after the base handler, and are reported as userSelectionChanged. CountDelegate draws
 * each entry's count from kTagCountRole.
 */
#include "ui/qt/tag_list_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

namespace ombrix::qt {

namespace {
// Draws an entry as usual, and its count, if any, right-aligned in it.
class CountDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The count is drawn over the normal painting, 4 px from the right edge, in the locale's format.
  // Selected rows use the highlighted-text colour and others the placeholder colour. Entries
  // without a count are drawn plainly.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant count = index.data(kTagCountRole);
    if (!count.isValid()) return;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                      QLocale().toString(count.toULongLong()));
    painter->restore();
  }
};
}  // namespace

TagListBox::TagListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new CountDelegate(this));
  // The lists take no typing and no drops of the platform's own kind.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setAcceptDrops(false);
}

// Uses the last press's position, so the drag must be armed after a press. The start distance is
// measured from there.
void TagListBox::BeginDrag() {
  state_ = DragState::Armed;
  pressPos_ = lastPressPos_;
}

void TagListBox::ShowDropAllowed(bool allowed) {
  viewport()->setCursor(allowed ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

// The selected rows are sorted so that the order selectedIndexes returns them in cannot make two
// equal selections differ.
TagListBox::Snapshot TagListBox::snapshot() const {
  Snapshot s{currentRow(), {}};
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) s.selected << index.row();
  std::sort(s.selected.begin(), s.selected.end());
  return s;
}

// Only an Active drag resets the viewport cursor.
void TagListBox::endDrag() {
  if (state_ == DragState::Active) viewport()->unsetCursor();
  state_ = DragState::None;
}

void TagListBox::mousePressEvent(QMouseEvent* event) {
  // A new press drops any drag left over. The press position is stored before pressed is sent, so
  // a handler that calls BeginDrag takes this press's position.
  endDrag();
  lastPressPos_ = event->globalPosition().toPoint();
  const Snapshot before = snapshot();
  QListWidget::mousePressEvent(event);
  if (snapshot() != before) emit userSelectionChanged();
  emit pressed(event->button());
}

void TagListBox::mouseMoveEvent(QMouseEvent* event) {
  // Once the left button is no longer held, the drag ends, even if its release was missed.
  if (state_ != DragState::None && !(event->buttons() & Qt::LeftButton)) endDrag();
  if (state_ == DragState::None) return QListWidget::mouseMoveEvent(event);

  // While a drag is armed the list does not drag-select: the entry pressed
  // on is the one that moves.
  const QPoint at = event->globalPosition().toPoint();
  const QPoint moved = at - pressPos_;
  const int distance = QApplication::startDragDistance();
  // Either axis is enough. With a distance of 10, a move of 12 right and 3 down turns the drag
  // Active.
  if (state_ == DragState::Armed && (std::abs(moved.x()) >= distance || std::abs(moved.y()) >= distance))
    state_ = DragState::Active;
  if (state_ == DragState::Active) emit dragMoved(at);
  event->accept();
}

void TagListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (state_ == DragState::Active && event->button() == Qt::LeftButton) {
    endDrag();
    emit dropped(event->globalPosition().toPoint());
    // Lets the view end its own press; a release changes no selection here.
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  // A left release also ends a drag that was armed but never moved.
  if (event->button() == Qt::LeftButton) endDrag();
  const Snapshot before = snapshot();
  QListWidget::mouseReleaseEvent(event);
  if (snapshot() != before) emit userSelectionChanged();
}

void TagListBox::keyPressEvent(QKeyEvent* event) {
  // Escape cancels an Active drag without a drop. For an armed drag, Escape goes on to the list.
  if (state_ == DragState::Active && event->key() == Qt::Key_Escape) {
    endDrag();
    event->accept();
    return;
  }
  const Snapshot before = snapshot();
  QListWidget::keyPressEvent(event);
  if (snapshot() != before) emit userSelectionChanged();
}

}  // namespace ombrix::qt
