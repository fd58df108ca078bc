#pragma once

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QListWidgetItem>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/form1.h"
#include "ui/qt/window_adapter.h"
#include "ui/qt/window_settings.h"
#include "ui/window.h"

namespace ombrix::qt {

class AboutPage;
class BatchPage;
class DocumentEditor;
class HelpSystem;
class SetupPage;
class TagListBox;
class WorkIndicator;

// Form1, the program's one window. It owns the widgets and hands every event
// to its TForm1 handler; its WindowAdapter carries out the window operations
// the logic asks for, and the rules themselves live in TForm1.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(HelpSystem& help, std::vector<std::string> arguments, QWidget* parent = nullptr);
  // The default tag setup looked for in `programFolder` and the folders
  // `environment` names, rather than the program's own and the process's:
  // for runs that must not read the user's setup.
  MainWindow(HelpSystem& help, std::vector<std::string> arguments, std::string programFolder,
             EnvironmentReader environment, QWidget* parent = nullptr);
  ~MainWindow() override;

  TForm1& Form() { return *form_; }
  // The maker's web host, for the About page's link and the handler behind
  // it; empty hides the link. The build's setting until changed.
  void SetMakerAddress(const std::string& address);

  // The window's life as the program entry drives it: creation runs
  // FormCreate, the first show queues FormShow for the message loop, and
  // the destructor runs FormDestroy.
  void Create();

  // Where no one can see a message box (a command-line conversion without a
  // display), messages go to standard error as "ombrix: TEXT", each taken
  // as answered with its default, and nothing waits for an answer.
  void SendMessagesToStandardError() { messagesToStandardError_ = true; }

  // The window as the logic sees it.
  ombrix::Window& Adapter() { return *adapter_; }

  // The file dialogs and the editor's text in a chosen encoding, which the
  // adapter asks for.
  void ReplaceDocumentLinesIn(std::vector<std::string> lines, std::string_view encoding);
  bool RunOpenDialog(FileDialogState& state, std::vector<std::string>& files);
  bool RunSaveDialog(FileDialogState& state, std::string& file);

  // The desktop session is about to end: asks about unsaved work as a close
  // would. False when the user cancelled, and the logout with it.
  bool AgreeToSessionEnd();

 signals:
  // The program should end: the window was closed or the logic asked for
  // the end. Sent once, only after every handler under way has returned,
  // so that an error box shown on the way out is not swept away with it.
  void endRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createActions();
  void createMenus();
  void createEncodingMenu();  // main_window_encoding.cpp
  void createToolBar();
  void createPages();
  void createStatusBar();
  void connectTagLists();
  void createTagMoves(TagList list);
  void createSortOrders(TagListBox* box, const QString& listName);
  // File -> Open Recent as the settings hold it.
  void showRecentFiles();
  void placeOnScreen();
  void documentLinesChanged();
  void showCharset();

  // Every event reaches its TForm1 handler through here, under the
  // top-level error display.
  void forward(const std::function<void()>& handler);
  void requestEnd();
  void sendEndWhenIdle();
  bool isOwnWindow(QObject* object) const;
  QAction* highlightedMenuItem() const;

  // Long work: a busy cursor and what is under way in the status bar, shown
  // before the work starts and taken down when its command returns.
  void beginWork(const QString& what, Qt::CursorShape shape, std::size_t total = 0);
  // Shows the commands a running pass or batch refuses as disabled.
  void updateBusyState();
  void applyEnabled(MenuId id);
  // The dialogs start where the user last was and offer the last setup file.
  void prepareDialog(QFileDialog& dialog, const FileDialogState& state);
  void rememberChoice(const FileDialogState& state, const std::string& file);
  void keepPendingChoice();

  friend class WindowAdapter;

  HelpSystem& help_;
  std::unique_ptr<WindowAdapter> adapter_;  // made before the logic that drives it
  std::unique_ptr<TForm1> form_;

  std::map<MenuId, QAction*> menuActions_;
  std::map<MenuId, QAction*> toolActions_;
  std::map<MenuId, bool> menuEnabled_;  // as the logic last set it, busy or not
  std::vector<QAction*> tagMoves_;      // the lists' own commands, moves and sort orders
  std::vector<std::pair<QAction*, SortOrder>> sortOrders_;
  QMenu* recentMenu_ = nullptr;
  std::vector<QMenu*> menus_;
  std::array<QAction*, 2> groupedButtons_{};  // ToolButton6, ToolButton7
  QStackedWidget* pages_ = nullptr;
  DocumentEditor* memo_ = nullptr;
  SetupPage* setup_ = nullptr;
  AboutPage* about_ = nullptr;
  BatchPage* batch_ = nullptr;
  std::array<QLabel*, 3> panels_{};
  QLabel* charsetPanel_ = nullptr;
  WorkIndicator* work_ = nullptr;
  WindowSettings settings_;
  std::optional<std::pair<bool, QString>> pendingChoice_;  // a setup file?, the file chosen

  int depth_ = 0;
  bool shown_ = false;
  bool endRequested_ = false;
  bool endSent_ = false;
  bool closeAgreed_ = false;  // the logic closes the window: it asked already
  bool busyShown_ = false;
  bool messagesToStandardError_ = false;
};

}  // namespace ombrix::qt
