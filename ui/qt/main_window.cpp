#include "ui/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "setup/default_setup.h"
#include "ui/qt/about_page.h"
#include "ui/qt/batch_page.h"
#include "ui/qt/document_editor.h"
#include "ui/qt/find_bar.h"
#include "ui/qt/glyphs.h"
#include "ui/qt/setup_page.h"
#include "ui/qt/text_codec.h"
#include "ui/qt/work_indicator.h"

namespace ombrix::qt {

namespace {
constexpr QSize kOuterSize(498, 424);

// A toolbar gap of a given width with the style's divider line in its middle.
class ToolSeparator : public QWidget {
 public:
  ToolSeparator(int width, QWidget* parent) : QWidget(parent) { setFixedWidth(width); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(width() / 2 - 3, 2, 6, height() - 4);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, this);
  }
};

// A status panel as wide as its text, and at least its design width, so no
// figure is ever cut.
class StatusPanel : public QLabel {
 public:
  StatusPanel(const QString& text, int designWidth, QWidget* parent) : QLabel(text, parent), designWidth_(designWidth) {
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setIndent(3);
  }
  QSize sizeHint() const override {
    QSize hint = QLabel::sizeHint();
    hint.setWidth(std::max(hint.width(), designWidth_));
    return hint;
  }
  // A panel without a design width takes the room left and gives way first.
  QSize minimumSizeHint() const override {
    return designWidth_ > 0 ? sizeHint() : QSize(indent() * 2, sizeHint().height());
  }

 private:
  int designWidth_;
};

// A text of the menu table, marked there for translation in this context.
QString MenuText(std::string_view text) {
  return text.empty() ? QString() : QCoreApplication::translate("MainMenu", text.data());
}

// The key codes FormKeyDown acts on; it ignores every other key.
int VirtualKey(int qtKey) {
  if (qtKey == Qt::Key_Escape) return kKeyEscape;
  if (qtKey == Qt::Key_F1) return kKeyF1;
  return 0;
}

// The usual keys of the platform for the usual commands, else the common
// ones; the first of a command's keys is the one its menu item shows.
QList<QKeySequence> Shortcuts(MenuId id) {
  const auto standard = [](QKeySequence::StandardKey key, QKeyCombination common) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return QList<QKeySequence>{bindings.isEmpty() ? QKeySequence(common) : bindings.front()};
  };
  switch (id) {
    case MenuId::StripTags1:
      return {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_T)};
    case MenuId::Contents1:
      return {QKeySequence(Qt::Key_F1)};  // shown only: F1 is handled with the menu help
    case MenuId::New1:
      return standard(QKeySequence::New, Qt::CTRL | Qt::Key_N);
    case MenuId::OpenHTML1:
      return standard(QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    case MenuId::SaveMemo:
      return standard(QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    case MenuId::Close1:
      return standard(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    default:
      return {};
  }
}

const char* const kTagListNames[] = {"Keep", "Remove", "Empty", "Drop"};
}  // namespace

MainWindow::MainWindow(HelpSystem& help, std::vector<std::string> arguments, QWidget* parent)
    : MainWindow(help, std::move(arguments), BuildTreeFolder(), ProcessEnvironment, parent) {}

MainWindow::MainWindow(HelpSystem& help, std::vector<std::string> arguments, std::string programFolder,
                       EnvironmentReader environment, QWidget* parent)
    : QMainWindow(parent), help_(help) {
  InitResources();
  adapter_ = std::make_unique<WindowAdapter>(*this);
  form_ = std::make_unique<TForm1>(*adapter_, std::move(arguments), std::move(programFolder), std::move(environment));
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr(" Ombrix"));
  setWindowIcon(ProgramIcon());
  setContextMenuPolicy(Qt::NoContextMenu);  // the toolbar cannot be hidden
  setAcceptDrops(true);                     // pages dropped from a file manager

  createActions();
  createMenus();
  createEncodingMenu();
  createToolBar();
  createPages();
  createStatusBar();
  resize(kOuterSize);
  setMinimumSize(400, 300);

  // Keys are seen here before the focused control gets them.
  qApp->installEventFilter(this);
  // A logout with unsaved work asks first, and the user may call it off.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    // Without the session's leave to ask, nothing can be asked.
    if (!manager.allowsInteraction()) return;
    if (!AgreeToSessionEnd()) manager.cancel();
    manager.release();
  });
}

void MainWindow::SetMakerAddress(const std::string& address) {
  form_->SetMakerAddress(address);
  about_->SetAddress(ToQt(address));
}

bool MainWindow::AgreeToSessionEnd() {
  if (form_->FCommandLineMode) return true;
  bool agreed = false;  // a failed save keeps the session
  forward([&] { agreed = form_->SessionEndQuery(); });
  return agreed;
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  work_->End();
  forward([this] { form_->FormDestroy(); });
}

void MainWindow::Create() {
  forward([this] { form_->FormCreate(); });
}

void MainWindow::createActions() {
  for (const MenuEntry& entry : kMainMenu) {
    if (entry.kind != MenuKind::Item) continue;
    auto* action = new QAction(Glyph(entry.glyph), MenuText(entry.caption), this);
    action->setObjectName(QLatin1String(entry.name.data(), entry.name.size()));
    // Menu hints are kept but never displayed: menus do not show tooltips.
    action->setToolTip(MenuText(entry.hint));
    action->setData(static_cast<int>(entry.id));
    const QList<QKeySequence> keys = Shortcuts(entry.id);
    // F1 is the window's help key, handled with the menu help where the
    // highlighted item decides the topic; the menu only names it.
    if (entry.id == MenuId::Contents1) {
      action->setText(action->text() + QLatin1Char('\t') + keys.front().toString(QKeySequence::NativeText));
    } else {
      action->setShortcuts(keys);
    }
    const MenuId id = entry.id;
    connect(action, &QAction::triggered, this, [this, id] { forward([this, id] { form_->Click(id); }); });
    menuActions_[id] = action;
  }
  // Nothing to revert to before a file was opened or saved.
  menuEnabled_[MenuId::Revert1] = false;
  applyEnabled(MenuId::Revert1);
  recentMenu_ = new QMenu(this);
  recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
  recentMenu_->setToolTipsVisible(true);  // the file's whole path
  menuActions_.at(MenuId::Recent1)->setMenu(recentMenu_);
  showRecentFiles();
}

void MainWindow::showRecentFiles() {
  // Removed later, not now: the entry chosen may be what runs this.
  for (QAction* old : recentMenu_->actions()) {
    recentMenu_->removeAction(old);
    old->setParent(nullptr);  // no longer found among the menu's entries
    old->deleteLater();
  }
  const QStringList files = settings_.RecentFiles();
  for (qsizetype i = 0; i < files.size(); ++i) {
    QString name = QFileInfo(files[i]).fileName();
    auto* action =
        new QAction(tr("&%1 %2").arg(i + 1).arg(name.replace(QLatin1Char('&'), QLatin1String("&&"))), recentMenu_);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    action->setToolTip(files[i]);
    const std::string file = ToBytes(files[i]);
    connect(action, &QAction::triggered, this, [this, file] {
      const std::string chosen = file;  // the action may go while its file opens
      forward([this, &chosen] { form_->Command([this, &chosen] { form_->OpenRecentFile(chosen); }); });
    });
    recentMenu_->addAction(action);
  }
  menuEnabled_[MenuId::Recent1] = !files.isEmpty();
  applyEnabled(MenuId::Recent1);
}

void MainWindow::createMenus() {
  QMenu* menu = nullptr;
  for (const MenuEntry& entry : kMainMenu) {
    const QString name = QLatin1String(entry.name.data(), entry.name.size());
    if (entry.kind == MenuKind::Top) {
      // No glyph on the bar itself: Qt would show the glyph in place of the caption.
      menu = menuBar()->addMenu(MenuText(entry.caption));
      menu->setObjectName(name);
      menu->menuAction()->setObjectName(name);
      menu->menuAction()->setData(static_cast<int>(entry.id));
      menus_.push_back(menu);
      menuActions_[entry.id] = menu->menuAction();
      if (entry.id == MenuId::FileMenu || entry.id == MenuId::SetupMenu) {
        const MenuId id = entry.id;
        connect(menu, &QMenu::aboutToShow, this, [this, id] { forward([this, id] { form_->HTMLTags1Click(id); }); });
      }
    } else if (entry.kind == MenuKind::Separator) {
      menu->addSeparator()->setObjectName(name);
    } else {
      menu->addAction(menuActions_.at(entry.id));
    }
  }
}

void MainWindow::createToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setFixedHeight(33);
  addToolBar(Qt::TopToolBarArea, bar);

  for (const ToolButtonEntry& entry : kToolBar) {
    const QString name = QLatin1String(entry.name.data(), entry.name.size());
    if (entry.separatorWidth > 0) {
      auto* gap = new ToolSeparator(entry.separatorWidth, bar);
      gap->setObjectName(name);
      bar->addWidget(gap);
      continue;
    }
    auto* action = new QAction(Glyph(entry.glyph), MenuText(entry.caption), bar);
    action->setObjectName(name);
    // The tip names the keys of the button's command as well.
    QStringList keys;
    for (const QKeySequence& key : Shortcuts(entry.runs)) keys << key.toString(QKeySequence::NativeText);
    action->setToolTip(keys.isEmpty() ? MenuText(entry.hint)
                                      : tr("%1 (%2)").arg(MenuText(entry.hint), keys.join(QStringLiteral(", "))));
    action->setCheckable(entry.grouped);
    const MenuId runs = entry.runs;
    connect(action, &QAction::triggered, this, [this, runs] { forward([this, runs] { form_->Click(runs); }); });
    bar->addAction(action);
    QWidget* button = bar->widgetForAction(action);
    button->setObjectName(name);
    button->setFixedSize(24, 24);
    toolActions_[runs] = action;
    if (runs == MenuId::HTML1) groupedButtons_[0] = action;
    if (runs == MenuId::Setup1) groupedButtons_[1] = action;
  }
}

void MainWindow::createPages() {
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));

  auto* view = new QWidget(pages_);
  view->setObjectName(QStringLiteral("TabSheet1"));
  view->setAccessibleName(tr("View"));
  memo_ = new DocumentEditor(view);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(memo_, &DocumentEditor::linesChanged, this, &MainWindow::documentLinesChanged);
  connect(memo_, &DocumentEditor::edited, this, [this] { forward([this] { form_->Memo1Edited(); }); });
  auto* viewLayout = new QVBoxLayout(view);
  viewLayout->setContentsMargins(0, 0, 0, 0);
  viewLayout->setSpacing(0);
  viewLayout->addWidget(memo_);
  viewLayout->addWidget(new FindBar(memo_, view));

  setup_ = new SetupPage(pages_);
  about_ = new AboutPage(pages_);
  about_->SetAddress(ToQt(form_->MakerAddress()));
  batch_ = new BatchPage(pages_);
  connect(about_, &AboutPage::linkClicked, this, [this] { forward([this] { form_->Label7Click(); }); });
  connectTagLists();

  // In the order of the Page values.
  pages_->addWidget(view);
  pages_->addWidget(setup_);
  pages_->addWidget(about_);
  pages_->addWidget(batch_);
  pages_->setCurrentWidget(about_);
  setCentralWidget(pages_);
  // Every page holds the keyboard somewhere, so the menu bar hands it back
  // when the user leaves the menus with Esc.
  about_->setFocusPolicy(Qt::StrongFocus);
  batch_->setFocusPolicy(Qt::StrongFocus);
  about_->setFocus();
}

void MainWindow::connectTagLists() {
  for (const TagList list : kTagLists) {
    TagListBox* box = setup_->List(list);
    connect(box, &TagListBox::pressed, this, [this, list](Qt::MouseButton button) {
      const MouseButton pressed = button == Qt::LeftButton    ? MouseButton::Left
                                  : button == Qt::RightButton ? MouseButton::Right
                                                              : MouseButton::Middle;
      forward([this, list, pressed] { form_->ListBox1MouseDown(list, pressed); });
    });
    connect(box, &TagListBox::userSelectionChanged, this,
            [this, list] { forward([this, list] { form_->ListBox1Click(list); }); });
    connect(box, &TagListBox::dragMoved, this, [this, list, box](QPoint at) {
      bool allowed = false;
      forward([&] {
        // Anything but a tag list refuses the drop.
        if (const auto target = setup_->ListAt(at)) allowed = form_->ListBox1DragOver(*target, list);
      });
      box->ShowDropAllowed(allowed);
    });
    connect(box, &TagListBox::dropped, this, [this, list](QPoint at) {
      const std::optional<TagList> target = setup_->ListAt(at);
      forward([this, list, target] { form_->Command([=, this] { form_->ListBox1DragDrop(target, list); }); });
    });
    createTagMoves(list);
  }
  connect(setup_->KeepAttributes(), &QLineEdit::textEdited, this,
          [this] { forward([this] { form_->KeepAttributesEdited(); }); });
}

void MainWindow::createTagMoves(TagList list) {
  // The keyboard's drag: the current entry goes to another list exactly as
  // a drop there would take it.
  TagListBox* box = setup_->List(list);
  box->setContextMenuPolicy(Qt::ActionsContextMenu);
  const QString texts[] = {tr("Move to &Keep list"), tr("Move to &Remove list"), tr("Move to &Empty list"),
                           tr("Move to &Drop list")};
  for (const TagList target : kTagLists) {
    const auto n = static_cast<std::size_t>(target);
    auto* move = new QAction(texts[n], box);
    move->setObjectName(
        QStringLiteral("MoveTo%1From%2")
            .arg(QLatin1String(kTagListNames[n]), QLatin1String(kTagListNames[static_cast<std::size_t>(list)])));
    move->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(n))));
    move->setShortcutContext(Qt::WidgetShortcut);
    move->setShortcutVisibleInContextMenu(true);
    move->setEnabled(target != list);
    move->setData(target != list);
    connect(move, &QAction::triggered, this, [this, list, target, box] {
      const int row = box->currentRow();
      forward([this, list, target] { form_->Command([=, this] { form_->ListBox1DragDrop(target, list); }); });
      // The entry that took the moved one's place is current, so the same
      // key moves the next entry too.
      if (row >= 0 && box->count() > 0 && !adapter_->ListCurrentIndex(list)) {
        const QModelIndex next = box->model()->index(std::min(row, box->count() - 1), 0);
        box->selectionModel()->setCurrentIndex(next, box->selectionMode() == QAbstractItemView::SingleSelection
                                                         ? QItemSelectionModel::ClearAndSelect
                                                         : QItemSelectionModel::NoUpdate);
      }
    });
    box->addAction(move);
    tagMoves_.push_back(move);
  }
  createSortOrders(box, QLatin1String(kTagListNames[static_cast<std::size_t>(list)]));
}

void MainWindow::createSortOrders(TagListBox* box, const QString& listName) {
  auto* separator = new QAction(box);
  separator->setSeparator(true);
  box->addAction(separator);
  const std::pair<SortOrder, QString> orders[] = {{SortOrder::Name, tr("Sort by &Name")},
                                                  {SortOrder::Count, tr("Sort by &Count")}};
  for (const auto& [order, text] : orders) {
    auto* action = new QAction(text, box);
    action->setObjectName(
        QStringLiteral("SortBy%1In%2")
            .arg(order == SortOrder::Name ? QLatin1String("Name") : QLatin1String("Count"), listName));
    action->setCheckable(true);
    action->setChecked(order == form_->ListSortOrder());
    action->setData(true);  // enabled whenever no pass runs
    const SortOrder chosen = order;
    connect(action, &QAction::triggered, this, [this, chosen] {
      forward([this, chosen] { form_->Command([this, chosen] { form_->SortListsBy(chosen); }); });
      // Every list's menu shows the order all of them are in.
      for (const auto& [other, itsOrder] : sortOrders_) other->setChecked(itsOrder == form_->ListSortOrder());
    });
    box->addAction(action);
    tagMoves_.push_back(action);
    sortOrders_.emplace_back(action, order);
  }
}

void MainWindow::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  const char* texts[] = {QT_TR_NOOP("Processing Line : "), QT_TR_NOOP("Total Lines :"), QT_TR_NOOP("FileName : ")};
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    const bool last = i + 1 == panels_.size();
    auto* panel = new StatusPanel(tr(texts[i]), last ? 0 : 130, bar);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    // The file name takes the rest of the bar, giving way to the counters.
    if (last) panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addPermanentWidget(panel, last ? 1 : 0);
    panels_[i] = panel;
  }
  work_ = new WorkIndicator(bar, panels_[0], this);
  charsetPanel_ = new StatusPanel(QString(), 0, bar);
  charsetPanel_->setObjectName(QStringLiteral("CharsetPanel"));
  charsetPanel_->setContentsMargins(2, 0, 4, 0);  // the indent's room on its right too
  bar->addPermanentWidget(charsetPanel_);
  showCharset();
}

void MainWindow::showCharset() {
  const CharsetChoice& charset = memo_->Document().Charset();
  charsetPanel_->setText(ToQt(charset.name));
  const char* why = charset.reason == CharsetReason::Declared  ? "as the page declares"
                    : charset.reason == CharsetReason::Utf8    ? "as the text is UTF-8"
                    : charset.reason == CharsetReason::Guessed ? "as guessed from the text"
                    : charset.reason == CharsetReason::Chosen  ? "as chosen in View, Encoding"
                                                               : "as nothing else fits";
  charsetPanel_->setToolTip(tr("The document is shown and saved in %1, %2. Bytes that are no character of it "
                               "show as their hex digits on a tinted ground and are saved unchanged.")
                                .arg(ToQt(charset.name), tr(why)));
}

void MainWindow::documentLinesChanged() {
  showCharset();
  forward([this] { form_->Memo1Change(); });
}

void MainWindow::placeOnScreen() {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  resize(kOuterSize.width() - frame.left() - frame.right(), kOuterSize.height() - frame.top() - frame.bottom());
  if (QScreen* screen = this->screen()) {
    QRect outer(QPoint(), kOuterSize);
    outer.moveCenter(screen->availableGeometry().center());
    move(outer.topLeft());
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // Where the user left the window last time, else centred at its design size.
  if (!restoreGeometry(settings_.Geometry())) placeOnScreen();
  // FormShow runs from the message loop, once the window is on the screen.
  QTimer::singleShot(0, this, [this] { forward([this] { form_->FormShow(); }); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool allowed = closeAgreed_;
  if (!allowed) forward([&] { allowed = form_->FormCloseQuery(); });
  if (!allowed) {
    event->ignore();
    return;
  }
  event->accept();
  if (!form_->FCommandLineMode) settings_.SetGeometry(saveGeometry());
  requestEnd();
}

namespace {
// The local files a drag carries; empty when it carries anything else.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(ToBytes(url.toLocalFile()));
  }
  return files;
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!form_->Busy() && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = DroppedFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  // Run once the drag is over: the drop may ask a question first, and the
  // application the files came from waits for the drop to end.
  QTimer::singleShot(0, this, [this, files] {
    forward([this, &files] { form_->Command([this, &files] { form_->FilesDropped(files); }); });
  });
}

void MainWindow::beginWork(const QString& what, Qt::CursorShape shape, std::size_t total) {
  work_->Begin(what, shape, total);
  updateBusyState();
  // Drawn now: a closed dialog leaves no picture over a window at work.
  repaint();
}

void MainWindow::updateBusyState() {
  const bool busy = form_->Busy();
  if (busy == busyShown_) return;
  busyShown_ = busy;
  for (const MenuId id : kRefusedWhileBusy) applyEnabled(id);
  for (QAction* move : tagMoves_) move->setEnabled(!busy && move->data().toBool());
}

void MainWindow::applyEnabled(MenuId id) {
  const bool refused =
      busyShown_ && std::find(kRefusedWhileBusy.begin(), kRefusedWhileBusy.end(), id) != kRefusedWhileBusy.end();
  const auto logical = menuEnabled_.find(id);
  menuActions_.at(id)->setEnabled(!refused && (logical == menuEnabled_.end() || logical->second));
  // A toolbar button runs its command whatever the menu item's state.
  if (const auto tool = toolActions_.find(id); tool != toolActions_.end()) tool->second->setEnabled(!refused);
}

void MainWindow::forward(const std::function<void()>& handler) {
  ++depth_;
  form_->Guard(handler);
  --depth_;
  if (depth_ == 0) {
    work_->DrawNow();  // the last figure of a pass, without waiting for the next draw
    work_->End();
    updateBusyState();
    keepPendingChoice();
  }
  sendEndWhenIdle();
}

void MainWindow::requestEnd() {
  endRequested_ = true;
  sendEndWhenIdle();
}

void MainWindow::sendEndWhenIdle() {
  if (depth_ > 0 || !endRequested_ || endSent_) return;
  endSent_ = true;
  emit endRequested();
}

bool MainWindow::isOwnWindow(QObject* object) const {
  auto* window = qobject_cast<QWindow*>(object);
  if (!window) return false;
  if (window == windowHandle()) return true;
  return std::any_of(menus_.begin(), menus_.end(), [window](QMenu* m) { return m->windowHandle() == window; });
}

QAction* MainWindow::highlightedMenuItem() const {
  // Only an open menu's item counts: once the menus are closed, F1 is the
  // window's, whatever title the bar still shows highlighted.
  for (QMenu* menu : menus_)
    if (menu->isVisible()) return menu->activeAction() ? menu->activeAction() : menu->menuAction();
  return nullptr;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A key reaches the window's platform window once, before Qt hands it to
  // the focused control or the open menu; that is where it is looked at.
  if (event->type() != QEvent::KeyPress || !isOwnWindow(watched)) return QMainWindow::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_F1) {
    QAction* item = highlightedMenuItem();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (item) {
      const auto id = static_cast<MenuId>(item->data().toInt());
      forward([this, id] { form_->MenuHelp(id); });
    } else {
      // Also while the menu bar still holds the keyboard after its menus closed.
      forward([this] { form_->FormKeyDown(kKeyF1); });
    }
    return true;
  }
  // While a menu is open or the menu bar has the keyboard, keys are the menu's.
  if (QApplication::activePopupWidget() || menuBar()->hasFocus()) return false;
  const int virtualKey = VirtualKey(key);
  forward([this, virtualKey] { form_->FormKeyDown(virtualKey); });
  return false;
}

}  // namespace ombrix::qt
