#pragma once

#include <QListWidget>
#include <QPoint>

namespace ombrix::qt {

// The role of an entry's count: how often the last harvest met the name.
// The list shows it at the entry's right; an entry without it shows none.
inline constexpr int kTagCountRole = Qt::UserRole + 1;

// One of the four tag lists. It reports presses and the selection changes
// the user makes, and carries a drag of its current entry with its own mouse
// handling: once armed by a press, the drag becomes active when the mouse has
// moved the platform's drag distance with the left button held, and the
// release is reported as a drop at that point. Keeping the drag inside the
// widget spares the platform's drag loop, so the same code runs on every
// platform, the offscreen one of the tests included.
class TagListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TagListBox(QWidget* parent = nullptr);

  // Arms a drag from the press that is being handled.
  void BeginDrag();
  // The cursor over the point the active drag is at: a drop allowed or not.
  void ShowDropAllowed(bool allowed);
  bool Dragging() const noexcept { return state_ == DragState::Active; }

 signals:
  // After the list has handled the press (current entry, selection).
  void pressed(Qt::MouseButton button);
  // The user changed the selection or the current entry, by mouse or key.
  void userSelectionChanged();
  void dragMoved(QPoint globalPos);
  void dropped(QPoint globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class DragState { None, Armed, Active };
  struct Snapshot {
    int current;
    QList<int> selected;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const;
  void endDrag();

  DragState state_ = DragState::None;
  QPoint pressPos_;  // in global coordinates
  QPoint lastPressPos_;
};

}  // namespace ombrix::qt
