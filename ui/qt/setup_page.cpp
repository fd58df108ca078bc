/*
 * Builds the Setup page on a grid of four columns. Each column holds a heading, a TagListBox and a
 * label with that list's count. Model signals keep each count label current. The selected-tag
 * field, the keep-attributes field, the "&nbsp;" option and a not-saved marker sit in the rows
 * below. ListAt finds which list lies under a screen point.
 */
#include "ui/qt/setup_page.h"

#include <QApplication>
#include <QGridLayout>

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
  setAccessibleName(tr("Setup"));
  // These arrays share the index i with lists_, and List() casts a TagList to that index. So the
  // order here (Keep, Remove, Empty, Drop) must match the TagList values.
  const char* names[] = {"ListBox1", "ListBox2", "ListBox3", "ListBox4"};
  const char* countNames[] = {"KeepCount", "RemoveCount", "EmptyCount", "DropCount"};
  const QString listNames[] = {tr("Tags to keep"), tr("Tags to remove"), tr("Tags to make empty"),
                               tr("Tags to drop whole")};
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    auto* list = new TagListBox(this);
    list->setObjectName(QLatin1String(names[i]));
    list->setAccessibleName(listNames[i]);
    // The Keep list lets the user pick several tags, each click toggling one.
    list->setSelectionMode(i == 0 ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setMinimumWidth(90);
    lists_[i] = list;
    counts_[i] = NamedLabel(QLatin1String(countNames[i]), QString(), this);
    QAbstractItemModel* model = list->model();
    // Inserts, removals and resets cover insertItem, takeItem and clear, so the count follows
    // every change. The call after this shows the starting "0 tags".
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, [this, i] { showCount(i); });
    connect(model, &QAbstractItemModel::modelReset, this, [this, i] { showCount(i); });
    showCount(i);
  }

  edit1_ = new QLineEdit(this);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  edit1_->setAccessibleName(tr("Selected tag"));
  edit1_->setReadOnly(true);
  // Off until a tag of the Empty list is current: only those keep attributes.
  keepAttributes_ = new QLineEdit(this);
  keepAttributes_->setObjectName(QStringLiteral("KeepAttributes"));
  keepAttributes_->setEnabled(false);
  keepAttributes_->setToolTip(tr("The attributes the selected tag of the Empty list keeps, separated by spaces"));
  cbNbsp_ = new QCheckBox(tr("Remove all &&nbsp;"), this);
  cbNbsp_->setObjectName(QStringLiteral("cbNbsp"));

  auto* label3 = NamedLabel(QStringLiteral("Label3"), tr("Drag and Drop the Tags to the right place."), this);
  QFont bigger = label3->font();
  // A quarter larger than the label's own size: for example, 9 pt becomes 11.25 pt.
  bigger.setPointSizeF(bigger.pointSizeF() * 1.25);
  label3->setFont(bigger);
  label3->setWordWrap(true);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 8);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(4);
  const std::pair<const char*, QString> headings[] = {{"Label1", tr("Keep these Tags :")},
                                                      {"Label2", tr("Tags to be Removed :")},
                                                      {"Label4", tr("Tags to make Empty :")},
                                                      {"Label6", tr("Tags to Drop whole :")}};
  // Column i holds its heading in row 0, its list in row 1 and its count in row 2. Equal stretch
  // splits the width evenly, and only row 1 stretches, so the lists alone grow in height.
  for (int i = 0; i < 4; ++i) {
    // Four columns share the design width: a heading wraps rather than widen it.
    QLabel* heading = NamedLabel(QLatin1String(headings[i].first), headings[i].second, this);
    heading->setWordWrap(true);
    grid->addWidget(heading, 0, i, Qt::AlignBottom);
    grid->addWidget(lists_[static_cast<std::size_t>(i)], 1, i);
    grid->addWidget(counts_[static_cast<std::size_t>(i)], 2, i);
    grid->setColumnStretch(i, 1);
  }
  grid->setRowStretch(1, 1);
  // The hint spans the first two columns of row 3.
  grid->addWidget(label3, 3, 0, 1, 2);
  grid->addWidget(NamedLabel(QStringLiteral("Label5"), tr("Selected Tag :"), this), 3, 2);
  QLabel* keepLabel = NamedLabel(QStringLiteral("KeepAttributesLabel"), tr("Keep &attributes:"), this);
  // The buddy makes the "&a" mnemonic move the focus to the attributes field.
  keepLabel->setBuddy(keepAttributes_);
  grid->addWidget(keepLabel, 3, 3);
  modified_ = NamedLabel(QStringLiteral("SetupModified"), tr("* not saved"), this);
  modified_->setToolTip(tr("The lists hold changes not saved to a tag setup file"));
  modified_->hide();
  grid->addWidget(cbNbsp_, 4, 0);
  grid->addWidget(modified_, 4, 1, Qt::AlignRight);
  grid->addWidget(edit1_, 4, 2);
  grid->addWidget(keepAttributes_, 4, 3);

  // Tab runs Keep, Remove, selected tag, Empty, keep attributes, Drop, then the option. This is
  // not the columns' left-to-right order.
  setTabOrder(lists_[0], lists_[1]);
  setTabOrder(lists_[1], edit1_);
  setTabOrder(edit1_, lists_[2]);
  setTabOrder(lists_[2], keepAttributes_);
  setTabOrder(keepAttributes_, lists_[3]);
  setTabOrder(lists_[3], cbNbsp_);
}

void SetupPage::showCount(std::size_t list) {
  const int n = lists_[list]->count();
  // One tag reads "1 tag", and any other count reads, for example, "0 tags".
  counts_[list]->setText(n == 1 ? tr("1 tag") : tr("%1 tags").arg(n));
}

// Walks from the widget under the point up through its parents. A point over a list's viewport or
// scroll bar therefore still finds that list. Returns nothing when no list is found.
std::optional<TagList> SetupPage::ListAt(QPoint globalPos) const {
  for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget())
    for (std::size_t i = 0; i < lists_.size(); ++i)
      if (w == lists_[i]) return static_cast<TagList>(i);
  return std::nullopt;
}

}  // namespace ombrix::qt
