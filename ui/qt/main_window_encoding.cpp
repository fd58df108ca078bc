#include <QActionGroup>
#include <stdexcept>

#include "ui/encoding_detection.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/main_window.h"

namespace ombrix::qt {

void MainWindow::createEncodingMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("EncodingMenu"));
  auto* group = new QActionGroup(menu);
  const auto addEncoding = [this, menu, group](const QString& name) {
    auto* action = menu->addAction(name);
    action->setCheckable(true);
    // Each entry answers F1 as the Encoding item does.
    action->setData(static_cast<int>(MenuId::Encoding1));
    action->setProperty("encoding", name);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, action] {
      const std::string encoding = action->property("encoding").toString().toStdString();
      forward([this, encoding] { form_->Command([this, encoding] { form_->Encoding1Click(encoding); }); });
    });
    return action;
  };
  for (const std::string_view name : kReopenEncodings) addEncoding(QString::fromUtf8(name.data(), name.size()));
  // An encoding the list lacks, as a page may declare one, has a place at
  // its end while it is on show.
  QAction* other = addEncoding(QString());
  other->setVisible(false);
  connect(menu, &QMenu::aboutToShow, this, [this, menu, other] {
    const QString current = QString::fromStdString(memo_->Document().Charset().name);
    QAction* shown = nullptr;
    for (QAction* action : menu->actions())
      if (action != other && action->property("encoding").toString() == current) shown = action;
    other->setVisible(!shown);
    if (!shown) {
      other->setText(current);
      other->setProperty("encoding", current);
      shown = other;
    }
    shown->setChecked(true);
  });
  menuActions_.at(MenuId::Encoding1)->setMenu(menu);
  // Its keys are the window's too, F1 among them.
  menus_.push_back(menu);
}

void MainWindow::ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding) {
  if (!memo_->SetLinesIn(std::move(lines), std::string(encoding)))
    throw std::runtime_error("This system cannot show text in " + std::string(encoding) + ".");
}

}  // namespace ombrix::qt
