// ombrix-bench-window PAGE OUT: drives the desktop window as a user would:
// "&Open HTML" of PAGE and "&New", then "&Open HTML" again, "&Strip Tags",
// "Save &Memo" to OUT and "&New"; prints how long each step took, the memory
// held after it and the peak so far. Run it on the offscreen platform to
// need no display.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "setup/setup_search.h"
#include "ui/qt/help_system.h"
#include "ui/qt/main_window.h"
#include "ui/qt/tools/dialog_script.h"

namespace {

// A figure of /proc/self/status in MB: VmRSS now, VmHWM the peak so far.
double StatusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith(key)) continue;
    return line.mid(static_cast<qsizetype>(std::strlen(key))).trimmed().split(' ').front().toDouble() / 1024;
  }
  return -1;
}

// Lets the window paint what the command left, as the event loop would.
void Settle(QWidget& window) {
  QCoreApplication::processEvents();
  window.repaint();
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // A first run's window; the user's own settings stay untouched.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  if (argc != 3) {
    std::fprintf(stderr, "usage: ombrix-bench-window PAGE OUT\n");
    return 2;
  }
  const QString page = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

  ombrix::qt::HelpSystem help;
  // No default setup of this user either: the run starts with empty lists.
  const std::string home = settings.path().toStdString();
  ombrix::qt::MainWindow window(help, {}, "", ombrix::FixedEnvironment({{"HOME", home}, {"XDG_CONFIG_DIRS", home}}));
  window.Create();
  window.show();
  Settle(window);
  ombrix::TForm1& form = window.Form();
  for (const char* tag : {"FONT", "CENTER", "B", "<!--"}) window.AddListItem(ombrix::TagList::Remove, tag);
  for (const char* tag : {"TABLE", "TR", "TD", "P", "BODY", "A"}) window.AddListItem(ombrix::TagList::Empty, tag);
  form.HTML1Click();
  std::printf("%-6s %8s %10s %10s\n", "step", "seconds", "RSS MB", "peak MB");
  std::printf("%-6s %8s %10.1f %10.1f\n", "start", "", StatusMb("VmRSS:"), StatusMb("VmHWM:"));

  auto step = [&](const char* name, auto&& command) {
    QElapsedTimer timer;
    timer.start();
    command();
    Settle(window);
    std::printf("%-6s %8.2f %10.1f %10.1f\n", name, static_cast<double>(timer.elapsed()) / 1000, StatusMb("VmRSS:"),
                StatusMb("VmHWM:"));
    std::fflush(stdout);
  };
  const auto open = [&] {
    ombrix::qt::AnswerNextFileDialog(&window, {page});
    form.Click(ombrix::MenuId::OpenHTML1);
  };
  step("open", open);
  const std::size_t lines = window.DocumentLineCount();
  step("new", [&] { form.Click(ombrix::MenuId::New1); });
  step("open", open);
  step("strip", [&] { form.Click(ombrix::MenuId::StripTags1); });
  step("save", [&] {
    QFile::remove(out);  // a file there would be a question to answer first
    ombrix::qt::AnswerNextFileDialog(&window, {out});
    form.Click(ombrix::MenuId::SaveMemo);
  });
  step("new", [&] { form.Click(ombrix::MenuId::New1); });
  std::printf("lines read %zu, written file %lld bytes\n", lines, static_cast<long long>(QFileInfo(out).size()));
  return lines > 0 && QFileInfo(out).size() > 0 ? 0 : 1;
}
