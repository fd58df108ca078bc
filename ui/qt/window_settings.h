#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace ombrix::qt {

// What the window remembers between runs, in the user's config folder
// (ombrix/ombrix.conf there, beside the default tag setup): its size and place, the folder of the last
// file chosen in a dialog, the last tag setup file loaded or saved and the
// pages opened or saved lately, the latest first.
class WindowSettings {
 public:
  WindowSettings();

  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);
  QString LastFolder() const;
  void SetLastFolder(const QString& folder);
  QString LastSetupFile() const;
  void SetLastSetupFile(const QString& file);
  QStringList RecentFiles() const;
  void SetRecentFiles(const QStringList& files);

 private:
  QSettings settings_;
};

}  // namespace ombrix::qt
