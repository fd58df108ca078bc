#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace ombrix::qt {

// What the window remembers between runs, in the user's config folder
// (ombrix/ombrix.conf there, beside the default tag setup): its size and place, the folder of the last
// file chosen in a dialog and the last tag setup file loaded or saved.
class WindowSettings {
 public:
  WindowSettings();

  QByteArray Geometry() const;
  void SetGeometry(const QByteArray& geometry);
  QString LastFolder() const;
  void SetLastFolder(const QString& folder);
  QString LastSetupFile() const;
  void SetLastSetupFile(const QString& file);

 private:
  QSettings settings_;
};

}  // namespace ombrix::qt
