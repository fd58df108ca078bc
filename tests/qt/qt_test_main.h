#pragma once

#include <QObject>

#include <memory>

namespace ombrix::test {

// The widget tests are one program: each test class registers itself, and
// the first argument picks the class a run tests, so every class still runs
// in a process of its own. A program per class linked the window's code
// once per class.
using QtTestFactory = std::unique_ptr<QObject> (*)();
bool RegisterQtTest(const char* name, bool widgets, QtTestFactory make);

}  // namespace ombrix::test

// In place of QTEST_MAIN: a class that needs the widgets' application.
#define OMBRIX_QT_TEST(TestObject)                                                                  \
  [[maybe_unused]] static const bool registered##TestObject = ombrix::test::RegisterQtTest( \
      #TestObject, true, [] { return std::unique_ptr<QObject>(new TestObject); })
// In place of QTEST_GUILESS_MAIN: a class that needs no window system.
#define OMBRIX_QT_GUILESS_TEST(TestObject)                                                          \
  [[maybe_unused]] static const bool registered##TestObject = ombrix::test::RegisterQtTest( \
      #TestObject, false, [] { return std::unique_ptr<QObject>(new TestObject); })
