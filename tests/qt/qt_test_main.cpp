/*
 * Keeps a map from each test-class name to whether it needs the widgets' application and a factory
 * for it, and runs one class from main. The registration macros fill the map during static
 * initialisation, before main runs. main looks up the first argument and removes it, so Qt Test
 * parses only the options after it. It then builds a QApplication or QCoreApplication as the entry
 * says and hands a fresh test object to qExec. A missing or unknown name lists every registered
 * name and exits with 2.
 */
#include "qt_test_main.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ombrix::test {
namespace {
struct Entry {
  bool widgets;
  QtTestFactory make;
};

std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> registry;
  return registry;
}
}  // namespace

bool RegisterQtTest(const char* name, bool widgets, QtTestFactory make) {
  // A second registration under the same name returns false and keeps the first entry.
  return Registry().emplace(name, Entry{widgets, make}).second;
}

}  // namespace ombrix::test

// ombrix_qt_tests CLASS [Qt Test options...]: runs one test class as
// QTEST_MAIN or QTEST_GUILESS_MAIN would.
int main(int argc, char* argv[]) {
  const auto& registry = ombrix::test::Registry();
  const auto found = argc > 1 ? registry.find(argv[1]) : registry.end();
  if (found == registry.end()) {
    std::fprintf(stderr, "usage: %s CLASS [Qt Test options...]\nclasses:", argv[0]);
    for (const auto& [name, entry] : registry) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  // Qt Test reads its own options from what follows the class name.
  std::vector<char*> args(argv, argv + argc);
  args.erase(args.begin() + 1);
  int count = argc - 1;
  const std::unique_ptr<QCoreApplication> app = found->second.widgets
                                                    ? std::make_unique<QApplication>(count, args.data())
                                                    : std::make_unique<QCoreApplication>(count, args.data());
  app->setAttribute(Qt::AA_Use96Dpi, true);
  const std::unique_ptr<QObject> test = found->second.make();
  return QTest::qExec(test.get(), count, args.data());
}
