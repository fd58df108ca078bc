#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWidget>

#include "ui/qt/help_system.h"

namespace ombrix::qt {

// Shows a help book: its contents and keyword index on the left, the topic
// on the right. Typing in the index jumps to the first keyword that starts
// with the typed letters; Enter or a double click opens its topic.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  void SetBook(HelpBook book);
  const HelpBook& Book() const { return book_; }

  void ShowTopic(const QUrl& topic);
  void ShowContentsTab();
  void ShowIndexTab();

  QTextBrowser* Browser() const { return browser_; }
  QTabWidget* Tabs() const { return tabs_; }
  QLineEdit* SearchField() const { return search_; }
  QListWidget* IndexList() const { return index_; }

 private:
  void FindKeyword(const QString& typed);
  void OpenIndexEntry();

  HelpBook book_;
  QTabWidget* tabs_ = nullptr;
  QListWidget* contents_ = nullptr;
  QLineEdit* search_ = nullptr;
  QListWidget* index_ = nullptr;
  QTextBrowser* browser_ = nullptr;
};

}  // namespace ombrix::qt
