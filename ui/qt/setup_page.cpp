#include "ui/qt/setup_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

namespace ombrix::qt {

namespace {
QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}
}  // namespace

SetupPage::SetupPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Setup"));
  const char* names[] = {"ListBox1", "ListBox2", "ListBox3"};
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    auto* list = new TagListBox(this);
    list->setObjectName(QLatin1String(names[i]));
    // The Keep list lets the user pick several tags, each click toggling one.
    list->setSelectionMode(i == 0 ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setMinimumWidth(140);
    lists_[i] = list;
  }

  edit1_ = new QLineEdit(this);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  edit1_->setReadOnly(true);
  cbNbsp_ = new QCheckBox(tr("Remove all &&nbsp;"), this);
  cbNbsp_->setObjectName(QStringLiteral("cbNbsp"));

  auto* label3 = NamedLabel(QStringLiteral("Label3"), tr("Drag and Drop the Tags to the right place."), this);
  QFont bigger = label3->font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
  label3->setFont(bigger);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 8);
  grid->setHorizontalSpacing(17);
  grid->setVerticalSpacing(4);
  grid->addWidget(NamedLabel(QStringLiteral("Label1"), tr("Keep these Tags :"), this), 0, 0);
  grid->addWidget(NamedLabel(QStringLiteral("Label2"), tr("Tags to be Removed :"), this), 0, 1);
  grid->addWidget(NamedLabel(QStringLiteral("Label4"), tr("Tags to make Empty :"), this), 0, 2);
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(lists_[static_cast<std::size_t>(i)], 1, i);
    grid->setColumnStretch(i, 1);
  }
  grid->setRowStretch(1, 1);
  grid->addWidget(label3, 2, 0, 1, 2);
  grid->addWidget(NamedLabel(QStringLiteral("Label5"), tr("Selected Tag :"), this), 2, 2);
  grid->addWidget(cbNbsp_, 3, 0, 1, 2);
  grid->addWidget(edit1_, 3, 2);

  setTabOrder(lists_[0], lists_[1]);
  setTabOrder(lists_[1], edit1_);
  setTabOrder(edit1_, lists_[2]);
  setTabOrder(lists_[2], cbNbsp_);
}

std::optional<TagList> SetupPage::ListAt(QPoint globalPos) const {
  for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget())
    for (std::size_t i = 0; i < lists_.size(); ++i)
      if (w == lists_[i]) return static_cast<TagList>(i);
  return std::nullopt;
}

}  // namespace ombrix::qt
