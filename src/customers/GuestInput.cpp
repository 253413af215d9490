/*
 * Builds the customer dialog and carries one create or edit through it. openNew or openEdit must
 * run before exec: they fill the category and profile lists and set the heading. They also set the
 * NameStr, SaleStr, SelState and SelEdit state that onSave hands to GuestSave::run together with
 * the boxes read by fields(). After a save the possibly rewritten boxes are shown again, and the
 * customer window is told when it opened the dialog. The import button feeds clipboard text
 * through ClipboardImport and TextEntry before any box changes, and done stores the chosen import
 * profile once.
 */
#include "customers/GuestInput.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/CateForm.h"
#include "customers/ClipboardImport.h"
#include "customers/GuestForm.h"
#include "customers/GuestSave.h"
#include "models/GuestList.h"
#include "platform/Clipboard.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WindowTweaks.h"
#include "store/Database.h"
#include "store/LineBreaks.h"
#include "store/TextEntry.h"

namespace {

// Settings section shared by fillProfiles, which reads the stored profile index, and done, which
// writes it back.
const QString kSection = QStringLiteral("GuestInput");

}  // namespace

GuestInput::GuestInput(Database& db, Prompt& prompt, QWidget* parent) : QDialog(parent), db_(db), prompt_(prompt) {
  setWindowTitle(QStringLiteral("客戶"));
  setModal(true);

  headingLabel = new QLabel(this);
  QFont headingFont = headingLabel->font();
  headingFont.setBold(true);
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
  headingLabel->setFont(headingFont);

  accountEdit = new QLineEdit(this);
  categoryCombo = new QComboBox(this);
  categoryCombo->setEditable(true);
  // Editable without insertion: a typed category stays only as the edit text, which fields() reads
  // through currentText, and is never added to the list.
  categoryCombo->setInsertPolicy(QComboBox::NoInsert);
  WindowTweaks::setDropDownHeight(categoryCombo, 300);
  nameEdit = new QLineEdit(this);
  sexCombo = new QComboBox(this);
  sexCombo->setEditable(true);
  sexCombo->setInsertPolicy(QComboBox::NoInsert);
  sexCombo->addItems({QStringLiteral("男"), QStringLiteral("女")});
  // No sex is preselected: index -1 and an empty edit text leave the box blank until the user or
  // setFields fills it.
  sexCombo->setCurrentIndex(-1);
  sexCombo->setEditText(QString());
  phoneEdit = new QLineEdit(this);
  mobileEdit = new QLineEdit(this);
  emailEdit = new QLineEdit(this);
  addressEdit = new QPlainTextEdit(this);
  bankLast5Edit = new QLineEdit(this);
  noteEdit = new QPlainTextEdit(this);
  for (QPlainTextEdit* t : {addressEdit, noteEdit}) {
    t->setTabChangesFocus(true);
    // Fixed height of three text lines plus 12 pixels; Tab moves to the next box instead of typing
    // a tab into the address or note.
    t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
  }
  profileCombo = new QComboBox(this);
  profileCombo->setEditable(false);

  saveButton = new QPushButton(QStringLiteral("儲存"), this);
  cancelButton = new QPushButton(QStringLiteral("取消"), this);
  importButton = new QPushButton(QStringLiteral("匯入客戶"), this);
  mailButton = new QPushButton(QStringLiteral("寫信"), this);
  editCategoriesButton = new QPushButton(QStringLiteral("編輯分類"), this);
  // With auto-default off no button becomes the dialog's default on focus, so Enter in a line box
  // does not press save, cancel or another button.
  for (QPushButton* b : {saveButton, cancelButton, importButton, mailButton, editCategoriesButton}) b->setAutoDefault(false);

  auto* grid = new QGridLayout;
  int row = 0;
  // Puts the caption in column 0 and the widget in column 1. It spans columns 1 and 2 unless a
  // button is given for column 2, and each call moves to the next grid row through the captured
  // counter.
  const auto add = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
    grid->addWidget(new QLabel(label, this), row, 0);
    if (extra) {
      grid->addWidget(w, row, 1);
      grid->addWidget(extra, row, 2);
    } else {
      grid->addWidget(w, row, 1, 1, 2);
    }
    ++row;
  };
  add(QStringLiteral("客戶帳號"), accountEdit);
  add(QStringLiteral("客戶分類"), categoryCombo, editCategoriesButton);
  add(QStringLiteral("姓名"), nameEdit);
  add(QStringLiteral("性別"), sexCombo);
  add(QStringLiteral("電話"), phoneEdit);
  add(QStringLiteral("手機"), mobileEdit);
  add(QStringLiteral("Email"), emailEdit, mailButton);
  add(QStringLiteral("住址"), addressEdit);
  add(QStringLiteral("帳號末5碼"), bankLast5Edit);
  add(QStringLiteral("備註"), noteEdit);
  // Only the box column stretches, so widening the dialog widens the boxes while captions and side
  // buttons keep their size.
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(profileCombo);
  buttons->addWidget(importButton);
  buttons->addStretch(1);
  buttons->addWidget(saveButton);
  buttons->addWidget(cancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headingLabel);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // Starts 460 pixels wide and as tall as the finished layout asks for.
  resize(460, sizeHint().height());

  // Only the text boxes are watched; the combo boxes are left out, so they get no select-all on
  // focus.
  for (QWidget* w : {static_cast<QWidget*>(accountEdit), static_cast<QWidget*>(nameEdit),
                     static_cast<QWidget*>(phoneEdit), static_cast<QWidget*>(mobileEdit),
                     static_cast<QWidget*>(emailEdit), static_cast<QWidget*>(addressEdit),
                     static_cast<QWidget*>(bankLast5Edit), static_cast<QWidget*>(noteEdit)})
    w->installEventFilter(this);

  connect(saveButton, &QPushButton::clicked, this, &GuestInput::onSave);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(importButton, &QPushButton::clicked, this, &GuestInput::onImport);
  connect(mailButton, &QPushButton::clicked, this, &GuestInput::onMail);
  connect(editCategoriesButton, &QPushButton::clicked, this, &GuestInput::onEditCategories);
}

GuestInput::~GuestInput() = default;

bool GuestInput::eventFilter(QObject* watched, QEvent* event) {
  // selectAll is queued with a zero delay so it runs after the box's own focus handling, which
  // could otherwise move the cursor and drop the selection.
  if (event->type() == QEvent::FocusIn) {
    // The whole text is selected when a box receives the focus.
    if (auto* line = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, line, &QLineEdit::selectAll);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(watched)) QTimer::singleShot(0, text, &QPlainTextEdit::selectAll);
  }
  // The base result is returned, so the focus event still reaches the box.
  return QDialog::eventFilter(watched, event);
}

void GuestInput::fillCategories() {
  // Cleared before refilling, so opening or editing categories again does not add the entries
  // twice.
  categoryCombo->clear();
  categoryCombo->addItems(GuestList::dialogCategories(db_));
}

void GuestInput::fillProfiles() {
  profileCombo->clear();
  // Entry 0 is a fixed profile and entries 1 to 3 come from ImportName[1..3], so the combo index
  // is the profile number importText passes to ClipboardImport::apply.
  profileCombo->addItem(QStringLiteral("露天拍賣"));
  for (int p = 1; p <= 3; ++p) profileCombo->addItem(db_.settings.ImportName[static_cast<size_t>(p)]);
  const int i = static_cast<int>(SettingsStore::getNumber(kSection, QStringLiteral("ImportGuest"), 0));
  // A stored index outside the list, such as 7 or -1, falls back to the first profile.
  profileCombo->setCurrentIndex(i >= 0 && i < profileCombo->count() ? i : 0);
}

void GuestInput::openNew(int mode, const QString& category) {
  fillCategories();
  // An empty category selects the first entry; any other text is shown as typed, even when the
  // list does not hold it.
  if (category.isEmpty()) categoryCombo->setCurrentIndex(0);
  else categoryCombo->setEditText(category);
  fillProfiles();
  headingLabel->setText(mode == GuestSave::NewFromEditor ? QStringLiteral("直接新增客戶") : QStringLiteral("新增客戶資料"));
  // A new customer has no stored key, so both are emptied before the save compares with them.
  NameStr.clear();
  SaleStr.clear();
  SelState = mode;
}

bool GuestInput::openEdit(int mode, int row) {
  // A row outside 1..count is refused before any box is filled, so the dialog is left as it was.
  if (row < 1 || row > db_.Guest.count()) return false;
  // The list is refilled before setFields, because clearing an editable combo afterwards would
  // also clear the category text just placed there.
  fillCategories();
  const CustomerFields f = CustomerFields::fromGuestRow(db_.Guest, row);
  setFields(f);
  fillProfiles();
  headingLabel->setText(QStringLiteral("編輯客戶資料"));
  // Read back from the boxes after setFields, so the stored key is exactly the account and
  // category shown.
  NameStr = accountEdit->text();
  SaleStr = categoryCombo->currentText();
  SelState = mode;
  SelEdit = row;
  return true;
}

int GuestInput::runForEditor(Database& db, Prompt& prompt, QWidget* parent, bool editExisting,
                             const QString& account, const QString& category, CustomerSink editor) {
  GuestInput dlg(db, prompt, parent);
  if (editExisting) {
    // findGuest gives 0 when no customer has this account and category, and the dialog is then
    // never shown.
    const int row = GuestSave::findGuest(db.Guest, account, category);
    if (row == 0) {
      prompt.message(QStringLiteral("找不到這筆客戶資料，請重新選擇!"));
      return QDialog::Rejected;
    }
    dlg.openEdit(GuestSave::EditFromEditor, row);
  } else {
    QString preset;
    // The preset is used only when the Set2 switch is on, and falls back to "未分類" when no value is
    // stored. Otherwise it stays empty and openNew selects the first entry.
    if (SettingsStore::getBool(QStringLiteral("GuestForm"), QStringLiteral("Set2"), false))
      preset = SettingsStore::get(QStringLiteral("GuestForm"), QStringLiteral("Set_2_Value"), QStringLiteral("未分類"));
    dlg.openNew(GuestSave::NewFromEditor, preset);
  }
  // Set after opening and before exec, since onSave hands this sink to GuestSave::run.
  dlg.editor = std::move(editor);
  // The dialog lives on the stack, so its done override has stored the profile choice before this
  // returns.
  return dlg.exec();
}

CustomerFields GuestInput::fields() const {
  CustomerFields f;
  f.account = accountEdit->text();
  f.category = categoryCombo->currentText();
  f.name = nameEdit->text();
  f.sex = sexCombo->currentText();
  f.phone = phoneEdit->text();
  f.mobile = mobileEdit->text();
  f.email = emailEdit->text();
  f.address = LineBreaks::forFile(addressEdit->toPlainText());
  f.bankLast5 = bankLast5Edit->text();
  f.note = LineBreaks::forFile(noteEdit->toPlainText());
  return f;
}

void GuestInput::setFields(const CustomerFields& f) {
  accountEdit->setText(f.account);
  categoryCombo->setEditText(f.category);
  nameEdit->setText(f.name);
  sexCombo->setEditText(f.sex);
  phoneEdit->setText(f.phone);
  mobileEdit->setText(f.mobile);
  emailEdit->setText(f.email);
  addressEdit->setPlainText(LineBreaks::forBox(f.address));
  bankLast5Edit->setText(f.bankLast5);
  noteEdit->setPlainText(LineBreaks::forBox(f.note));
}

void GuestInput::onSave() {
  CustomerFields boxes = fields();
  // The boxes are passed by reference and GuestSave may rewrite them. The second argument carries
  // the mode, the stored key and the edited row from openNew or openEdit.
  const GuestSave::Result res = GuestSave::run(db_, prompt_, boxes, {SelState, NameStr, SaleStr, SelEdit}, editor);
  setFields(boxes);  // the boxes show what was compared and stored
  using Outcome = GuestSave::Result::Outcome;
  // A stopped save keeps the dialog open so the user can correct the boxes.
  if (res.outcome == Outcome::Stopped) return;
  // Only a real save opened from the customer window updates its list. The list pointer is empty
  // when that window is gone, and the editor modes reach the order editor through the sink passed
  // to GuestSave.
  if (res.outcome == Outcome::Saved && list && (SelState == GuestSave::NewFromList || SelState == GuestSave::EditFromList))
    list->guestSaved(SelState, res, boxes);
  accept();
}

void GuestInput::onImport() { importText(Clipboard::text()); }

void GuestInput::importText(const QString& text) {
  // An empty clipboard changes nothing and asks nothing.
  if (text.isEmpty()) return;
  const CustomerFields before = fields();
  CustomerFields after = before;
  // The profile is applied to a copy, so a refused import leaves every box as it was.
  ClipboardImport::apply(profileCombo->currentIndex(), text, db_.settings, after);
  // What the clipboard brings is checked where it enters: a box it would
  // fill with a character the files cannot hold is refused, and nothing
  // changes.
  const std::vector<std::pair<QString, QString>> changed = [&] {
    std::vector<std::pair<QString, QString>> out;
    const auto check = [&](const char* caption, const QString& was, const QString& now) {
      if (now != was) out.emplace_back(QString::fromUtf8(caption), now);
    };
    check("客戶帳號", before.account, after.account);
    check("姓名", before.name, after.name);
    check("性別", before.sex, after.sex);
    check("電話", before.phone, after.phone);
    check("手機", before.mobile, after.mobile);
    check("Email", before.email, after.email);
    check("住址", before.address, after.address);
    check("帳號末5碼", before.bankLast5, after.bankLast5);
    check("備註", before.note, after.note);
    return out;
  }();
  // Nothing is asked when the import changes no box. When TextEntry refuses any changed text, no
  // box changes.
  if (changed.empty() || !TextEntry::acceptable(prompt_, changed)) return;
  setFields(after);
}

QString GuestInput::mailAddress() const {
  const QString mail = emailEdit->text();
  // An empty Email box gives an empty address, and onMail then opens nothing.
  return mail.isEmpty() ? QString() : Shell::mailtoUrl({mail});
}

void GuestInput::onMail() {
  const QString address = mailAddress();
  if (!address.isEmpty()) Shell::openUrl(address, prompt_);
}

void GuestInput::onEditCategories() {
  CateForm::edit(db_, prompt_, CategoryEdit::Kind::Customer, this);
  // Set even when nothing was changed in the category editor, since any run may have changed the
  // lists.
  categoriesEdited = true;
  // A rename or delete there has already moved the edited customer and its
  // orders to another category: that is now its stored key, which the save
  // compares with and renames the orders from.
  if ((SelState == GuestSave::EditFromList || SelState == GuestSave::EditFromEditor) && SelEdit >= 1 &&
      SelEdit <= db_.Guest.count())
    SaleStr = db_.Guest.cell(SelEdit, GuestCell::CustomerCategory);
  // The refill replaces any typed category: the first entry is selected afterwards.
  fillCategories();
  categoryCombo->setCurrentIndex(0);
}

void GuestInput::done(int result) {
  // done can run more than once, for example accept followed by a window close. The guard writes
  // the profile index only on the first call.
  if (!unloaded_) {
    unloaded_ = true;
    SettingsStore::setNumber(kSection, QStringLiteral("ImportGuest"), profileCombo->currentIndex());
  }
  QDialog::done(result);
}
