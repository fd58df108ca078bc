/*
 * Builds the help window: a toolbar over a splitter that holds Contents and Index tabs beside a
 * text browser. SetBook fills both lists from a HelpBook and stores each entry's topic URL on its
 * item under kTopicRole. Clicks, activation, the Display button and Enter read that URL back and
 * pass it to ShowTopic, which loads it into the browser. The window title follows the loaded
 * page's own title joined to the book's title.
 */
#include "ui/qt/help_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/qt/glyphs.h"

namespace ombrix::qt {

namespace {
// Qt::UserRole is the first role free for application data; each list item keeps its topic URL
// there.
constexpr int kTopicRole = Qt::UserRole;

// This style sheet is set as the document default, so it applies to every topic page the browser
// loads.
const char* kTopicStyle =
    "body { margin: 8px; }"
    "h1 { font-size: large; color: #1f4f91; }"
    "h2 { font-size: medium; color: #1f4f91; margin-top: 14px; }"
    "td, th { padding: 2px 8px 2px 0; vertical-align: top; }"
    "th { text-align: left; }"
    "code { font-family: monospace; }";
}  // namespace

// Qt::Window makes this a top-level window even when it is given a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowIcon(Glyph(7));
  resize(760, 520);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpTopic"));
  // Links to external sources are handed to the desktop rather than loaded into the topic pane.
  browser_->setOpenExternalLinks(true);
  browser_->document()->setDefaultStyleSheet(QLatin1String(kTopicStyle));

  contents_ = new QListWidget(this);
  // Activation covers Enter, and a double click on platforms that use it; the click handler below
  // covers a single click.
  connect(contents_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowTopic(item->data(kTopicRole).toUrl()); });
  connect(contents_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowTopic(item->data(kTopicRole).toUrl()); });

  auto* indexPage = new QWidget(this);
  auto* hint = new QLabel(tr("Type the first letters of the word you are looking for:"), indexPage);
  hint->setWordWrap(true);
  search_ = new QLineEdit(indexPage);
  search_->setObjectName(QStringLiteral("HelpSearch"));
  search_->setClearButtonEnabled(true);
  index_ = new QListWidget(indexPage);
  index_->setObjectName(QStringLiteral("HelpIndex"));
  auto* display = new QPushButton(tr("&Display"), indexPage);
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->addWidget(hint);
  indexLayout->addWidget(search_);
  indexLayout->addWidget(index_, 1);
  indexLayout->addWidget(display, 0, Qt::AlignRight);
  // textEdited fires only on user typing, not on programmatic changes, so only typed letters move
  // the index selection.
  connect(search_, &QLineEdit::textEdited, this, &HelpWindow::FindKeyword);
  connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::OpenIndexEntry);
  connect(index_, &QListWidget::itemActivated, this, &HelpWindow::OpenIndexEntry);
  connect(display, &QPushButton::clicked, this, &HelpWindow::OpenIndexEntry);

  tabs_ = new QTabWidget(this);
  tabs_->addTab(contents_, tr("Contents"));
  tabs_->addTab(indexPage, tr("Index"));

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  // The browser takes any extra width; the tabs start at 220 pixels and the topic at 540.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 540});

  auto* bar = new QToolBar(this);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QAction* back =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"), browser_, &QTextBrowser::backward);
  QAction* forward =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"), browser_, &QTextBrowser::forward);
  bar->addAction(Glyph(7), tr("&Contents"), this, [this] {
    ShowContentsTab();
    ShowTopic(book_.contentsTopic);
  });
  // Both stay disabled until the browser reports history, and the two connections below keep them
  // in step with it from then on.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  // Once a page loads, its <title> is the document title: topic "Saving" in book "Help" gives
  // "Saving - Help", and a page without a title shows only "Help".
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString topic = browser_->documentTitle();
    setWindowTitle(topic.isEmpty() ? book_.title : topic + QLatin1String(" - ") + book_.title);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(splitter, 1);
}

void HelpWindow::SetBook(HelpBook book) {
  book_ = std::move(book);
  setWindowTitle(book_.title);
  // Clearing deletes the old items, together with the URLs stored on them.
  contents_->clear();
  for (const auto& [title, topic] : book_.contents) {
    auto* item = new QListWidgetItem(title, contents_);
    item->setData(kTopicRole, topic);
  }
  index_->clear();
  for (const auto& [keyword, topic] : book_.index) {
    auto* item = new QListWidgetItem(keyword, index_);
    item->setData(kTopicRole, topic);
  }
  // Without this, Back could return to pages of the previous book.
  browser_->clearHistory();
}

void HelpWindow::ShowTopic(const QUrl& topic) {
  // An empty URL, as from a book that failed to load, leaves the current page in place.
  if (topic.isEmpty()) return;
  browser_->setSource(topic);
}

// Index 0 is the Contents tab and index 1 the Index tab, in the order the constructor added them.
void HelpWindow::ShowContentsTab() { tabs_->setCurrentIndex(0); }

void HelpWindow::ShowIndexTab() {
  tabs_->setCurrentIndex(1);
  search_->setFocus();
  // Selecting all lets the next letters typed replace the previous search.
  search_->selectAll();
}

// The index is sorted ignoring case, so the first prefix match is the first such keyword in that
// order. Typing "sa" among Print, Save, Saving selects Save. If nothing matches, the selection
// stays as it was; empty text matches row 0.
void HelpWindow::FindKeyword(const QString& typed) {
  for (int row = 0; row < index_->count(); ++row) {
    if (index_->item(row)->text().startsWith(typed, Qt::CaseInsensitive)) {
      index_->setCurrentRow(row);
      index_->scrollToItem(index_->currentItem(), QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

void HelpWindow::OpenIndexEntry() {
  // With no current entry, nothing is shown.
  if (QListWidgetItem* item = index_->currentItem()) ShowTopic(item->data(kTopicRole).toUrl());
}

}  // namespace ombrix::qt
