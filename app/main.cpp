// ombrix: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "ui/program_info.h"
#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"
#include "ui/qt/text_codec.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(ombrix::qt::ToQt(ombrix::kProgramTitle));
  QApplication::setApplicationVersion(ombrix::qt::ToQt(ombrix::kProgramVersion));
  // The window ends the program itself, once any message shown on the way
  // out has been closed.
  app.setQuitOnLastWindowClosed(false);

  ombrix::qt::HelpSystem help;
  help.SetHelpFile(QStringLiteral(":/help/ombrix.help"));

  // The arguments as the system split them, after Qt took out its own options.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ombrix::qt::MainWindow window(help, std::move(arguments));
  QObject::connect(&window, &ombrix::qt::MainWindow::endRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  window.Create();
  window.show();
  return app.exec();
}
