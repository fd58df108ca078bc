#pragma once

#include <QFileDialog>
#include <QObject>
#include <QStringList>
#include <functional>

namespace ombrix::qt {

// Answers the next file dialog that opens as a user would: picks `files`
// (full names, one folder) and accepts, or cancels when `files` is empty.
// `first` sees the dialog as it was shown, before the answer. For runs
// without a user: the page pictures and the widget tests.
void AnswerNextFileDialog(QObject* context, const QStringList& files,
                          const std::function<void(QFileDialog&)>& first = {});

}  // namespace ombrix::qt
