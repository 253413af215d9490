/*
 * Dialog that lists the known databases as name and folder rows. Form_Load fills the list from
 * db_.DataBaseList, and the buttons edit only the rows. Form_Unload writes the rows back through
 * DatabaseList::write and copies them into db_.DataBaseList only when that write succeeds. Opening
 * a row checks its password file through PassInput and the PasswordHost, hands the folder out in
 * ChosenDataBasePath and closes; a refused open puts the database state back. Whether the leave
 * button still reads kLeave decides whether leaving saves the list or ends the program.
 */
#include "admin/OpenForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "admin/PassInput.h"
#include "admin/PasswordFile.h"
#include "admin/PasswordHost.h"
#include "platform/AppPaths.h"
#include "platform/ListView.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/WindowTweaks.h"
#include "store/Database.h"
#include "store/DatabaseList.h"
#include "store/TextEntry.h"

namespace {
const QString kSection = QStringLiteral("OpenForm");
const QString kLeave = QStringLiteral("離開");
// Captions of the two columns, naming a refused character's field.
const QString kNameField = QStringLiteral("資料庫名稱");
const QString kFolderField = QStringLiteral("資料庫位置");

// Database names lose the characters a folder name cannot hold, in this order.
QString cleanName(QString name) {
  // Each listed character is removed wherever it occurs, e.g. "A:B?" becomes "AB".
  for (const char* c : {"\\", "*", "<", ">", ":", "\"", "?"}) name.remove(QString::fromLatin1(c));
  return name;
}
}  // namespace

OpenForm::OpenForm(Database& db, Prompt& prompt, PasswordHost& host, QWidget* parent)
    : NoCloseDialog(parent), db_(db), prompt_(prompt), host_(host) {
  setWindowTitle(QStringLiteral("開啟資料庫"));
  setModal(true);
  databaseList = new ListView(this);
  databaseList->setColumns({QStringLiteral("資料庫名稱"), QStringLiteral("資料庫位置")});
  databaseList->setColumnWidthTwips(0, 2400);
  databaseList->setColumnWidthTwips(1, 5200);
  databaseList->setFlatHeader(true);
  openButton = new QPushButton(QStringLiteral("開啟"), this);
  addButton = new QPushButton(QStringLiteral("新增"), this);
  renameButton = new QPushButton(QStringLiteral("編輯名稱"), this);
  relocateButton = new QPushButton(QStringLiteral("編輯位置"), this);
  removeButton = new QPushButton(QStringLiteral("刪除"), this);
  leaveButton = new QPushButton(kLeave, this);
  for (QPushButton* b : {leaveButton, openButton, addButton, renameButton, relocateButton, removeButton})
    b->setAutoDefault(false);
  statusLabel = new QLabel(this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {openButton, addButton, renameButton, relocateButton, removeButton}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(leaveButton);
  auto* top = new QHBoxLayout;
  top->addWidget(databaseList, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(statusLabel);
  resize(640, 360);

  connect(leaveButton, &QPushButton::clicked, this, &OpenForm::onLeave);
  connect(openButton, &QPushButton::clicked, this, &OpenForm::onOpen);
  connect(addButton, &QPushButton::clicked, this, &OpenForm::onAdd);
  connect(renameButton, &QPushButton::clicked, this, &OpenForm::onRename);
  connect(relocateButton, &QPushButton::clicked, this, &OpenForm::onRelocate);
  connect(removeButton, &QPushButton::clicked, this, &OpenForm::onRemove);
  connect(databaseList, &ListView::rowActivated, this, [this](int) { onDatabaseDoubleClicked(); });

  // Default actions held in members: endProgram exits at once through std::_Exit, which runs no
  // destructors or atexit handlers, and runPassInput shows the password dialog modally.
  endProgram = [] { std::_Exit(0); };
  runPassInput = [](PassInput& p) { p.exec(); };
}

void OpenForm::Form_Load() {
  WindowTweaks::restoreColumnWidths(databaseList, kSection, 2);
  databaseList->clear();
  for (const QString& e : db_.DataBaseList)
    databaseList->addRow({DatabaseList::nameOf(e), DatabaseList::folderOf(e)});
  if (databaseList->rowCount() > 0) databaseList->setCurrentRow(0);
  countLine();
}

int OpenForm::selectedRow() const {
  if (databaseList->rowCount() == 0) return -1;
  const int r = databaseList->currentRow();
  // A current row out of range falls back to the first row, e.g. with three rows and no current
  // row (-1) the result is 0; an empty list gives -1.
  return r >= 0 && r < databaseList->rowCount() ? r : 0;
}

void OpenForm::countLine() {
  statusLabel->setText(QStringLiteral("共 %1 個資料庫").arg(databaseList->rowCount()));
}

bool OpenForm::Form_Unload() {
  WindowTweaks::saveColumnWidths(databaseList, kSection, 2);
  QStringList entries;
  for (int r = 0; r < databaseList->rowCount(); ++r)
    entries << DatabaseList::entry(databaseList->text(r, 0), databaseList->text(r, 1));
  // The list file is written before db_.DataBaseList changes, so a failed write leaves the
  // in-memory list as it was and the caller keeps the dialog open.
  if (!DatabaseList::write(db_.AppPath, entries)) {
    prompt_.error();
    return false;
  }
  db_.DataBaseList = entries;
  return true;
}

void OpenForm::closeNormally() { done(QDialog::Accepted); }

void OpenForm::onLeave() {
  // While the button reads kLeave, leaving saves the list and closes accepted with no chosen
  // folder; a failed save keeps the dialog open.
  if (leaveButton->text() == kLeave) {
    ChosenDataBasePath.clear();
    if (Form_Unload()) closeNormally();
    return;
  }
  // No usable database: leaving ends the program, writing nothing.
  ChosenDataBasePath.clear();
  // ended_ is set before endProgram runs, so that if a replaced endProgram returns, the dialog
  // still records the end and closes rejected.
  ended_ = true;
  if (endProgram) endProgram();
  done(QDialog::Rejected);
}

void OpenForm::onOpen() {
  const int row = selectedRow();
  if (row < 0) return;
  const QString name = databaseList->text(row, 0);
  const QString folder = databaseList->text(row, 1);
  if (!AppPaths::folderExists(folder)) {
    prompt_.message(QStringLiteral("這個路徑不存在!"), Prompt::Icon::Exclamation);
    return;
  }
  // Choosing the folder already in use only brings its name in line with the row, and only while
  // the leave button reads kLeave.
  if (folder == db_.DataBasePath && leaveButton->text() == kLeave) {
    prompt_.message(QStringLiteral("這個資料庫目前正在使用中!"), Prompt::Icon::Information);
    if (db_.DataBaseName != name) db_.DataBaseName = name;
    return;
  }
  // What the open database stands on, put back when this one is refused, so
  // that a database still open keeps its save question and backup.
  const QString oldPath = db_.DataBasePath;
  const QString oldName = db_.DataBaseName;
  const bool oldChk = host_.passChk();
  const bool oldSet = host_.passSetEnabled();
  const bool oldClear = host_.passClearEnabled();
  auto putBack = [&] {
    db_.DataBasePath = oldPath;
    db_.DataBaseName = oldName;
    host_.setPassChk(oldChk);
    host_.setPassMenu(oldSet, oldClear);
  };
  // The chosen folder and name stand in db_ while PassInput, which is given db_, runs.
  db_.DataBasePath = folder;
  db_.DataBaseName = name;
  if (PasswordFile::exists(folder)) {
    PassInput pass(db_, prompt_, host_, this);
    // The dialog runs only when its Form_Load succeeds; either way, host_.passChk() alone decides
    // whether the open goes on.
    if (pass.Form_Load() && runPassInput) runPassInput(pass);
    if (!host_.passChk()) {
      prompt_.message(QStringLiteral("密碼不正確，請重新輸入!"), Prompt::Icon::Exclamation);
      putBack();
      return;
    }
  } else {
    host_.showPasswordFile(false);
    host_.setPassChk(true);
  }
  // After a passed check the path goes back to the old one while the name stays the chosen one;
  // the folder leaves the dialog through ChosenDataBasePath.
  db_.DataBasePath = oldPath;
  db_.DataBaseName = name;
  ChosenDataBasePath = folder;
  // If the list cannot be saved, the open is abandoned: ChosenDataBasePath is cleared, and the
  // name, path and password state return to what they were.
  if (!Form_Unload()) {
    ChosenDataBasePath.clear();
    putBack();
    return;
  }
  closeNormally();
}

void OpenForm::onAdd() {
  if (databaseList->rowCount() >= Capacity::Databases) {
    prompt_.warn(QStringLiteral("資料庫數量已達到上限 100 個，無法再新增"));
    return;
  }
  const QString typed = prompt_.input(QStringLiteral("請設定目前要新增的資料庫名稱")).value_or(QString());
  // A cancelled or empty input, or one that TextEntry::acceptable refuses for the name field, adds
  // nothing.
  if (typed.isEmpty() || !TextEntry::acceptable(prompt_, {{kNameField, typed}})) return;
  const QString name = cleanName(typed);
  // The picked folder is made absolute before it is checked; a cancelled pick gives an empty
  // folder and adds nothing.
  const QString folder = AppPaths::absoluteFolder(prompt_.pickFolder(QStringLiteral("請選擇一個資料夾來存放資料")));
  if (folder.isEmpty() || !TextEntry::acceptable(prompt_, {{kFolderField, folder}})) return;
  const int row = databaseList->addRow({name, folder});
  databaseList->setCurrentRow(row);
  countLine();
}

void OpenForm::onRename() {
  const int row = selectedRow();
  if (row < 0) return;
  const QString typed = prompt_
                            .input(QStringLiteral("資料庫原名為：") + databaseList->text(row, 0) +
                                   QStringLiteral("\r\n\r\n要變更成什麼名稱?"))
                            .value_or(QString());
  if (typed.isEmpty() || !TextEntry::acceptable(prompt_, {{kNameField, typed}})) return;
  const QString name = cleanName(typed);
  databaseList->setText(row, 0, name);
  // Renaming the open database's row, matched by folder while the leave button reads kLeave, also
  // renames db_.DataBaseName.
  if (databaseList->text(row, 1) == db_.DataBasePath && leaveButton->text() == kLeave && db_.DataBaseName != name)
    db_.DataBaseName = name;
}

void OpenForm::onRelocate() {
  const int row = selectedRow();
  if (row < 0) return;
  const QString folder = AppPaths::absoluteFolder(prompt_.pickFolder(QStringLiteral("請選擇一個資料夾")));
  if (folder.isEmpty() || !TextEntry::acceptable(prompt_, {{kFolderField, folder}})) return;
  // Only the row changes; no files move, and Form_Unload later writes the new folder to the list
  // file with the other rows.
  databaseList->setText(row, 1, folder);
}

void OpenForm::onRemove() {
  const int row = selectedRow();
  if (row < 0) return;
  if (prompt_.message(QStringLiteral("這個動作只會刪除清單中的資訊，不會影響到實際資料\r\n\r\n確定要刪除嗎？"),
                      Prompt::Icon::Exclamation, Prompt::Buttons::YesNo,
                      QStringLiteral("刪除")) != Prompt::Answer::Yes)
    return;
  databaseList->removeRow(row);
  // The selection stays at the same index or moves to the new last row, e.g. removing row 4 of
  // five rows selects row 3.
  if (databaseList->rowCount() > 0) databaseList->setCurrentRow(qMin(row, databaseList->rowCount() - 1));
  countLine();
}

bool OpenForm::PassCheck() {
  const int row = selectedRow();
  if (row < 0) return false;
  const QString name = databaseList->text(row, 0);
  const QString folder = databaseList->text(row, 1);
  // With no password file in the row's folder, the check passes at once.
  if (!PasswordFile::exists(folder)) {
    host_.showPasswordFile(false);
    return true;
  }
  const QString answer = prompt_
                             .input(QStringLiteral("[") + name + QStringLiteral("：") + folder +
                                        QStringLiteral("]\r\n\r\n開啟這個資料庫需要密碼，請輸入密碼!"),
                                    {}, {}, true)
                             .value_or(QString());
  // The file is read only after the answer is typed; a file that is missing or damaged by then is
  // an error, and the check fails whatever was typed.
  const PasswordFile::Contents file = PasswordFile::read(folder);
  if (file.state != PasswordFile::State::Readable) {
    prompt_.error();
    return false;
  }
  host_.showPasswordFile(true);
  // The typed text must match the stored password exactly, letter case included.
  return answer == file.password;
}
