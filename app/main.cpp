// ombrix: the desktop program.
#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/strip_signals.h"
#include "common/version.h"
#include "ui/program_info.h"
#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"
#include "ui/qt/text_codec.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: ombrix [FILE]\n"
    "Clean HTML pages by a tag setup, in a window.\n"
    "\n"
    "  FILE        convert FILE in place with the default tag setup, then end; the\n"
    "              old text is kept under the backup name (page.html -> page.~tml).\n"
    "              FILE must end in .html, .htm, .shtml or .shtm, in any letter\n"
    "              case. Only the first FILE counts.\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Without FILE the window opens. Qt's own options (-platform, -style ...) are\n"
    "accepted too. Exit status: 0, or 1 when FILE was refused or its conversion\n"
    "failed or was stopped; 2 for an unknown option. To strip pages from scripts,\n"
    "use ombrix-strip.\n";

// --help and --version are answered before Qt starts, so they need no display.
// They win over a file: asking for help never converts anything.
bool AnswerInformationRequest(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      std::cout << kUsage;
      return true;
    }
    if (argument == "--version") {
      std::cout << "ombrix " << ombrix::kVersion << '\n' << ombrix::kVersionNotice;
      return true;
    }
  }
  return false;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

constexpr std::string_view kNoDisplay = "ombrix: cannot open a display; for scripts use ombrix-strip\n";

// Qt's own options, which QApplication takes out of the command line: those
// followed by a value, and the others.
constexpr std::string_view kTakeAValue[] = {"platform",
                                            "platformpluginpath",
                                            "platformtheme",
                                            "plugin",
                                            "qwindowgeometry",
                                            "qwindowicon",
                                            "qwindowtitle",
                                            "style",
                                            "stylesheet",
                                            "session",
                                            "display",
                                            "geometry",
                                            "title",
                                            "icon",
                                            "name",
                                            "visual",
                                            "ncols",
                                            "cmap",
                                            "fn",
                                            "font",
                                            "bg",
                                            "background",
                                            "fg",
                                            "foreground",
                                            "btn",
                                            "button",
                                            "im",
                                            "inputstyle"};
constexpr std::string_view kFlags[] = {"reverse",     "nograb",      "dograb",       "sync",
                                       "widgetcount", "testability", "qmljsdebugger"};

// What the command line holds besides Qt's options: whether it names a
// file to convert, and the first option that is neither Qt's nor ours.
struct Arguments {
  bool namesAFile = false;
  std::string_view unknownOption;
};

Arguments ReadArguments(int argc, char* argv[]) {
  Arguments found;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") {
      found.namesAFile = found.namesAFile || i + 1 < argc;
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      found.namesAFile = true;
      continue;
    }
    std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
    const bool hasValue = name.find('=') != std::string_view::npos;
    name = name.substr(0, name.find('='));
    bool known = false;
    for (const std::string_view option : kTakeAValue)
      if (name == option) {
        known = true;
        if (!hasValue) ++i;
      }
    for (const std::string_view option : kFlags) known = known || name == option;
    if (!known && found.unknownOption.empty()) found.unknownOption = argument;
  }
  return found;
}

// Qt's messages while it starts, shown only when it did start: the ones
// that come before a failure to reach the display only repeat it.
std::string startMessages;

// Qt ends the program with an abort when its platform cannot start; without
// a display that is the user's situation, not a crash.
void ExitWithoutADisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    startMessages += message.toLocal8Bit().toStdString() + '\n';
    return;
  }
  std::cerr << kNoDisplay << std::flush;
  std::_Exit(1);
}

bool DisplayNamed() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

// No one can answer a message box on these platforms.
bool NoDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AnswerInformationRequest(argc, argv)) {
    // The answer must have reached standard output: a full disk is a failure.
    std::cout.flush();
    if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::cerr << "ombrix: write error\n";
    return 1;
  }

  const Arguments given = ReadArguments(argc, argv);
  if (!given.unknownOption.empty()) {
    std::cerr << "ombrix: unrecognized option '" << given.unknownOption << "'\n"
              << "Try 'ombrix --help' for more information.\n";
    return 2;
  }
  // A conversion asked for on the command line needs no window: without a
  // display it runs on the offscreen platform. The window needs one.
  if (!DisplayNamed()) {
    if (!given.namesAFile) {
      std::cerr << kNoDisplay;
      return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  const QtMessageHandler qtMessages = qInstallMessageHandler(ExitWithoutADisplay);
  QApplication app(argc, argv);
  qInstallMessageHandler(qtMessages);
  std::cerr << startMessages;
  // A signal during a conversion removes the helper file it was writing.
  ombrix::strip::CleanUpOnSignals();
  QApplication::setApplicationName(ombrix::qt::ToQt(ombrix::kProgramTitle));
  QApplication::setApplicationVersion(ombrix::qt::ToQt(ombrix::kProgramVersion));
  // The window ends the program itself, once any message shown on the way
  // out has been closed.
  app.setQuitOnLastWindowClosed(false);

  ombrix::qt::HelpSystem help;
  help.SetHelpFile(QStringLiteral(":/help/ombrix.help"));

  // The arguments as the system split them, after Qt took out its own options.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments.front() == "--") arguments.erase(arguments.begin());
  for (std::size_t i = 1; i < arguments.size(); ++i)
    std::cerr << "ombrix: " << arguments[i] << ": ignored: only the first file is converted\n";
  const bool converting = !arguments.empty();
  ombrix::qt::MainWindow window(help, std::move(arguments));
  if (converting && NoDisplay()) window.SendMessagesToStandardError();
  QObject::connect(&window, &ombrix::qt::MainWindow::endRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  window.Create();
  window.show();
  const int status = app.exec();
  return status != 0 ? status : window.Form().CommandLineFailed() ? 1 : 0;
}
