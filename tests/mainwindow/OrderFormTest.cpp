/*
 * Exercises the main order window end to end: what its load does on a first start, with stored
 * settings, an unlisted, missing, unwritable or password-protected database, and how exit, saving,
 * switching databases, the password menu, help, sorting, the tray and resizing behave afterwards.
 * The MainWindow fixture wipes the user settings and the program folder before each test. Every
 * question goes through a ScriptedPrompt whose answers are queued in advance and consumed in
 * order, and the end, quit and backup hooks only count their calls. Running builds on it with a
 * database holding one order already loaded, and two small watchers check that the wait window
 * paints before the load opens any file of the folder.
 */
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "ScopedSaveFaults.h"
#include "ScriptedPrompt.h"
#include "TestDir.h"
#include "admin/OpenForm.h"
#include "admin/PassInput.h"
#include "admin/PasswordFile.h"
#include "mainwindow/OrderForm.h"
#include "platform/AppPaths.h"
#include "platform/ListView.h"
#include "platform/Shell.h"
#include "platform/SettingsStore.h"
#include "store/DataStore.h"
#include "store/DatabaseList.h"
#include "store/Progress.h"
#include "store/SaveTransaction.h"

namespace {

using Ans = Prompt::Answer;

// The bare window title. Once a database is open, tests expect " - [name：path]" appended to it.
const QString kTitle = QStringLiteral("Kestrin 青鳥帳房通 v3.3.6");

// One order row of Order1.kdt.
QByteArray orderFile() {
  // Thirteen quoted fields, one order row. Every test that loads this file expects exactly one row
  // in Order.
  QStringList f{QStringLiteral("2403000001"), QStringLiteral("2024/03/01"), QStringLiteral("buyer"),
                QStringLiteral("露天拍賣"), QStringLiteral("60"), QStringLiteral("560"), QStringLiteral("未匯款"),
                QStringLiteral("未出貨"), QString(), QStringLiteral("300"), QStringLiteral("0"), QString(), QString()};
  // Each field is wrapped in double quotes, then the fields are comma-joined, given a CRLF ending
  // and encoded by big5.
  for (QString& s : f) s = u'"' + s + u'"';
  return big5(f.join(u',') + QStringLiteral("\r\n"));
}

// The base fixture. Each test starts as a first start on a clean system unless it stores settings
// or files itself.
struct MainWindow : ::testing::Test {
  // Answers queued with answer/answerInput/answerPath are consumed in the order the form asks;
  // shown records every message with its text, title, buttons and icon.
  ScriptedPrompt prompt;
  QString app;
  // How often the form called its end, quit and daily-archive hooks. Tests that cancel check these
  // stay zero.
  int ends = 0, quits = 0, backups = 0;

  // Also called again inside the table-driven tests, so that each case starts from empty settings
  // and an empty program folder.
  void SetUp() override {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kestrin"), QStringLiteral("Kestrin"));
    s.clear();
    s.sync();
    app = AppPaths::appPath();
    QDir(app).removeRecursively();
    QDir().mkpath(app);
  }
  // Fault switches for the save code. Tests turn a fault on just around the call that should fail,
  // and back off with -1 or false.
  ScopedSaveFaults faults;

  // The hooks are swapped for counters, so no test ends the test process, quits or writes a real
  // archive through them.
  std::unique_ptr<OrderForm> form() {
    auto f = std::make_unique<OrderForm>(prompt);
    f->endProgram = [this] { ++ends; };
    f->quitProgram = [this] { ++quits; };
    f->AutoBackup = [this] { ++backups; };
    return f;
  }
  // "(none)" as the default lets a test tell a key never written from one written empty.
  static QString setting(const char* section, const char* key) {
    return SettingsStore::get(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("(none)"));
  }
  // The database the form takes as the last one open when Form_Load reads the settings.
  void storeDatabase(const QString& name, const QString& folder) {
    SettingsStore::set(QStringLiteral("Setting"), QStringLiteral("DataBaseName"), name);
    SettingsStore::set(QStringLiteral("Setting"), QStringLiteral("DataBasePath"), folder);
  }
  void writeList(const QStringList& entries) { ASSERT_TRUE(DatabaseList::write(app, entries)); }
};

// With nothing stored, the program folder itself becomes the default database, and leftovers of
// known names are removed while unknown files stay.
TEST_F(MainWindow, FirstStartOnACleanSystemOpensTheProgramFolder) {
  // Older files a conversion set aside (one named on Windows), and someone's own sheet.
  for (const char* n : {"Order.123", "STOCK.123", "AutoBackup.123", "sheet.123"})
    QFile(app + QString::fromLatin1(n)).open(QIODevice::WriteOnly);
  // An ini and a manifest file of the program's own names: both must be gone after the load,
  // unlike keep.txt.
  QFile(app + QStringLiteral("Renovix.ini")).open(QIODevice::WriteOnly);
  QFile(app + QStringLiteral("Kestrin.exe.manifest")).open(QIODevice::WriteOnly);
  QFile(app + QStringLiteral("keep.txt")).open(QIODevice::WriteOnly);
  auto f = form();
  f->Form_Load();
  EXPECT_TRUE(prompt.shown.empty());

  // List.dat holds the default entry; the program folder is the open database.
  const QString entry = DatabaseList::entry(QStringLiteral("預設資料庫"), app);
  QFile list(app + QStringLiteral("List.dat"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), big5(entry + QStringLiteral("\r\n")));
  EXPECT_EQ(f->db().DataBaseList, QStringList{entry});
  EXPECT_EQ(f->db().DataBasePath, app);
  EXPECT_TRUE(QFileInfo(app + QStringLiteral("Backup")).isDir());
  EXPECT_EQ(f->db().TempPath, app);
  EXPECT_EQ(f->windowTitle(), kTitle + QStringLiteral(" - [預設資料庫：") + app + QStringLiteral("]"));

  // Known leftovers are gone, nothing else.
  EXPECT_FALSE(QFile::exists(app + QStringLiteral("Order.123")));
  EXPECT_FALSE(QFile::exists(app + QStringLiteral("STOCK.123")));
  EXPECT_FALSE(QFile::exists(app + QStringLiteral("AutoBackup.123")));
  EXPECT_TRUE(QFile::exists(app + QStringLiteral("sheet.123")));
  EXPECT_FALSE(QFile::exists(app + QStringLiteral("Renovix.ini")));
  EXPECT_FALSE(QFile::exists(app + QStringLiteral("Kestrin.exe.manifest")));
  EXPECT_TRUE(QFile::exists(app + QStringLiteral("keep.txt")));

  // Settings written at start.
  EXPECT_EQ(setting("Update", "Ver"), QStringLiteral("3.3.6"));
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("1"));
  EXPECT_EQ(setting("Setting", "FontSize"), QStringLiteral("11.25"));

  // The window as loaded.
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->isMaximized());
  EXPECT_TRUE(f->PassChk);
  EXPECT_TRUE(f->setPasswordAction->isEnabled());
  EXPECT_FALSE(f->clearPasswordAction->isEnabled());
  // Button 3 is the save button; it is enabled only while there are unsaved changes.
  EXPECT_FALSE(f->toolButton(3)->isEnabled());
  QStringList combo;
  for (int i = 0; i < f->categoryCombo->count(); ++i) combo << f->categoryCombo->itemText(i);
  EXPECT_EQ(combo, (QStringList{QStringLiteral("全部"), QStringLiteral("未分類"), QStringLiteral("編輯客戶分類")}));
  EXPECT_EQ(f->categoryCombo->currentIndex(), 0);
  EXPECT_EQ(f->periodCombo->currentIndex(), 0);
  EXPECT_EQ(f->yearEdit->text(), QString::number(QDate::currentDate().year()));
  EXPECT_TRUE(f->unshippedOption->isChecked());
  // Thirteen columns, the last being an index column of zero width.
  EXPECT_EQ(f->orderList->columnCount(), 13);
  EXPECT_EQ(f->orderList->indexColumn(), 12);
  EXPECT_EQ(f->orderList->columnWidthTwips(12), 0);
  EXPECT_FALSE(f->shortageList->isVisible());
  EXPECT_EQ(ends + quits + backups, 0);
}

// Checks the menu bar, the file menu, the popup, the toolbar, the save button's link to the dirty
// flag, and which money panels show.
TEST_F(MainWindow, LayoutCarriesTheProgramsMenusToolbarAndPanels) {
  auto f = form();
  QStringList bar;
  for (QAction* a : f->menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{QStringLiteral("檔案(&F)"), QStringLiteral("訂單(&O)"), QStringLiteral("選取(&S)"),
                              QStringLiteral("資料(&D)"), QStringLiteral("密碼(&P)"), QStringLiteral("備份(&B)"),
                              QStringLiteral("設定(&S)"), QStringLiteral("檢視(&V)"), QStringLiteral("說明(&H)")}));
  QStringList file;
  // A separator is recorded as "-" so the expected list shows where the separators fall.
  for (QAction* a : f->fileMenu->actions()) file << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  EXPECT_EQ(file, (QStringList{QStringLiteral("openDatabaseAction"), QStringLiteral("saveDatabaseAction"),
                               QStringLiteral("-"), QStringLiteral("exitAction")}));
  EXPECT_EQ(f->trayOpenAction->text(), QStringLiteral("開啟 Kestrin(&O)"));
  EXPECT_EQ(f->orderListPopup->actions().size(), 13);
  // Toolbar: fourteen positions, buttons where the program has them.
  const QList<QAction*> tools = f->toolbar->actions();
  ASSERT_EQ(tools.size(), 14);
  const QStringList captions{{}, QStringLiteral("開啟資料庫"), QStringLiteral("儲存資料庫"), {}, QStringLiteral("新增訂單"),
                             QStringLiteral("編輯訂單"), QStringLiteral("刪除訂單"), {}, QStringLiteral("客戶管理"),
                             QStringLiteral("商品管理"), {}, QStringLiteral("一般設定"), {}, QStringLiteral("關於Kestrin")};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(tools[i]->isSeparator(), captions[i].isEmpty()) << i;
    if (!captions[i].isEmpty()) {
      EXPECT_EQ(f->toolButton(i + 1)->text(), captions[i]);
    }
  }
  // The save button shows the unsaved-changes flag.
  f->db().setDirty(true);
  EXPECT_TRUE(f->toolButton(3)->isEnabled());
  f->db().setDirty(false);
  EXPECT_FALSE(f->toolButton(3)->isEnabled());
  // Money panels follow showMoneyAction and HideCost; panel 7 always shows.
  f->show();
  // HideCost alone hides panels 3 and 4 but keeps panel 1. Turning money off hides panels 1 to 6,
  // keeps 7, hides the recount button and stores "False".
  f->db().HideCost = true;
  f->CheckViewMoney();
  EXPECT_TRUE(f->panel(1)->isVisible());
  EXPECT_FALSE(f->panel(3)->isVisible());
  EXPECT_FALSE(f->panel(4)->isVisible());
  f->showMoneyAction->setChecked(false);
  f->onShowMoney();
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(f->panel(i)->isVisible()) << i;
  EXPECT_TRUE(f->panel(7)->isVisible());
  EXPECT_FALSE(f->recountButton->isVisible());
  EXPECT_EQ(setting("OrderForm", "Money"), QStringLiteral("False"));
}

// Each case stores WinState, FontSize and SetView, then checks the window state, the rewritten
// font size and the starting period.
TEST_F(MainWindow, StoredWindowSettingsAndStartPeriod) {
  struct Case {
    const char* winState;
    const char* fontSize;
    int setView;
    bool maximised;
    const char* fontWritten;
    int periodIndex;
  };
  // SetView 3 selects the current month's entry, month + 1. In March that is index 4, SetView 2
  // gives 1, and 1 or 7 give 0. Font sizes 8 and 25 come back as 11.25, while 12 and 9 are kept.
  const int month = QDate::currentDate().month();
  for (const Case& c : {Case{"1", "8", 3, false, "11.25", month + 1}, Case{"2", "25", 2, true, "11.25", 1},
                        Case{"0", "12", 1, false, "12", 0}, Case{"0", "9", 7, false, "9", 0}}) {
    // Resets settings and folder between cases, since a loop case is not a new test.
    SetUp();
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("WinState"), QString::fromLatin1(c.winState));
    SettingsStore::set(QStringLiteral("Setting"), QStringLiteral("FontSize"), QString::fromLatin1(c.fontSize));
    SettingsStore::setNumber(QStringLiteral("Setting"), QStringLiteral("SetView"), c.setView);
    // Sizes are stored in twips at 15 per pixel. A Width of 9000 gives the 600-pixel width checked
    // below, and LW2 = 3000 is column 1's width. SortOrder "1" is read as descending.
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("Width"), QStringLiteral("9000"));
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("Height"), QStringLiteral("6000"));
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("LW2"), QStringLiteral("3000"));
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("SortKey"), QStringLiteral("1"));
    SettingsStore::set(QStringLiteral("OrderForm"), QStringLiteral("SortOrder"), QStringLiteral("1"));
    auto f = form();
    f->Form_Load();
    EXPECT_EQ(f->isMaximized(), c.maximised) << c.winState;
    EXPECT_FALSE(f->isMinimized());
    if (!c.maximised) {
      EXPECT_EQ(f->width(), 600);
    }
    EXPECT_EQ(setting("Setting", "FontSize"), QString::fromLatin1(c.fontWritten)) << c.fontSize;
    EXPECT_EQ(f->periodCombo->currentIndex(), c.periodIndex) << c.setView;
    EXPECT_EQ(f->orderList->columnWidthTwips(1), 3000);
    EXPECT_EQ(f->orderList->sortColumn(), 1);
    EXPECT_EQ(f->orderList->sortOrder(), Qt::DescendingOrder);
  }
}

// The stored database is not in List.dat, since SetUp removed it. Yes opens it and removes its
// known leftovers; No sends the user to the manager.
TEST_F(MainWindow, AnUnlistedDatabaseIsOpenedOnlyWhenTheUserSaysSo) {
  TestDir other;
  other.put(QStringLiteral("Order1.kdt"), orderFile());
  other.put(QStringLiteral("Guest.123"), "x");
  other.put(QStringLiteral("sheet.123"), "x");
  storeDatabase(QStringLiteral("別處"), other.path());
  const QString question = QStringLiteral("[別處：") + other.path() +
                           QStringLiteral("]\r\n\r\n目前開啟的這個資料庫不存在資料庫清單中，確定要開啟嗎?");
  {
    prompt.answer(Ans::Yes);
    auto f = form();
    f->Form_Load();
    EXPECT_EQ(prompt.texts(), QStringList{question});
    EXPECT_EQ(f->db().Order.count(), 1);
    EXPECT_EQ(f->windowTitle(), kTitle + QStringLiteral(" - [別處：") + other.path() + QStringLiteral("]"));
    EXPECT_TRUE(QFileInfo(other.path() + QStringLiteral("Backup")).isDir());
    EXPECT_FALSE(other.has(QStringLiteral("Guest.123")));
    EXPECT_TRUE(other.has(QStringLiteral("sheet.123")));
  }
  // No: the manager opens with its leave button ending the program.
  prompt.clear();
  prompt.answer(Ans::No);
  auto f = form();
  QString leave;
  f->runOpenForm = [&](OpenForm& m) {
    leave = m.leaveButton->text();
    // While the manager runs, nothing is loaded yet, so the title has no database part.
    EXPECT_EQ(f->windowTitle(), kTitle);  // shown, still empty
    m.onLeave();
  };
  // Set to "0" before the load, so the "1" checked afterwards proves the start wrote it even
  // though the program then ended.
  SettingsStore::set(QStringLiteral("Update"), QStringLiteral("State"), QStringLiteral("0"));
  f->Form_Load();
  EXPECT_EQ(leave, QStringLiteral("結束"));
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(f->programEnded());
  EXPECT_FALSE(f->PassChk);
  EXPECT_EQ(f->db().Order.count(), 0);
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("1"));
  // The exit after leaving the manager must not overwrite the stored path with anything.
  EXPECT_EQ(setting("Setting", "DataBasePath"), other.path());  // nothing of the exit written
}

// The stored folder does not exist. The user is told so, picks row 1 in the manager, and the form
// opens that database instead.
TEST_F(MainWindow, AMissingFolderSendsTheUserToTheManager) {
  TestDir db;
  const QString gone = db.path() + QStringLiteral("gone/");
  writeList({DatabaseList::entry(QStringLiteral("舊"), gone), DatabaseList::entry(QStringLiteral("好"), db.path())});
  storeDatabase(QStringLiteral("舊"), gone);
  auto f = form();
  f->runOpenForm = [&](OpenForm& m) {
    m.databaseList->setCurrentRow(1);
    m.onOpen();
  };
  f->Form_Load();
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("[舊：") + gone +
                                        QStringLiteral("]\r\n\r\n目前開啟的資料庫路徑不存在，請重新選擇資料庫!")});
  // The form must not create the missing folder while checking it.
  EXPECT_FALSE(QFileInfo::exists(gone));  // never created
  EXPECT_EQ(f->db().DataBasePath, db.path());
  EXPECT_EQ(f->db().DataBaseName, QStringLiteral("好"));
  EXPECT_TRUE(f->PassChk);
  EXPECT_EQ(f->windowTitle(), kTitle + QStringLiteral(" - [好：") + db.path() + QStringLiteral("]"));
  EXPECT_EQ(ends, 0);
}

// A folder whose last save could be neither finished nor undone (the disk
// still takes no writes) is not opened: one word, nothing of it read, and
// the manager offers only to choose another database or to end; the exit
// writes nothing into it. Once the disk takes writes again, it opens with
// its old files.
TEST_F(MainWindow, AFolderWhoseLastSaveCannotBeFinishedIsNotOpened) {
  TestDir db;
  db.put(QStringLiteral("Order1.kdt"), orderFile());
  writeList({DatabaseList::entry(QStringLiteral("店"), db.path())});
  storeDatabase(QStringLiteral("店"), db.path());
  {
    // A save cut short by a disk that stopped taking writes: Order1.kdt was
    // moved aside and could not be put back.
    Database d;
    d.DataBasePath = db.path();
    SilentProgress progress;
    DataStore store(d, prompt, progress);
    store.loadDatabase();
    d.Order.setCell(1, OrderCell::OrderNote, QStringLiteral("改過"));
    faults.failRenames(1, 1000000);
    faults.failJournalSwitch();
    ASSERT_FALSE(store.saveAttempt());
    ASSERT_FALSE(db.has(QStringLiteral("Order1.kdt")));
  }

  // Built without the counting AutoBackup hook, so the form's own archive code runs; the Backup
  // folder must still end up empty.
  auto f = std::make_unique<OrderForm>(prompt);  // with its own daily archive
  f->endProgram = [this] { ++ends; };
  f->quitProgram = [this] { ++quits; };
  QString leave;
  f->runOpenForm = [&](OpenForm& m) {
    leave = m.leaveButton->text();
    m.onLeave();
  };
  f->Form_Load();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text,
            QStringLiteral("[店：") + db.path() +
                QStringLiteral("]\r\n\r\n這個資料庫的資料夾目前無法寫入，上次儲存在資料夾中的工作無法完成。"
                               "資料沒有遺失，但為免顯示不完整的資料，這個資料庫沒有開啟。\r\n"
                               "請確認資料夾可以寫入後，再重新開啟資料庫!"));
  EXPECT_EQ(prompt.shown[0].title, QStringLiteral("注意"));
  EXPECT_TRUE(f->db().DataBasePath.isEmpty());
  EXPECT_FALSE(f->PassChk);
  EXPECT_EQ(f->db().Order.count(), 0);
  EXPECT_EQ(f->windowTitle(), kTitle);
  EXPECT_EQ(leave, QStringLiteral("結束"));
  EXPECT_EQ(ends, 1);

  // A snapshot of the folder: closing the form must leave it byte for byte as it was.
  const auto left = db.contents();
  EXPECT_TRUE(f->close());
  EXPECT_EQ(db.contents(), left);
  EXPECT_TRUE(QDir(db.path() + QStringLiteral("Backup")).entryList(QDir::Files).isEmpty());

  // With the faults off, the next load recovers: the old Order1.kdt comes back with an empty note
  // and the journal is gone.
  faults.failRenames(-1);
  faults.failJournalSwitch(false);
  prompt.clear();
  storeDatabase(QStringLiteral("店"), db.path());
  auto again = form();
  again->Form_Load();
  EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().join(u'|').toStdString();
  EXPECT_EQ(again->db().DataBasePath, db.path());
  ASSERT_EQ(again->db().Order.count(), 1);
  EXPECT_TRUE(again->db().Order.cell(1, OrderCell::OrderNote).isEmpty());
  EXPECT_FALSE(db.has(QString::fromLatin1(SaveTransaction::kJournal)));
}

// A right password opens at once. A wrong one or a cancel shows the refusal and then the manager,
// whose Open asks again and gets the right password, so every case ends with the database open.
TEST_F(MainWindow, AProtectedDatabaseOpensOnlyWithItsPassword) {
  TestDir db;
  db.put(QStringLiteral("Order1.kdt"), orderFile());
  ASSERT_TRUE(PasswordFile::write(db.path(), QStringLiteral("abc")));
  struct Case {
    const char* typed;  // nullptr: Cancel
    bool opened;
  };
  for (const Case c : {Case{"abc", true}, Case{"abd", false}, Case{nullptr, false}}) {
    // The password file stays in db, which SetUp does not touch; only the settings and the program
    // folder are reset.
    SetUp();
    prompt.clear();
    writeList({DatabaseList::entry(QStringLiteral("店"), db.path())});
    storeDatabase(QStringLiteral("店"), db.path());
    auto f = form();
    int prompts = 0;
    // The first call types the case's text or cancels. Any later call comes from the manager's
    // retry and types the right password.
    f->runPassInput = [&](PassInput& p) {
      ++prompts;
      if (c.typed && prompts == 1) {
        p.passwordEdit->setText(QString::fromUtf8(c.typed));
        p.onOk();
      } else if (prompts == 1) {
        p.onCancel();
      } else {  // the retry from the manager
        p.passwordEdit->setText(QStringLiteral("abc"));
        p.onOk();
      }
    };
    QString leave;
    f->runOpenForm = [&](OpenForm& m) {
      leave = m.leaveButton->text();
      // The refused database stays as the current path, so the manager's Open can retry it.
      EXPECT_EQ(f->db().DataBasePath, db.path());  // kept, so the manager can retry it
      m.onOpen();
    };
    f->Form_Load();
    const std::string label = c.typed ? c.typed : "cancel";
    EXPECT_EQ(f->db().Order.count(), 1) << label;
    EXPECT_TRUE(f->PassChk);
    EXPECT_FALSE(f->setPasswordAction->isEnabled());
    EXPECT_TRUE(f->clearPasswordAction->isEnabled());
    if (c.opened) {
      EXPECT_EQ(prompts, 1);
      EXPECT_TRUE(prompt.shown.empty());
      EXPECT_TRUE(leave.isEmpty());
    } else {
      EXPECT_EQ(prompts, 2) << label;
      EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("密碼不正確，請重新輸入!")}) << label;
      EXPECT_EQ(leave, QStringLiteral("結束"));
    }
  }
}

// Starts each test with 店 open, one order, and no message shown.
struct Running : MainWindow {
  TestDir db;
  std::unique_ptr<OrderForm> f;
  void SetUp() override {
    MainWindow::SetUp();
    db.put(QStringLiteral("Order1.kdt"), orderFile());
    writeList({DatabaseList::entry(QStringLiteral("店"), db.path())});
    storeDatabase(QStringLiteral("店"), db.path());
    f = form();
    f->Form_Load();
    ASSERT_EQ(f->db().Order.count(), 1);
    ASSERT_TRUE(prompt.shown.empty());
    // Removed so the exit tests can see the exit write the path again.
    SettingsStore::remove(QStringLiteral("Setting"), QStringLiteral("DataBasePath"));
  }
  // Changes the note and sets the dirty flag; savedNote then looks for the note's encoded bytes in
  // the saved Order1.kdt.
  void change() {
    f->db().Order.setCell(1, OrderCell::OrderNote, QStringLiteral("改過"));
    f->db().setDirty(true);
  }
  bool savedNote() const { return db.get(QStringLiteral("Order1.kdt")).contains(big5(QStringLiteral("改過"))); }
};

// Three exits in a row: Cancel keeps the window; Yes with a failing save and No to the retry keeps
// it, still dirty; No closes it after the archive and the settings but writes no table.
TEST_F(Running, ExitAsksToSaveUnsavedChanges) {
  // Cancel: the window stays, nothing is written.
  change();
  prompt.answer(Ans::Cancel);
  EXPECT_FALSE(f->close());
  EXPECT_EQ(prompt.shown.back().text, QStringLiteral("結束前要儲存資料嗎？"));
  EXPECT_EQ(prompt.shown.back().buttons, Prompt::Buttons::YesNoCancel);
  EXPECT_EQ(prompt.shown.back().icon, Prompt::Icon::Exclamation);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(quits + backups, 0);
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("1"));

  // Yes with a save that fails (the retry refused): the window stays open, still dirty.
  faults.failAfterBytes(0);
  // Yes starts the save, which fails at once; No answers the retry question that follows.
  prompt.answer(Ans::Yes).answer(Ans::No);
  EXPECT_FALSE(f->close());
  faults.failAfterBytes(-1);
  EXPECT_EQ(prompt.texts().last(), QStringLiteral("儲存失敗，請按「是(Y)」再試一次"));
  EXPECT_TRUE(f->db().dirty());
  EXPECT_FALSE(savedNote());
  EXPECT_EQ(quits + backups, 0);
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("1"));

  // No: the daily archive and the settings, no table.
  prompt.answer(Ans::No);
  EXPECT_TRUE(f->close());
  EXPECT_FALSE(savedNote());
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("0"));
  EXPECT_EQ(setting("Setting", "DataBasePath"), db.path());
  EXPECT_EQ(setting("Setting", "DataBaseName"), QStringLiteral("店"));
  // A maximised window is stored as WinState "2". Width 13530 and height 9030 twips are 902 by 602
  // pixels at 15 twips per pixel.
  EXPECT_EQ(setting("OrderForm", "WinState"), QStringLiteral("2"));
  EXPECT_EQ(setting("OrderForm", "Width"), QStringLiteral("13530"));
  EXPECT_EQ(setting("OrderForm", "Height"), QStringLiteral("9030"));
  EXPECT_EQ(setting("OrderForm", "LW1"), QStringLiteral("2640"));
  // Every queued answer was used, so no question went unasked.
  EXPECT_FALSE(prompt.pending());
}

TEST_F(Running, ExitWithYesSavesTheTablesFirst) {
  change();
  int backupsBeforeSave = -1;
  // Records whether the note was already on disk when the archive ran: the save must come before
  // the backup.
  f->AutoBackup = [&] {
    backupsBeforeSave = savedNote() ? 1 : 0;  // the archive holds the saved files
    ++backups;
  };
  prompt.answer(Ans::Yes);
  EXPECT_TRUE(f->close());
  EXPECT_TRUE(savedNote());
  EXPECT_EQ(backupsBeforeSave, 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(setting("Update", "State"), QStringLiteral("0"));
}

// 700 by 500 pixels are stored as 10500 by 7500 twips, 15 per pixel. With nothing dirty, no
// question is asked.
TEST_F(Running, ExitFromTheNormalStateStoresTheSizeAndWithoutChangesAsksNothing) {
  f->setWindowState(Qt::WindowNoState);
  f->resize(700, 500);
  EXPECT_TRUE(f->close());
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(setting("OrderForm", "WinState"), QStringLiteral("0"));
  EXPECT_EQ(setting("OrderForm", "Width"), QStringLiteral("10500"));
  EXPECT_EQ(setting("OrderForm", "Height"), QStringLiteral("7500"));
  EXPECT_EQ(quits, 1);
}

TEST_F(Running, SaveCommandClearsTheFlagOnlyAfterSuccess) {
  change();
  // The failing save asks to retry; No leaves the flag set and the button enabled. The menu save
  // after it succeeds and clears both.
  faults.failAfterBytes(0);
  prompt.answer(Ans::No);
  f->onToolButton(3);
  faults.failAfterBytes(-1);
  EXPECT_TRUE(f->db().dirty());
  EXPECT_TRUE(f->toolButton(3)->isEnabled());
  f->saveDatabaseAction->trigger();
  EXPECT_FALSE(f->db().dirty());
  EXPECT_FALSE(f->toolButton(3)->isEnabled());
  EXPECT_TRUE(savedNote());
}

// Three rounds of opening another database with changes pending: Cancel stops before the manager,
// No backs up and then leaves the manager, and Yes saves, backs up and opens a new second
// database.
TEST_F(Running, SwitchingDatabasesAsksToSaveAndBacksUpTheOneLeft) {
  TestDir second;
  const QString question = QStringLiteral("[店：") + db.path() +
                           QStringLiteral("]\r\n\r\n這個資料庫中的資料已經改變，要儲存資料嗎？");
  // Cancel: nothing changes, no manager.
  change();
  // Any manager call fails the test, since Cancel must stop before it.
  f->runOpenForm = [](OpenForm&) { ADD_FAILURE() << "manager shown"; };
  prompt.answer(Ans::Cancel);
  f->onOpenDatabase();
  EXPECT_EQ(prompt.texts(), QStringList{question});
  EXPECT_EQ(backups, 0);
  EXPECT_TRUE(f->db().dirty());

  // No: backed up; the manager is left: the open database stays, the title follows its new name.
  prompt.clear();
  prompt.answer(Ans::No);
  QString leave;
  f->runOpenForm = [&](OpenForm& m) {
    leave = m.leaveButton->text();
    // Renaming the open database inside the manager: after Leave, the title shows the new name.
    f->db().DataBaseName = QStringLiteral("店二");
    m.onLeave();
  };
  f->onOpenDatabase();
  EXPECT_EQ(leave, QStringLiteral("離開"));
  EXPECT_EQ(backups, 1);
  EXPECT_TRUE(f->db().dirty());
  EXPECT_EQ(f->db().Order.count(), 1);
  EXPECT_EQ(f->windowTitle(), kTitle + QStringLiteral(" - [店二：") + db.path() + QStringLiteral("]"));

  // Yes: saved, then another database opened and loaded from its folder.
  prompt.clear();
  prompt.answer(Ans::Yes);
  // The name and folder that the manager's Add asks for. Open then takes the new entry.
  prompt.answerInput(QStringLiteral("第二")).answerPath(second.path());
  f->runOpenForm = [&](OpenForm& m) {
    m.onAdd();
    m.onOpen();
  };
  f->onOpenDatabase();
  EXPECT_TRUE(savedNote());
  EXPECT_EQ(backups, 2);
  EXPECT_EQ(f->db().DataBasePath, second.path());
  EXPECT_EQ(f->db().Order.count(), 0);
  EXPECT_FALSE(f->db().dirty());
  EXPECT_TRUE(QFileInfo(second.path() + QStringLiteral("Backup")).isDir());
  EXPECT_EQ(f->db().DataBaseList.size(), 2);
  EXPECT_FALSE(prompt.pending());
}

// The locked database is listed only in memory, at row 1. Its refused password must leave the open
// database, its password state and its unsaved changes as they were.
TEST_F(Running, ARefusedPasswordElsewhereKeepsTheOpenDatabasesSaveQuestion) {
  TestDir locked;
  ASSERT_TRUE(PasswordFile::write(locked.path(), QStringLiteral("abc")));
  writeList({});
  f->db().DataBaseList << DatabaseList::entry(QStringLiteral("鎖"), locked.path());
  change();
  prompt.answer(Ans::No);
  f->runPassInput = [](PassInput& p) {
    p.passwordEdit->setText(QStringLiteral("zzz"));
    p.onOk();
  };
  f->runOpenForm = [&](OpenForm& m) {
    m.databaseList->setCurrentRow(1);
    m.onOpen();  // refused
    m.onLeave();
  };
  f->onOpenDatabase();
  EXPECT_EQ(prompt.texts().last(), QStringLiteral("密碼不正確，請重新輸入!"));
  EXPECT_TRUE(f->PassChk);
  EXPECT_TRUE(f->setPasswordAction->isEnabled());
  EXPECT_FALSE(f->clearPasswordAction->isEnabled());
  EXPECT_EQ(f->db().DataBasePath, db.path());
  EXPECT_EQ(f->db().DataBaseName, QStringLiteral("店"));
  // The open database's changes are still guarded by the save question.
  prompt.clear();
  prompt.answer(Ans::Cancel);
  // The open database is still dirty, so the next switch asks the save question again and Cancel
  // stops before the manager.
  f->runOpenForm = [](OpenForm&) { ADD_FAILURE() << "manager shown"; };
  f->onOpenDatabase();
  EXPECT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].buttons, Prompt::Buttons::YesNoCancel);
}

TEST_F(Running, PasswordMenuSetsAndRemovesThePasswordOfTheOpenDatabase) {
  // Setting the password asks for it twice. Afterwards the set and clear actions swap their
  // enabled states, and neither step marks the database dirty.
  prompt.answerInput(QStringLiteral("abc")).answerInput(QStringLiteral("abc"));
  f->setPasswordAction->trigger();
  EXPECT_EQ(db.get(QStringLiteral("DataBase.pwd")), QByteArray("006100620063\r\n"));
  EXPECT_FALSE(f->setPasswordAction->isEnabled());
  EXPECT_TRUE(f->clearPasswordAction->isEnabled());
  prompt.answerInput(QStringLiteral("abc"));
  EXPECT_TRUE(f->PassInit());
  prompt.answerInput(QStringLiteral("abc"));
  f->clearPasswordAction->trigger();
  EXPECT_FALSE(db.has(QStringLiteral("DataBase.pwd")));
  EXPECT_TRUE(f->setPasswordAction->isEnabled());
  EXPECT_FALSE(f->clearPasswordAction->isEnabled());
  EXPECT_FALSE(f->db().dirty());
}

TEST_F(Running, HelpEntriesOpenTheManualShippedWithTheProgram) {
  QList<QUrl> opened;
  // Catches every URL the help actions would open, so no browser starts. The hook is cleared
  // before the checks.
  Shell::openHook = [&](const QUrl& u) {
    opened << u;
    return true;
  };
  for (QAction* a : {f->manualAction, f->websiteAction, f->fanPageAction}) {
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    a->trigger();
  }
  Shell::openHook = nullptr;
  ASSERT_EQ(opened.size(), 3);
  for (const QUrl& u : opened) {
    EXPECT_TRUE(u.isLocalFile());
    EXPECT_TRUE(u.toLocalFile().endsWith(QStringLiteral("/manual.html")));
  }
}

// Clicking the sorted column flips its order. Clicking another column keeps the flipped order
// instead of resetting it, and the last sort column is stored on close.
TEST_F(Running, HeaderClicksSortAndFlip) {
  f->onOrderListHeaderClicked(1);
  EXPECT_EQ(f->orderList->sortColumn(), 1);
  const Qt::SortOrder first = f->orderList->sortOrder();
  f->onOrderListHeaderClicked(1);
  EXPECT_NE(f->orderList->sortOrder(), first);
  f->onOrderListHeaderClicked(3);
  EXPECT_EQ(f->orderList->sortColumn(), 3);
  EXPECT_NE(f->orderList->sortOrder(), first);
  f->close();
  EXPECT_EQ(setting("OrderForm", "SortKey"), QStringLiteral("3"));
}

}  // namespace

namespace {

// With the tray option on, minimising on a system without a tray must leave the window visible and
// create no tray icon. The check is skipped where a tray exists.
TEST_F(Running, MinimisingNeverHidesTheWindowWhereNoTrayExists) {
  f->db().SystemTray = true;
  f->showMinimized();
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "a tray exists here";
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->trayIconId(), 0);
  f->onTrayOpen();
  EXPECT_FALSE(f->isMinimized());
}

// The central area is shorter than the list's top plus the buttons. The list's height clamps to 0
// instead of going negative, and both buttons keep their right edge 8 pixels inside.
TEST_F(Running, ATinyWindowGivesTheListNoHeight) {
  f->setWindowState(Qt::WindowNoState);
  QCoreApplication::processEvents();
  f->centralWidget()->resize(300, 60);  // lower than the list's top and the buttons
  EXPECT_EQ(f->orderList->height(), 0);
  EXPECT_EQ(f->orderList->width(), 300);
  EXPECT_EQ(f->orderProductsButton->x() + f->orderProductsButton->width(), 300 - 8);
  EXPECT_EQ(f->editCategoriesButton->x() + f->editCategoriesButton->width(), 300 - 8);
}

// The files of a folder opened since the last look (inotify); the folder
// itself (listed) is no file read.
class FolderOpens {
 public:
  // A non-blocking watch for opens inside the folder. If inotify is unavailable, fd_ stays
  // negative and watching() is false.
  explicit FolderOpens(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~FolderOpens() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool watching() const { return fd_ >= 0; }
  // Drains every queued event, so each call returns only the opens since the previous call.
  QStringList sinceLastLook() {
    QStringList names;
    alignas(inotify_event) char buffer[8192];
    // Reading stops when the non-blocking read finds no more events and returns -1 or 0.
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Events for the folder itself carry IN_ISDIR or no name and are skipped.
        if (!(e->mask & IN_ISDIR) && e->len) names << QFile::decodeName(e->name);
        // Events have variable length: the fixed header plus len bytes of name.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return names;
  }

 private:
  int fd_;
};

// The files of the folder opened before the wait window first painted, at
// that moment.
class OpenedBeforeTheWaitWindowPainted : public QObject {
 public:
  // Installed on the whole application, so it sees the wait dialog's paint event whichever window
  // it belongs to.
  explicit OpenedBeforeTheWaitWindowPainted(FolderOpens& opens) : opens_(opens) { qApp->installEventFilter(this); }
  bool painted = false;
  QStringList opened;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* dialog = qobject_cast<QDialog*>(watched);
    // Only the first paint of a dialog titled 請稍等 counts; the folder's opens up to that moment are
    // taken then.
    if (!painted && event->type() == QEvent::Paint && dialog && dialog->windowTitle() == QStringLiteral("請稍等")) {
      painted = true;
      opened = opens_.sinceLastLook();
    }
    // Passes every event on, so the watch never changes what the form does.
    return QObject::eventFilter(watched, event);
  }

 private:
  FolderOpens& opens_;
};

// Every load, at start and when another database is opened or a restore
// reloads, shows the wait window and lets it paint before it reads any file
// of the folder: the window is never an empty frame during the load.
TEST_F(MainWindow, TheWaitWindowHasPaintedBeforeTheLoadReadsAFile) {
  // Both folders receive copies of the golden database, so each load has files to read.
  TestDir first, second;
  for (const TestDir* d : {&first, &second}) {
    const QDir golden(QStringLiteral(KESTRIN_TEST_DATA "/golden-db"));
    for (const QString& n : golden.entryList(QDir::Files)) QFile::copy(golden.filePath(n), d->file(n));
  }
  writeList({DatabaseList::entry(QStringLiteral("店"), first.path())});
  storeDatabase(QStringLiteral("店"), first.path());
  auto f = form();
  const struct {
    const char* what;
    const TestDir& folder;
    std::function<void()> load;
  } cases[] = {
      {"at start", first, [&] { f->Form_Load(); }},
      {"another database, or a restore", second,
       [&] {
         f->db().DataBasePath = second.path();
         f->DataBaseLoad();
       }},
  };
  // A new watch per case, created just before the load, so opens from an earlier case do not
  // count.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FolderOpens opens(c.folder.path());
    ASSERT_TRUE(opens.watching());
    OpenedBeforeTheWaitWindowPainted watch(opens);
    c.load();
    EXPECT_TRUE(watch.painted);
    // Joined into one string so that a failure lists the files opened too early.
    EXPECT_EQ(watch.opened.join(u' ').toStdString(), "");
    // Shows that the watch did see the load's reads, so the empty list above means something.
    EXPECT_FALSE(opens.sinceLastLook().isEmpty());  // and then it read them
    EXPECT_GT(f->db().Order.count(), 0);
    for (const QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("請稍等"));  // and gone after it
  }
  EXPECT_TRUE(prompt.shown.empty());
}

// Each show resets the bar to 0 and the label to the given text, or to the designed 資料載入中.... when
// the text is empty; close destroys the window, and the bar's maximum is 100.
TEST(LoadForm, EachShowingStartsFromItsDesignedTextAndAnEmptyBar) {
  LoadForm progress;
  progress.show(QString());
  ASSERT_NE(progress.window(), nullptr);
  EXPECT_EQ(progress.window()->windowTitle(), QStringLiteral("請稍等"));
  EXPECT_FALSE(progress.window()->isModal());
  EXPECT_TRUE(progress.window()->isVisible());
  EXPECT_EQ(progress.messageLabel()->text(), QStringLiteral("資料載入中...."));
  progress.setLabel(QStringLiteral("正在載入 Order 檔案"));
  progress.setValue(83);
  EXPECT_EQ(progress.progressBar()->value(), 83);
  EXPECT_EQ(progress.progressBar()->maximum(), 100);
  progress.close();
  EXPECT_EQ(progress.window(), nullptr);
  progress.show(QStringLiteral("資料儲存中..."));
  EXPECT_EQ(progress.messageLabel()->text(), QStringLiteral("資料儲存中..."));
  EXPECT_EQ(progress.progressBar()->value(), 0);
  progress.close();
}

}  // namespace
