// ombrix-bench-window PAGE OUT: drives the desktop window as a user would:
// "&Open HTML" of PAGE and "&New", then "&Open HTML" again, "&Strip Tags",
// its undo and redo by their keys, "Save &Memo" to OUT and "&New"; prints how long each step took, the memory
// held after it and the peak so far. Run it on the offscreen platform to
// need no display.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <string>

#include "setup/setup_search.h"
#include "ui/qt/document_editor.h"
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
  for (const char* tag : {"FONT", "CENTER", "B", "<!--"}) window.Adapter().AddListItem(ombrix::TagList::Remove, tag);
  for (const char* tag : {"TABLE", "TR", "TD", "P", "BODY", "A"})
    window.Adapter().AddListItem(ombrix::TagList::Empty, tag);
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
  const std::size_t lines = window.Adapter().DocumentLineCount();
  step("new", [&] { form.Click(ombrix::MenuId::New1); });
  step("open", open);
  // A digest of the text, to tell whether the undo brought it back whole.
  const auto digest = [&] {
    std::size_t value = window.Adapter().DocumentLineCount();
    for (std::size_t i = 0; i < window.Adapter().DocumentLineCount(); ++i)
      value = value * 1000003u ^ std::hash<std::string>()(window.Adapter().DocumentLine(i));
    return value;
  };
  const std::size_t opened = digest();
  step("strip", [&] { form.Click(ombrix::MenuId::StripTags1); });
  // The keys as the editor gets them from the user.
  const auto key = [&](QKeySequence::StandardKey which) {
    auto* memo = window.findChild<ombrix::qt::DocumentEditor*>(QStringLiteral("Memo1"));
    const QKeyCombination combination = QKeySequence::keyBindings(which).front()[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(memo, &press);
  };
  step("undo", [&] { key(QKeySequence::Undo); });
  const bool undone = digest() == opened;
  step("redo", [&] { key(QKeySequence::Redo); });
  step("save", [&] {
    QFile::remove(out);  // a file there would be a question to answer first
    ombrix::qt::AnswerNextFileDialog(&window, {out});
    form.Click(ombrix::MenuId::SaveMemo);
  });
  step("new", [&] { form.Click(ombrix::MenuId::New1); });
  std::printf("lines read %zu, written file %lld bytes, strip undone %s\n", lines,
              static_cast<long long>(QFileInfo(out).size()), undone ? "yes" : "no");
  return lines > 0 && QFileInfo(out).size() > 0 && undone ? 0 : 1;
}
