#pragma once

#include <QtTest>

#include "ui/qt/editor_document.h"

namespace ombrix::qt {

// How QCOMPARE shows a place in the editor's text.
inline char* toString(const TextPosition& at) {
  return QTest::toString(QStringLiteral("line %1, column %2").arg(at.line).arg(at.column));
}

}  // namespace ombrix::qt
