/*
 * Polls with a zero-interval timer owned by `context`, so it keeps running inside the dialog's own
 * event loop; the first tick that finds a visible file dialog stops and deletes the timer, shows
 * the dialog to `first`, then cancels or picks and accepts.
 */
#include "ui/qt/tools/dialog_script.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace ombrix::qt {

void AnswerNextFileDialog(QObject* context, const QStringList& files, const std::function<void(QFileDialog&)>& first) {
  auto* timer = new QTimer(context);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, context, [timer, files, first] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      if (first) first(*dialog);
      if (files.isEmpty()) return dialog->reject();
      dialog->setDirectory(QFileInfo(files.front()).absolutePath());
      QStringList names;
      // Several names go into the name field quoted and separated by spaces.
      for (const QString& file : files) names << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
      dialog->selectFile(files.size() == 1 ? QFileInfo(files.front()).fileName() : names.join(QLatin1Char(' ')));
      static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
      return;
    }
  });
  timer->start();
}

}  // namespace ombrix::qt
