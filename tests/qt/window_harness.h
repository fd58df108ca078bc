#pragma once

#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>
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
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ombrix"), QStringLiteral("ombrix")).clear();
}

// An environment whose configuration folders lie in a folder of the test
// program's own, so no test finds the default setup of the machine.
inline EnvironmentReader TestEnvironment() {
  static QTemporaryDir folder;
  const std::string root = folder.path().toStdString();
  return FixedEnvironment({{"HOME", root + "/home"}, {"XDG_CONFIG_DIRS", root + "/xdg"}});
}
// Where "Save as &Default" writes under TestEnvironment().
inline std::string TestUserSetup() { return TestEnvironment()("HOME").value() + "/.config/ombrix/ombrix.tag"; }

// What a message box showed before the test answered it.
struct SeenBox {
  bool seen = false;
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box to appear with `button`, as the user would,
// noting what it showed; `onSeen` runs while the box is still up.
inline void AnswerNextBox(QObject* context, QMessageBox::StandardButton button, SeenBox& seen,
                          std::function<void()> onSeen = {}) {
  auto* timer = new QTimer(context);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, context, [timer, button, &seen, onSeen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      seen = {true, box->text(), box->windowTitle(), box->icon()};
      if (onSeen) onSeen();
      box->button(button)->click();
      return;
    }
  });
  timer->start();
}

// The window a widget test drives: made and shown afresh for each test
// function by the test's init(), dropped by its cleanup().
class WindowHarness {
 protected:
  void OpenWindow() {
    UseTestSettings();
    help = std::make_unique<qt::HelpSystem>();
    help->SetHelpFile(QStringLiteral(":/help/ombrix.help"));
    window = std::make_unique<qt::MainWindow>(*help, std::vector<std::string>{}, "", TestEnvironment());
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
