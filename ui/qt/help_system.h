#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>

namespace ombrix::qt {

class HelpWindow;

// A help file: a small text file naming its topics (HTML pages beside it),
// the topic for each context number the program asks for, and the keywords
// of its index. Lines are "key=value" under [contents], [map] and [index].
struct HelpBook {
  QString fileName;
  QString title;
  QUrl contentsTopic;
  QList<QPair<QString, QUrl>> contents;
  QMap<int, QUrl> contexts;
  QList<QPair<QString, QUrl>> index;  // sorted by keyword, ignoring case

  static HelpBook Load(const QString& fileName);
  bool IsValid() const { return !contentsTopic.isEmpty(); }
};

// The application's help: the four operations the window asks for, on the
// help file the program entry names. The help window opens on first use.
class HelpSystem {
 public:
  HelpSystem();
  ~HelpSystem();
  HelpSystem(const HelpSystem&) = delete;
  HelpSystem& operator=(const HelpSystem&) = delete;

  void SetHelpFile(const QString& fileName);
  const QString& HelpFile() const { return fileName_; }

  void ShowContents();                  // the topics window
  void ForceFile();                     // makes sure this help file is on show
  void RunMacro(const QString& macro);  // "SEARCH()" opens the index
  void ShowContext(int context);        // the topic of a context number

  HelpWindow* Window() const { return window_.get(); }  // null until first used

 private:
  HelpWindow& Open();

  QString fileName_;
  std::unique_ptr<HelpWindow> window_;
};

}  // namespace ombrix::qt
