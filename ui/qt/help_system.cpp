/*
 * Parses a help book from a line-based key=value text file and drives one lazily built help window
 * from it. Load reads the sections, resolves each topic against the help file's own location, and
 * then sorts the index by keyword. HelpSystem keeps the file name and the window, and every public
 * operation goes through Open. Open creates the window once, loads the book only when the file
 * name has changed, and brings the window to the front before the caller picks a tab or topic.
 */
#include "ui/qt/help_system.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>

#include "ui/qt/glyphs.h"
#include "ui/qt/help_window.h"

namespace ombrix::qt {

namespace {
// Paths starting ":/" become "qrc:/..." URLs so relative topic links resolve inside the resource
// tree, as with ":/help/a.hlp" giving "qrc:/help/a.hlp"; any other path becomes a local file URL.
QUrl FileUrl(const QString& fileName) {
  if (fileName.startsWith(QLatin1String(":/"))) return QUrl(QLatin1String("qrc") + fileName);
  return QUrl::fromLocalFile(fileName);
}
}  // namespace

HelpBook HelpBook::Load(const QString& fileName) {
  HelpBook book;
  book.fileName = fileName;
  QFile file(fileName);
  // An unreadable file gives a book holding only its file name, so IsValid is false and its empty
  // contents topic is ignored by ShowTopic.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return book;
  const QUrl base = FileUrl(fileName);
  QTextStream in(&file);
  QString section;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // "[Map]" becomes "map": section names compare without case, keys do not.
      section = line.mid(1, line.size() - 2).toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Skips lines without '=' and lines starting with '=', whose key would be empty.
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    // Title and contents count only before the first section header.
    if (section.isEmpty() && key == QLatin1String("title")) {
      book.title = value;
    } else if (section.isEmpty() && key == QLatin1String("contents")) {
      book.contentsTopic = base.resolved(QUrl(value));
    } else if (section == QLatin1String("contents")) {
      book.contents.append({key, base.resolved(QUrl(value))});
    } else if (section == QLatin1String("map")) {
      bool ok = false;
      // A non-numeric key is dropped; a repeated number keeps the last topic, since insert
      // replaces.
      const int context = key.toInt(&ok);
      if (ok) book.contexts.insert(context, base.resolved(QUrl(value)));
    } else if (section == QLatin1String("index")) {
      book.index.append({key, base.resolved(QUrl(value))});
    }
  }
  // The stable sort keeps file order among keywords that differ only in case, so FindKeyword meets
  // them in that order.
  std::stable_sort(book.index.begin(), book.index.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  return book;
}

HelpSystem::HelpSystem() { InitResources(); }

HelpSystem::~HelpSystem() = default;

void HelpSystem::SetHelpFile(const QString& fileName) { fileName_ = fileName; }

HelpWindow& HelpSystem::Open() {
  if (!window_) window_ = std::make_unique<HelpWindow>();
  // An unchanged name keeps the book read earlier, even if the file has since changed on disk.
  if (window_->Book().fileName != fileName_) window_->SetBook(HelpBook::Load(fileName_));
  window_->show();
  window_->raise();
  window_->activateWindow();
  return *window_;
}

void HelpSystem::ShowContents() {
  HelpWindow& window = Open();
  window.ShowContentsTab();
  window.ShowTopic(window.Book().contentsTopic);
}

void HelpSystem::ForceFile() { Open(); }

void HelpSystem::RunMacro(const QString& macro) {
  QString name = macro.simplified().remove(QLatin1Char(' '));
  // Spaces and case are ignored, so " search ( ) " opens the index too; any other macro does
  // nothing.
  if (name.compare(QLatin1String("SEARCH()"), Qt::CaseInsensitive) == 0) Open().ShowIndexTab();
}

void HelpSystem::ShowContext(int context) {
  HelpWindow& window = Open();
  // A number missing from the map falls back to the contents topic.
  window.ShowTopic(window.Book().contexts.value(context, window.Book().contentsTopic));
}

}  // namespace ombrix::qt
