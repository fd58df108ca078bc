#pragma once

#include <QLabel>
#include <QWidget>

namespace ombrix::qt {

// The About page: the program's name, version and purpose, and the link to
// the maker's web page (Label7), which reports its clicks. Without an
// address the link is hidden.
class AboutPage : public QWidget {
  Q_OBJECT

 public:
  explicit AboutPage(QWidget* parent = nullptr);

  // The maker's web host the link shows; empty hides the link.
  void SetAddress(const QString& address);

 signals:
  void linkClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* link_ = nullptr;
};

}  // namespace ombrix::qt
