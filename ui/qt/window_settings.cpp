/*
 * Keeps the window's remembered values between runs in one QSettings store, in the native format
 * and user scope under the name "ombrix". Each getter reads one key and each setter writes it.
 * Until a value has been set, the getters return an empty byte array, string or list.
 */
#include "ui/qt/window_settings.h"

namespace ombrix::qt {

namespace {
// The part of a key before the slash is its settings group, so these keys fall into two groups:
// window and files.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kLastSetupFile = QStringLiteral("files/lastSetupFile");
const QString kRecentFiles = QStringLiteral("files/recent");
}  // namespace

// The organization name and the application name are both "ombrix".
WindowSettings::WindowSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ombrix"), QStringLiteral("ombrix")) {}

QByteArray WindowSettings::Geometry() const { return settings_.value(kGeometry).toByteArray(); }

void WindowSettings::SetGeometry(const QByteArray& geometry) { settings_.setValue(kGeometry, geometry); }

QString WindowSettings::LastFolder() const { return settings_.value(kLastFolder).toString(); }

void WindowSettings::SetLastFolder(const QString& folder) { settings_.setValue(kLastFolder, folder); }

QString WindowSettings::LastSetupFile() const { return settings_.value(kLastSetupFile).toString(); }

void WindowSettings::SetLastSetupFile(const QString& file) { settings_.setValue(kLastSetupFile, file); }

QStringList WindowSettings::RecentFiles() const { return settings_.value(kRecentFiles).toStringList(); }

// The list is stored whole, so the caller keeps its order, such as the latest first.
void WindowSettings::SetRecentFiles(const QStringList& files) { settings_.setValue(kRecentFiles, files); }

}  // namespace ombrix::qt
