#pragma once

#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"

namespace ombrix::test {

// Points the settings of the whole test program at a folder of its own,
// emptied for each window, so no test reads or writes the user's own.
inline void UseTestSettings() {
  static QTemporaryDir folder;
  static const bool pointed = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    return true;
  }();
  (void)pointed;
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ombrix"), QStringLiteral("ombrix")).clear();
}

// The window a widget test drives: made and shown afresh for each test
// function by the test's init(), dropped by its cleanup().
class WindowHarness {
 protected:
  void OpenWindow() {
    UseTestSettings();
    help = std::make_unique<qt::HelpSystem>();
    help->SetHelpFile(QStringLiteral(":/help/ombrix.help"));
    window = std::make_unique<qt::MainWindow>(*help, std::vector<std::string>{});
    window->Create();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qFatal("the window was not shown");
  }
  void CloseWindow() {
    window.reset();
    help.reset();
  }

  template <class T>
  T* child(const QString& name) const {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no child %s", qPrintable(name));
    return found;
  }
  template <class T>
  T* child(const char* name) const {
    return child<T>(QLatin1String(name));
  }
  QToolButton* button(const QString& name) const { return child<QToolButton>(name); }
  QString currentPage() const { return child<QStackedWidget>("PageControl1")->currentWidget()->objectName(); }

  std::unique_ptr<qt::HelpSystem> help;
  std::unique_ptr<qt::MainWindow> window;
};

}  // namespace ombrix::test
