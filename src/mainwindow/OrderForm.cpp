/*
 * Builds the program's main window: menus, toolbar, filter strip, order list, a hidden shortage
 * list and the status panels. Form_Load reads the stored settings and opens the stored database
 * after the list and password checks, falling back to the database manager in onOpenDatabase.
 * Filter changes and most commands end in OrderShow, which asks OrderList for rows and panel
 * texts. While an order editor runs, editorOpen_ is set and refreshes asked for by other windows
 * only raise deferred flags, which runEditor acts on once the editor closes. The se flag quiets
 * the filter handlers while code itself sets the combos, and closing goes through Form_Unload.
 */
#include "mainwindow/OrderForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>
#include <cstdlib>
#include <exception>

#include "admin/AboutForm.h"
#include "admin/BackupCommands.h"
#include "admin/CateForm.h"
#include "admin/CategoryEdit.h"
#include "admin/DatabasePassword.h"
#include "admin/DelForm.h"
#include "admin/ImagesForm.h"
#include "admin/OpenForm.h"
#include "admin/PassInput.h"
#include "admin/PasswordFile.h"
#include "admin/SetAtuoBackupForm.h"
#include "admin/SetForm.h"
#include "customers/GuestForm.h"
#include "customers/ImportForm.h"
#include "expenses/ExpendForm.h"
#include "mainwindow/DailyBackup.h"
#include "mainwindow/SelectionTools.h"
#include "models/OrderCommands.h"
#include "ordereditor/EditorPrintouts.h"
#include "ordereditor/OrderInput.h"
#include "platform/AppPaths.h"
#include "platform/ListView.h"
#include "platform/Numbers.h"
#include "platform/QtPrompt.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WindowTweaks.h"
#include "printouts/PrintoutCommands.h"
#include "products/ManufForm.h"
#include "products/PurchaseWindows.h"
#include "reports/ManufTop.h"
#include "reports/OrderSearch.h"
#include "reports/StockForm.h"
#include "store/BackupArchive.h"
#include "store/DataStore.h"
#include "store/DatabaseList.h"

namespace {

// Settings sections: this window's own, the shared program settings, and the one the update tool
// reads.
const QString kSection = QStringLiteral("OrderForm");
const QString kSetting = QStringLiteral("Setting");
const QString kUpdate = QStringLiteral("Update");
// Caption of the last entry of the category filter; choosing it opens the category editor instead
// of filtering.
const QString kEditCategories = QStringLiteral("編輯客戶分類");
// Converts the designed twip sizes to pixels: 13530 / 15 gives 902 and 9030 / 15 gives 602.
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignedWidth = 13530;  // twips
constexpr int kDesignedHeight = 9030;
constexpr double kListFontSize = 11.25;
constexpr int kMargin = 8;  // top of the customer search box inside the strip: the margin everywhere
// Height in pixels of the filter strip; the order list starts right below it and the strip's rule
// sits on its last two pixels.
constexpr int kStripHeight = 49;
// How long after a load the memory its readers set aside goes back to the
// system (see DataBaseLoad).
constexpr int kReturnMemoryDelayMs = 1000;

// The twelve display columns of the order list with their designed widths
// (twips), and the hidden row number.
struct Column {
  const char* caption;
  int width;
};
// The hidden "Index" column has width 0 and sits at position 12, which is kDisplayColumns and the
// list's index column.
constexpr Column kColumns[] = {{"訂單編號", 2646}, {"日期", 2117},   {"客戶帳號", 2646}, {"客戶分類", 2646},
                               {"運費", 1323},     {"應收款項", 2117}, {"折扣", 1323},     {"匯款日", 2117},
                               {"出貨日", 2117},   {"運送方式", 2117}, {"評價", 1455},     {"備註", 8467},
                               {"Index", 0}};
// Only these first twelve columns have their widths saved and restored, and only they are accepted
// as a stored sort column.
constexpr int kDisplayColumns = 12;

// A widget that lays out its children itself whenever it is resized.
class LayoutHost : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onResize;

 protected:
  // The base handler runs first, so the widget already has its new size when onResize lays out the
  // children.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (onResize) onResize();
  }
};

// The 39 × 39 tile of the strip's background.
QPixmap stripTile() {
  // A vertical gradient tile; used as the strip's window brush it repeats across the whole strip.
  QPixmap tile(39, 39);
  QPainter p(&tile);
  QLinearGradient g(0, 0, 0, 39);
  g.setColorAt(0, QColor(250, 250, 252));
  g.setColorAt(1, QColor(226, 232, 240));
  p.fillRect(tile.rect(), g);
  return tile;
}

void removeIfPresent(const QString& folder, const QString& name) {
  const QString path = folder + name;
  // Only a file is removed; a folder that happens to have the name is left alone.
  if (QFileInfo(path).isFile()) QFile::remove(path);
}

// Deletes the older files a load set aside as "*.123" in a folder. Only the
// names the program gives them go: a folder may hold other people's files
// with that extension (a Lotus 1-2-3 sheet, for one).
void removeScratchFiles(const QString& folder) {
  if (folder.isEmpty()) return;
  static const QStringList known{QStringLiteral("Order.123"), QStringLiteral("Stock.123"),
                                 QStringLiteral("Guest.123"), QStringLiteral("Manuf.123"),
                                 QStringLiteral("AutoBackup.123")};
  const QDir dir(folder);
  // Hidden files are included and names are matched without case, so "ORDER.123" goes while any
  // other "*.123" stays.
  const QStringList names = dir.entryList({QStringLiteral("*.123")}, QDir::Files | QDir::Hidden);
  for (const QString& n : names)
    if (known.contains(n, Qt::CaseInsensitive)) QFile::remove(dir.filePath(n));
}

}  // namespace

// ---- construction ------------------------------------------------------

OrderForm::OrderForm() : ownPrompt_(std::make_unique<QtPrompt>()), prompt_(*ownPrompt_), loadForm_(this) {
  // The default constructor makes its own prompt and parents it to the window; the other
  // constructor uses the prompt it is given.
  ownPrompt_->setParent(this);
  build();
}

OrderForm::OrderForm(Prompt& prompt, QWidget* parent) : QMainWindow(parent), prompt_(prompt), loadForm_(this) {
  build();
}

OrderForm::~OrderForm() {
  // The dirty hook is dropped first, so a dirty change during teardown does not reach toolbar
  // actions being destroyed.
  db_.onDirtyChanged = nullptr;
  // Lists read the tables when they paint; the tables go before the
  // child windows would.
  delete guestForm_;
  delete manufForm_;
  orderList->clear();
  if (tray_) tray_->hide();
}

void OrderForm::build() {
  setWindowTitle(titleBase());
  // std::_Exit ends the process at once without destructors or exit handlers, so the settings are
  // synced just before it.
  endProgram = [] {
    SettingsStore::sync();
    std::_Exit(0);
  };
  // The normal way out: the event loop ends and the program unwinds.
  quitProgram = [] { QCoreApplication::exit(0); };
  // Each dialog run through these members is shown modally by default.
  runOpenForm = [](OpenForm& f) { f.exec(); };
  runPassInput = [](PassInput& p) { p.exec(); };
  runOrderInput = [](OrderInput& e) { e.exec(); };
  // A customer-category edit made from the pickers only marks the filter for a refill; runEditor
  // refills it once the editor closes.
  pickers_.onCustomerCategoriesEdited = [this] { filterRefillDeferred_ = true; };
  AutoBackup = [this] {
    // A failed daily archive never replaces a good one; the user is told.
    if (AppPaths::folderExists(db_.DataBasePath) && !DailyBackup::write(db_, loadForm_)) prompt_.error();
  };
  // A newly loaded database closes the customer, product and expense windows and the purchase
  // sheets, so no window keeps showing the old rows.
  connect(this, &OrderForm::databaseLoaded, this, [this] { closeRowWindows(); });
  // Opens or creates the product window and returns it, so purchase windows can reach it.
  PurchaseWindows::setProductWindowOpener(this, [this] {
    onProducts();
    return manufForm_.data();
  });

  buildMenus();
  buildToolbar();
  buildBody();
  // The window starts at its designed size; Form_Load may then restore a stored size.
  resize(kDesignedWidth / kTwipsPerPixel, kDesignedHeight / kTwipsPerPixel);
  // The save toolbar button (index 3) is enabled exactly while the hook is told the data are
  // dirty.
  db_.onDirtyChanged = [this](bool on) {
    if (QAction* save = toolButton(3)) save->setEnabled(on);
  };
  // Runs after the hook is set, so the save button hears the clean starting state.
  db_.setDirty(false);
}

void OrderForm::buildMenus() {
  // Every action gets an object name from the Latin-1 name given, so it can be found by name.
  auto add = [this](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  // Bar menus belong to the menu bar; the others are popups owned by the window.
  auto menu = [this](const char* name, const char* caption, bool inBar = true) {
    QMenu* m = inBar ? menuBar()->addMenu(QString::fromUtf8(caption)) : new QMenu(QString::fromUtf8(caption), this);
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  fileMenu = menu("fileMenu", "檔案(&F)");
  openDatabaseAction = add(fileMenu, "openDatabaseAction", "開啟資料庫(&L)");
  saveDatabaseAction = add(fileMenu, "saveDatabaseAction", "儲存資料庫(&S)");
  fileMenu->addSeparator()->setObjectName(QStringLiteral("fileLine1"));
  exitAction = add(fileMenu, "exitAction", "結束(&X)");

  orderMenu = menu("orderMenu", "訂單(&O)");
  newOrderAction = add(orderMenu, "newOrderAction", "新增訂單(&N)");
  editOrderAction = add(orderMenu, "editOrderAction", "編輯訂單(&E)");
  deleteOrdersAction = add(orderMenu, "deleteOrdersAction", "刪除訂單(&D)");
  orderMenu->addSeparator()->setObjectName(QStringLiteral("orderLine1"));
  clearShippedOrdersAction = add(orderMenu, "clearShippedOrdersAction", "清除已出貨訂單(&C)");

  selectionMenu = menu("selectionMenu", "選取(&S)");
  exportSelectedAction = add(selectionMenu, "exportSelectedAction", "匯出到記事本(&E)");
  selectedLabelsAction = add(selectionMenu, "selectedLabelsAction", "匯出郵寄名條(&A)");
  selectedShippingNotesAction = add(selectionMenu, "selectedShippingNotesAction", "匯出出貨單(&S)");
  selectionMenu->addSeparator()->setObjectName(QStringLiteral("selectionLine1"));
  markSelectedPaidAction = add(selectionMenu, "markSelectedPaidAction", "設為已匯款");
  markSelectedShippedAction = add(selectionMenu, "markSelectedShippedAction", "設為已出貨");
  emailSelectedAction = add(selectionMenu, "emailSelectedAction", "寫Email");
  selectionMenu->addSeparator()->setObjectName(QStringLiteral("selectionLine2"));
  selectedTotalsAction = add(selectionMenu, "selectedTotalsAction", "計算選擇訂單的金額");
  pickingListAction = add(selectionMenu, "pickingListAction", "列出撿貨單");

  dataMenu = menu("dataMenu", "資料(&D)");
  customersAction = add(dataMenu, "customersAction", "客戶管理(&G)");
  productsAction = add(dataMenu, "productsAction", "商品管理(&M)");

  passwordMenu = menu("passwordMenu", "密碼(&P)");
  setPasswordAction = add(passwordMenu, "setPasswordAction", "建立資料庫密碼(&P)");
  clearPasswordAction = add(passwordMenu, "clearPasswordAction", "刪除資料庫密碼(&C)");

  backupMenu = menu("backupMenu", "備份(&B)");
  backupAction = add(backupMenu, "backupAction", "備份資料(&B)");
  restoreAction = add(backupMenu, "restoreAction", "還原資料(&U)");
  backupMenu->addSeparator()->setObjectName(QStringLiteral("backupLine"));
  restoreDailyBackupAction = add(backupMenu, "restoreDailyBackupAction", "還原系統自動備份的資料(&A)");

  settingsMenu = menu("settingsMenu", "設定(&S)");
  generalSettingsAction = add(settingsMenu, "generalSettingsAction", "一般設定(&O)");
  importFormatsAction = add(settingsMenu, "importFormatsAction", "設定匯入客戶格式(&I)");
  backupFolderAction = add(settingsMenu, "backupFolderAction", "設定自動備份的儲存路徑(&A)");
  tempFolderAction = add(settingsMenu, "tempFolderAction", "設定暫存檔案的產生路徑");

  viewMenu = menu("viewMenu", "檢視(&V)");
  showNamesAction = add(viewMenu, "showNamesAction", "顯示客戶姓名");
  showMoneyAction = add(viewMenu, "showMoneyAction", "顯示金額統計");
  countExpensesAction = add(viewMenu, "countExpensesAction", "雜支費用列入成本統計");
  for (QAction* a : {showNamesAction, showMoneyAction, countExpensesAction}) a->setCheckable(true);
  // Money is shown by default; Form_Load then applies the stored switches.
  showMoneyAction->setChecked(true);

  helpMenu = menu("helpMenu", "說明(&H)");
  manualAction = add(helpMenu, "manualAction", "使用說明(&H)");
  helpMenu->addSeparator()->setObjectName(QStringLiteral("helpLine1"));
  websiteAction = add(helpMenu, "websiteAction", "Kestrin 網站(&W)");
  fanPageAction = add(helpMenu, "fanPageAction", "Kestrin FB專頁(&F)");
  helpMenu->addSeparator()->setObjectName(QStringLiteral("helpLine2"));
  aboutAction = add(helpMenu, "aboutAction", "關於 Kestrin (&A)");

  // Popup menus, never in the bar.
  orderListPopup = menu("orderListPopup", "功能", false);
  popupSelectAllAction = add(orderListPopup, "popupSelectAllAction", "全選(&A)");
  popupDeleteAction = add(orderListPopup, "popupDeleteAction", "刪除(&D)");
  orderListPopup->addSeparator()->setObjectName(QStringLiteral("popupLine1"));
  popupExportAction = add(orderListPopup, "popupExportAction", "匯出到記事本");
  popupLabelsAction = add(orderListPopup, "popupLabelsAction", "匯出郵寄名條");
  popupShippingNotesAction = add(orderListPopup, "popupShippingNotesAction", "匯出出貨單");
  orderListPopup->addSeparator()->setObjectName(QStringLiteral("popupLine2"));
  popupMarkPaidAction = add(orderListPopup, "popupMarkPaidAction", "設為已匯款");
  popupMarkShippedAction = add(orderListPopup, "popupMarkShippedAction", "設為已出貨");
  popupEmailAction = add(orderListPopup, "popupEmailAction", "寫Email");
  orderListPopup->addSeparator()->setObjectName(QStringLiteral("popupLine3"));
  popupTotalsAction = add(orderListPopup, "popupTotalsAction", "計算選擇訂單的金額");
  popupPickingListAction = add(orderListPopup, "popupPickingListAction", "列出撿貨單");

  trayMenu = menu("trayMenu", "工作列", false);
  trayOpenAction = add(trayMenu, "trayOpenAction", "開啟 Kestrin(&O)");

  // Each menu and popup action just calls its handler, and popup entries share the handler of
  // their selection-menu twin.
  connect(importFormatsAction, &QAction::triggered, this, [this] { onImportFormats(); });

  connect(openDatabaseAction, &QAction::triggered, this, [this] { onOpenDatabase(); });
  connect(saveDatabaseAction, &QAction::triggered, this, [this] { onSaveDatabase(); });
  connect(exitAction, &QAction::triggered, this, [this] { onExit(); });
  connect(setPasswordAction, &QAction::triggered, this, [this] { onSetPassword(); });
  connect(clearPasswordAction, &QAction::triggered, this, [this] { onClearPassword(); });
  connect(showNamesAction, &QAction::triggered, this, [this] { onShowNames(); });
  connect(showMoneyAction, &QAction::triggered, this, [this] { onShowMoney(); });
  connect(countExpensesAction, &QAction::triggered, this, [this] { onCountExpenses(); });
  connect(popupSelectAllAction, &QAction::triggered, this, [this] { onSelectAll(); });
  connect(trayOpenAction, &QAction::triggered, this, [this] { onTrayOpen(); });
  connect(customersAction, &QAction::triggered, this, [this] { onCustomers(); });
  connect(productsAction, &QAction::triggered, this, [this] { onProducts(); });
  connect(generalSettingsAction, &QAction::triggered, this, [this] { onGeneralSettings(); });
  connect(backupFolderAction, &QAction::triggered, this, [this] { onBackupFolder(); });
  connect(tempFolderAction, &QAction::triggered, this, [this] { onTempFolder(); });
  connect(backupAction, &QAction::triggered, this, [this] { onBackup(); });
  connect(restoreAction, &QAction::triggered, this, [this] { onRestore(); });
  connect(restoreDailyBackupAction, &QAction::triggered, this, [this] { onRestoreDailyBackup(); });
  connect(clearShippedOrdersAction, &QAction::triggered, this, [this] { onClearShippedOrders(); });
  connect(manualAction, &QAction::triggered, this, [this] { onManual(); });
  connect(websiteAction, &QAction::triggered, this, [this] { onWebsite(); });
  connect(fanPageAction, &QAction::triggered, this, [this] { onFanPage(); });
  connect(aboutAction, &QAction::triggered, this, [this] { onAbout(); });
  connect(newOrderAction, &QAction::triggered, this, [this] { onNewOrder(); });
  connect(deleteOrdersAction, &QAction::triggered, this, [this] { onDeleteOrders(); });
  connect(editOrderAction, &QAction::triggered, this, [this] { onEditOrder(); });
  connect(popupDeleteAction, &QAction::triggered, this, [this] { onDeleteOrders(); });
  connect(markSelectedPaidAction, &QAction::triggered, this, [this] { onMarkSelectedPaid(); });
  connect(popupMarkPaidAction, &QAction::triggered, this, [this] { onMarkSelectedPaid(); });
  connect(markSelectedShippedAction, &QAction::triggered, this, [this] { onMarkSelectedShipped(); });
  connect(popupMarkShippedAction, &QAction::triggered, this, [this] { onMarkSelectedShipped(); });
  connect(emailSelectedAction, &QAction::triggered, this, [this] { onEmailSelected(); });
  connect(popupEmailAction, &QAction::triggered, this, [this] { onEmailSelected(); });
  connect(selectedTotalsAction, &QAction::triggered, this, [this] { onSelectedTotals(); });
  connect(popupTotalsAction, &QAction::triggered, this, [this] { onSelectedTotals(); });
  // Printouts and the export of the selected orders.
  connect(selectedShippingNotesAction, &QAction::triggered, this, [this] { onSelectedShippingNotes(); });
  connect(popupShippingNotesAction, &QAction::triggered, this, [this] { onSelectedShippingNotes(); });
  connect(selectedLabelsAction, &QAction::triggered, this, [this] { onSelectedLabels(); });
  connect(popupLabelsAction, &QAction::triggered, this, [this] { onSelectedLabels(); });
  connect(pickingListAction, &QAction::triggered, this, [this] { onPickingList(); });
  connect(popupPickingListAction, &QAction::triggered, this, [this] { onPickingList(); });
  connect(exportSelectedAction, &QAction::triggered, this, [this] { onExportSelected(); });
  connect(popupExportAction, &QAction::triggered, this, [this] { onExportSelected(); });
}

// The printout and export commands work on the order list; the editor variants work on an open
// order editor.
void OrderForm::onSelectedShippingNotes() { PrintoutCommands::shippingNotes(db_, prompt_, this, *orderList); }
void OrderForm::onSelectedLabels() { PrintoutCommands::orderLabels(db_, prompt_, this, *orderList); }
void OrderForm::onPickingList() { PrintoutCommands::pickingList(db_, prompt_, this, *orderList); }
void OrderForm::onExportSelected() { PrintoutCommands::exportOrders(db_, prompt_, this, *orderList); }
void OrderForm::shippingNote(OrderInput& e) { EditorPrintouts::shippingNote(db_, prompt_, e); }
void OrderForm::mailingLabel(OrderInput& e) { EditorPrintouts::mailingLabel(db_, prompt_, e); }
void OrderForm::exportLines(OrderInput& e) { EditorPrintouts::exportLines(db_, prompt_, e); }

void OrderForm::buildToolbar() {
  toolbar = addToolBar(QStringLiteral("Toolbar1"));
  toolbar->setObjectName(QStringLiteral("toolbar"));
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setIconSize(QSize(24, 24));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The toolbar cannot be hidden or moved from its context menu.
  toolbar->toggleViewAction()->setEnabled(false);
  struct Button {
    int index;
    const char* caption;
    QStyle::StandardPixmap icon;
  };
  // Indices leave gaps, and each missing index becomes a separator. After button 3 the next is 5,
  // so exactly one separator is added before it.
  const Button buttons[] = {{2, "開啟資料庫", QStyle::SP_DialogOpenButton},
                            {3, "儲存資料庫", QStyle::SP_DialogSaveButton},
                            {5, "新增訂單", QStyle::SP_FileIcon},
                            {6, "編輯訂單", QStyle::SP_FileDialogDetailedView},
                            {7, "刪除訂單", QStyle::SP_TrashIcon},
                            {9, "客戶管理", QStyle::SP_DirHomeIcon},
                            {10, "商品管理", QStyle::SP_FileDialogContentsView},
                            {12, "一般設定", QStyle::SP_FileDialogListView},
                            {14, "關於Kestrin", QStyle::SP_MessageBoxInformation}};
  int next = 1;
  for (const Button& b : buttons) {
    for (; next < b.index; ++next) toolbar->addSeparator();
    QAction* a = toolbar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.caption));
    a->setObjectName(QStringLiteral("toolButton%1").arg(b.index));
    const int index = b.index;
    connect(a, &QAction::triggered, this, [this, index] { onToolButton(index); });
    // Buttons are stored by index so toolButton can find them, for example the save button at 3.
    toolButtons_[index] = a;
    next = index + 1;
  }
}

// Indices outside 1..14 give null rather than reading past the array.
QAction* OrderForm::toolButton(int index) const { return index >= 1 && index <= 14 ? toolButtons_[index] : nullptr; }

// Panels are numbered 1 to 7, as on the status bar; any other index gives null.
QLabel* OrderForm::panel(int index) const { return index >= 1 && index <= 7 ? panels_[index] : nullptr; }

void OrderForm::buildBody() {
  auto* host = new LayoutHost(this);
  body_ = host;
  setCentralWidget(host);

  QFont buttonFont = font();
  // The first family is preferred, and the current family is the fallback where it is missing.
  buttonFont.setFamilies({QStringLiteral("微軟正黑體"), buttonFont.family()});
  buttonFont.setPointSizeF(9.75);

  filterStrip = new QWidget(host);
  filterStrip->setObjectName(QStringLiteral("filterStrip"));
  filterStrip->setAutoFillBackground(true);
  QPalette pal = filterStrip->palette();
  pal.setBrush(QPalette::Window, QBrush(stripTile()));
  filterStrip->setPalette(pal);
  // A first size only; Form_Resize sets the real width on every resize.
  filterStrip->setGeometry(0, 0, 900, kStripHeight);
  stripRule = new QFrame(filterStrip);
  stripRule->setFrameShape(QFrame::HLine);
  stripRule->setStyleSheet(QStringLiteral("color: rgb(160,160,160);"));

  customerSearchEdit = new QLineEdit(filterStrip);
  customerSearchEdit->setGeometry(kMargin, kMargin, 160, 26);
  customerSearchButton = new QPushButton(QStringLiteral("客戶搜尋"), filterStrip);
  // Buttons follow the search box 6 pixels apart. They are one pixel higher and two pixels taller
  // than the 26-pixel boxes, so they line up around them.
  customerSearchButton->setGeometry(customerSearchEdit->geometry().right() + 6, kMargin - 1, 80, 28);
  advancedSearchButton = new QPushButton(QStringLiteral("進階搜尋"), filterStrip);
  advancedSearchButton->setGeometry(customerSearchButton->geometry().right() + 6, kMargin - 1, 80, 28);
  yearEdit = new QLineEdit(filterStrip);
  yearEdit->setMaxLength(4);
  yearEdit->resize(52, 26);
  periodCombo = new QComboBox(filterStrip);
  periodCombo->addItems({QStringLiteral("全部"), QStringLiteral("整年")});
  // Entries are 0 "全部", 1 "整年", then months "01月" to "12月" at indexes 2 to 13, so month m sits at
  // index m + 1.
  for (int m = 1; m <= 12; ++m) periodCombo->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
  periodCombo->resize(80, 26);

  // The shipping options, category combo and its button belong to the host, not the strip;
  // Form_Resize raises them above the strip.
  unshippedOption = new QRadioButton(QStringLiteral("未出貨"), host);
  shippedOption = new QRadioButton(QStringLiteral("已出貨"), host);
  unshippedOption->setChecked(true);
  unshippedOption->resize(72, 26);
  shippedOption->resize(72, 26);
  categoryCombo = new QComboBox(host);
  categoryCombo->resize(150, 26);
  editCategoriesButton = new QPushButton(QStringLiteral("編輯分類"), host);
  editCategoriesButton->resize(80, 28);
  // Every box in the row gets the same top margin as the search box.
  for (QWidget* w : std::initializer_list<QWidget*>{customerSearchEdit, yearEdit, categoryCombo, periodCombo})
    w->move(w->x(), kMargin);

  orderList = new ListView(host);
  orderList->setObjectName(QStringLiteral("orderList"));
  QStringList captions;
  for (const Column& c : kColumns) captions << QString::fromUtf8(c.caption);
  orderList->setColumns(captions);
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) orderList->setColumnWidthTwips(i, kColumns[i].width);
  // The hidden column holds each row's table index, which tableIndex reads.
  orderList->setIndexColumn(kDisplayColumns);
  // Several orders can be selected, for the selection commands and the popup.
  orderList->setMultiSelect(true);
  QFont listFont = orderList->font();
  listFont.setFamilies({QStringLiteral("新細明體"), listFont.family()});
  listFont.setPointSizeF(kListFontSize);
  orderList->setFont(listFont);
  WindowTweaks::fitColumnsTo(orderList, {{OrderListCol::OrderDate, WindowTweaks::kDateSample},
                                         {OrderListCol::ShippingFee, WindowTweaks::kAmountSample},
                                         {OrderListCol::Receivable, WindowTweaks::kAmountSample},
                                         {OrderListCol::DiscountText, WindowTweaks::kAmountSample},
                                         {OrderListCol::PaymentDate, WindowTweaks::kDateSample},
                                         {OrderListCol::ShipDate, WindowTweaks::kDateSample}});

  shortageList = new ListView(host);
  shortageList->setObjectName(QStringLiteral("shortageList"));
  shortageList->setColumns({QStringLiteral("訂單編號"), QStringLiteral("日期"), QStringLiteral("名稱"),
                            QStringLiteral("數量"), QStringLiteral("狀態")});
  // Never shown: it holds the unshipped orders' lines for lineShortage and the shortage marks.
  shortageList->hide();

  recountButton = new QPushButton(QStringLiteral("重新統計"), host);
  expensesButton = new QPushButton(QStringLiteral("雜支費用"), host);
  orderProductsButton = new QPushButton(QStringLiteral("訂單商品"), host);
  for (QPushButton* b : {recountButton, expensesButton, orderProductsButton}) b->resize(90, 28);
  const std::pair<QWidget*, const char*> named[] = {{advancedSearchButton, "advancedSearchButton"},
                                                    {orderProductsButton, "orderProductsButton"},
                                                    {recountButton, "recountButton"},
                                                    {expensesButton, "expensesButton"},
                                                    {editCategoriesButton, "editCategoriesButton"},
                                                    {customerSearchButton, "customerSearchButton"},
                                                    {customerSearchEdit, "customerSearchEdit"}};
  for (const auto& [w, name] : named) w->setObjectName(QString::fromLatin1(name));
  for (QWidget* w :
       std::initializer_list<QWidget*>{advancedSearchButton, orderProductsButton, recountButton, expensesButton,
                                       editCategoriesButton, customerSearchButton, unshippedOption, shippedOption})
    w->setFont(buttonFont);

  totalsBar = statusBar();
  totalsBar->setFont(buttonFont);
  totalsBar->setSizeGripEnabled(true);
  // Panel 7 gets stretch 1 and fills the rest of the bar; panels 1 to 6 keep their natural width.
  for (int i = 1; i <= 7; ++i) {
    panels_[i] = new QLabel(totalsBar);
    panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
    panels_[i]->setFont(orderList->font());
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    totalsBar->addWidget(panels_[i], i == 7 ? 1 : 0);
  }

  // Set after every child exists, since Form_Resize moves all of them.
  host->onResize = [this] { Form_Resize(); };

  // Filters and list events.
  connect(categoryCombo, &QComboBox::activated, this, [this](int) { onCategoryChosen(); });
  connect(periodCombo, &QComboBox::activated, this, [this](int) { onPeriodChosen(); });
  connect(unshippedOption, &QRadioButton::clicked, this, [this] { onUnshippedChosen(); });
  connect(shippedOption, &QRadioButton::clicked, this, [this] { onShippedChosen(); });
  connect(recountButton, &QPushButton::clicked, this, [this] { onRecount(); });
  connect(expensesButton, &QPushButton::clicked, this, [this] { onExpenses(); });
  connect(editCategoriesButton, &QPushButton::clicked, this, [this] { onEditCategories(); });
  connect(customerSearchButton, &QPushButton::clicked, this, [this] { onCustomerSearch(); });
  connect(advancedSearchButton, &QPushButton::clicked, this, [this] { onAdvancedSearch(); });
  connect(orderProductsButton, &QPushButton::clicked, this, [this] { onOrderProducts(); });
  connect(customerSearchEdit, &QLineEdit::returnPressed, this, [this] { onCustomerSearch(); });
  connect(orderList, &ListView::headerClicked, this, [this](int c) { onOrderListHeaderClicked(c); });
  connect(orderList, &ListView::keyPressed, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) onDeleteOrders();
  });
  // Double click and Enter.
  connect(orderList, &ListView::rowActivated, this, [this](int) { onEditOrder(); });
  // The popup opens at the point the list reports.
  connect(orderList, &ListView::contextMenuAt, this, [this](const QPoint& at) { orderListPopup->popup(at); });
}

// ---- layout --------------------------------------------------------------

void OrderForm::Form_Resize() {
  // Minimising hides the window behind a notification icon when the SystemTray setting is on and
  // the desktop has a tray. TrayIconId is 0 only while no icon is shown, so a second minimise adds
  // none.
  if (isMinimized()) {
    // Behind the notification icon, only where the desktop has a tray.
    if (db_.SystemTray && TrayIconId == 0 && QSystemTrayIcon::isSystemTrayAvailable()) {
      TrayIconId = AddTrayIcon(QStringLiteral("青鳥帳房通"));
      hide();
    }
    return;
  }
  // A resize or state change can arrive before buildBody has set body_.
  if (!body_) return;
  const int W = body_->width();
  const int H = body_->height();
  const int m = kMargin;
  // The strip is 3 pixels narrower than the body, and its two-pixel rule sits on the strip's last
  // two rows.
  filterStrip->setGeometry(0, 0, qMax(0, W - 3), kStripHeight);
  stripRule->setGeometry(0, kStripHeight - 2, qMax(0, W - 6), 2);
  const int listTop = kStripHeight;
  // The list fills the space between the strip and the bottom button row with a margin above and
  // below the buttons, never below zero height.
  orderList->setGeometry(0, listTop, W, qMax(0, H - (listTop + orderProductsButton->height() + 2 * m)));
  orderProductsButton->move(W - (orderProductsButton->width() + m), H - (orderProductsButton->height() + m));
  recountButton->move(m, orderProductsButton->y());
  expensesButton->move(orderProductsButton->x() - expensesButton->width() - m, orderProductsButton->y());
  // The right-hand filter row is laid out from right to left. For a 900-pixel body the x positions
  // are 812 for the category button, then 654, 574, 497, 409 and 352 for the year box.
  editCategoriesButton->move(W - (editCategoriesButton->width() + m), m - 1);
  categoryCombo->move(editCategoriesButton->x() - (categoryCombo->width() + m), m);
  shippedOption->move(categoryCombo->x() - (shippedOption->width() + m), m);
  unshippedOption->move(shippedOption->x() - (unshippedOption->width() + 5), m);
  periodCombo->move(unshippedOption->x() - (periodCombo->width() + m), m);
  yearEdit->move(periodCombo->x() - (yearEdit->width() + 5), m);
  // These belong to the host, and raising them keeps them painted over the filter strip.
  for (QWidget* w :
       std::initializer_list<QWidget*>{unshippedOption, shippedOption, categoryCombo, editCategoriesButton})
    w->raise();
  // Recorded on every resize that is not a minimise, so onTrayOpen brings back a maximised window
  // as maximised.
  TrayRestoreState = isMaximized() ? 2 : 0;
}

void OrderForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // State changes also go through Form_Resize, which is where minimising sends the window to the
  // tray.
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

// ---- notification area ---------------------------------------------------

int OrderForm::AddTrayIcon(const QString& tip) {
  // The icon is created once and then only shown again. Without a window icon a standard computer
  // icon is used.
  if (!tray_) {
    tray_ = new QSystemTrayIcon(this);
    tray_->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon());
    tray_->setContextMenu(trayMenu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) onTrayOpen();
    });
  }
  tray_->setToolTip(tip);
  tray_->show();
  // Each add gives a new id; RemoveTrayIcon hides the icon only for the latest id.
  return ++nextTrayId_;
}

void OrderForm::RemoveTrayIcon(int id) {
  if (tray_ && id == nextTrayId_) tray_->hide();
}

void OrderForm::onTrayOpen() {
  // The icon is taken away before the window returns, and TrayIconId goes back to 0 so the next
  // minimise adds it again.
  if (TrayIconId != 0) {
    RemoveTrayIcon(TrayIconId);
    TrayIconId = 0;
  }
  setWindowState(TrayRestoreState == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
  show();
  activateWindow();
  raise();
}

// ---- start-up --------------------------------------------------------------

QString OrderForm::titleBase() const {
  return QStringLiteral("Kestrin 青鳥帳房通 v") + QString::fromLatin1(kVersion);
}

void OrderForm::setTitle() {
  // The title names the open database and its folder.
  setWindowTitle(titleBase() + QStringLiteral(" - [") + db_.DataBaseName + QStringLiteral("：") + db_.DataBasePath +
                 QStringLiteral("]"));
}

void OrderForm::Form_Load() {
  // 1-2. The program folder and its known leftovers.
  db_.AppPath = AppPaths::appPath();
  removeScratchFiles(db_.AppPath);
  // Leftover files by these names in the program folder are deleted at each start.
  for (const char* n : {"Kestrin.exe.manifest", "Renovix.exe.manifest", "Renovix.ini"})
    removeIfPresent(db_.AppPath, QString::fromLatin1(n));

  // 3. Drop-down lists.
  WindowTweaks::setDropDownHeight(categoryCombo, 300);
  WindowTweaks::setDropDownHeight(periodCombo, 300);

  // 4-5. Column widths and sort.
  WindowTweaks::restoreColumnWidths(orderList, kSection, kDisplayColumns);
  // Without stored values the list's current sort stands; a stored column outside the twelve shown
  // is ignored.
  const int sortKey =
      static_cast<int>(SettingsStore::getNumber(kSection, QStringLiteral("SortKey"), qMax(0, orderList->sortColumn())));
  const int sortOrder = static_cast<int>(SettingsStore::getNumber(
      kSection, QStringLiteral("SortOrder"), orderList->sortOrder() == Qt::DescendingOrder ? 1 : 0));
  if (sortKey >= 0 && sortKey < kDisplayColumns)
    orderList->sortRows(sortKey, sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);

  // 6-7. Size and state; a stored minimised state is not restored.
  WindowTweaks::restoreSize(this, kSection);
  WindowTweaks::restoreState(this, kSection, 2);

  // 8. View switches.
  showNamesAction->setChecked(SettingsStore::getBool(kSection, QStringLiteral("Username"), false));
  showMoneyAction->setChecked(SettingsStore::getBool(kSection, QStringLiteral("Money"), true));
  countExpensesAction->setChecked(SettingsStore::getBool(kSetting, QStringLiteral("Expend"), false));

  // 9. For the update tool.
  SettingsStore::set(kUpdate, QStringLiteral("Ver"), QString::fromLatin1(kVersion));
  SettingsStore::set(kUpdate, QStringLiteral("State"), QStringLiteral("1"));

  // 10-11. Switches.
  db_.SetView = static_cast<int>(SettingsStore::getNumber(kSetting, QStringLiteral("SetView"), 1));
  db_.SystemTray = SettingsStore::getBool(kSetting, QStringLiteral("SystemTray"), false);
  db_.CheckLacks = SettingsStore::getBool(kSetting, QStringLiteral("CheckLacks"), false);
  db_.HideCost = SettingsStore::getBool(kSetting, QStringLiteral("HideCost"), false);
  db_.Rate = SettingsStore::getBool(kSetting, QStringLiteral("Rate"), false);
  CheckViewMoney();

  // 12-13. Folders and the open database.
  db_.BackupPath = SettingsStore::get(kSetting, QStringLiteral("BackupPath"), QString());
  db_.DataBaseName = SettingsStore::get(kSetting, QStringLiteral("DataBaseName"), QString::fromUtf8(DatabaseList::kDefaultName));
  db_.DataBasePath = AppPaths::withSlash(SettingsStore::get(kSetting, QStringLiteral("DataBasePath"), db_.AppPath));
  db_.TempPath = SettingsStore::get(kSetting, QStringLiteral("TempPath"), QStringLiteral("123"));
  // "123" is the default when no TempPath is stored, so equality means none was set or that same
  // text was stored. The data folder then becomes the temporary folder, unless it exists and
  // AppPaths refuses it.
  if (db_.TempPath == QStringLiteral("123") &&
      !(AppPaths::folderExists(db_.DataBasePath) && AppPaths::isRefusedFolder(db_.DataBasePath)))
    db_.TempPath = db_.DataBasePath;

  // 14. List font size, written back as in force.
  const double size = SettingsStore::getNumber(kSetting, QStringLiteral("FontSize"), orderList->font().pointSizeF());
  // A stored size from 9 to 24 points is applied to the list and the panels; anything else keeps
  // the designed size.
  if (size >= 9 && size <= 24) {
    QFont f = orderList->font();
    f.setPointSizeF(size);
    orderList->setFont(f);
    for (int i = 1; i <= 7; ++i) panels_[i]->setFont(f);
  }
  SettingsStore::setNumber(kSetting, QStringLiteral("FontSize"), orderList->font().pointSizeF());
  // Kept as a whole number: 11.25 points becomes 11.
  db_.FontSize = static_cast<int>(orderList->font().pointSizeF());

  // 15-16. The database's Backup folder; its scratch files. The folder itself
  // is never created here: a missing database stays missing.
  if (AppPaths::folderExists(db_.DataBasePath)) {
    if (!AppPaths::folderExists(db_.DataBasePath + QStringLiteral("Backup")))
      QDir().mkdir(db_.DataBasePath + QStringLiteral("Backup"));
    removeScratchFiles(db_.DataBasePath);
  }

  // 17-20. Title, flag, year and period.
  setWindowTitle(titleBase());
  db_.setDirty(false);
  yearEdit->setText(QString::number(QDate::currentDate().year()));
  // se is raised while the period is set, so the handlers do not rebuild the list before a
  // database is loaded. For SetView 3 in March the index is 4, "03月"; other values keep the first
  // entry.
  se = true;
  if (db_.SetView == 1) periodCombo->setCurrentIndex(0);
  else if (db_.SetView == 2) periodCombo->setCurrentIndex(1);
  else if (db_.SetView == 3) periodCombo->setCurrentIndex(QDate::currentDate().month() + 1);
  se = false;

  // 21-22. The database list; the window shows, still empty.
  DatabaseList::DataBaseInit(db_, prompt_);
  // The window shows before the database loads, so questions and progress have it behind them.
  show();

  // 23-26. The stored database, when it can be opened.
  bool failed = false;
  bool listed = false;
  // The stored folder counts as listed when any list entry that holds the separator names exactly
  // this folder.
  for (const QString& e : db_.DataBaseList) {
    if (e.contains(DatabaseList::kSeparator) && DatabaseList::folderOf(e) == db_.DataBasePath) {
      listed = true;
      break;
    }
  }
  const QString which = QStringLiteral("[") + db_.DataBaseName + QStringLiteral("：") + db_.DataBasePath +
                        QStringLiteral("]\r\n\r\n");
  // An unlisted folder is opened only when the user answers Yes; otherwise it is dropped and the
  // manager opens.
  if (!listed &&
      prompt_.message(which + QStringLiteral("目前開啟的這個資料庫不存在資料庫清單中，確定要開啟嗎?"),
                      Prompt::Icon::Exclamation, Prompt::Buttons::YesNo) != Prompt::Answer::Yes) {
    db_.DataBasePath.clear();
    failed = true;
  }
  if (!failed && !AppPaths::folderExists(db_.DataBasePath)) {
    prompt_.message(which + QStringLiteral("目前開啟的資料庫路徑不存在，請重新選擇資料庫!"), Prompt::Icon::Exclamation);
    db_.DataBasePath.clear();
    failed = true;
  }
  if (!failed) {
    // A database with no password file needs no password.
    if (!PasswordFile::exists(db_.DataBasePath)) {
      showPasswordFile(false);
      PassChk = true;
    } else {
      PassInput pass(db_, prompt_, *this, this);
      // The password dialog runs only when its Form_Load succeeds, and PassChk alone decides
      // afterwards.
      if (pass.Form_Load() && runPassInput) runPassInput(pass);
      if (!PassChk) {
        prompt_.message(QStringLiteral("密碼不正確，請重新輸入!"), Prompt::Icon::Exclamation);
        failed = true;
      }
    }
  }

  // 27. Open it, or let the user choose (PassChk is false on every failure).
  if (failed) {
    // PassChk is cleared so onOpenDatabase treats the current database as not usable and offers
    // only to choose or to end.
    PassChk = false;
    onOpenDatabase();
  } else if (!DataBaseLoad()) {
    onOpenDatabase();
  }
}

// ---- loading and saving ---------------------------------------------------

void OrderForm::refillCategoryCombo() {
  {
    // Signals are blocked while the entries are rebuilt; onCategoryChosen is then called once
    // directly, which rebuilds the list for "全部".
    const QSignalBlocker quiet(categoryCombo);
    categoryCombo->clear();
    categoryCombo->addItem(QStringLiteral("全部"));
    categoryCombo->addItems(db_.settings.CustomerCategories);
    categoryCombo->addItem(QStringLiteral("未分類"));
    categoryCombo->addItem(kEditCategories);
    categoryCombo->setCurrentIndex(0);
  }
  onCategoryChosen();
}

bool OrderForm::DataBaseLoad() {
  // A DataStore is made for each load or save, working on the shared database, prompt and load
  // window.
  DataStore store(db_, prompt_, loadForm_);
  const bool loaded = store.loadDatabase();
  if (!loaded) {
    // Nothing of the folder was read: it is not the open database, so that
    // no save, daily archive or restore writes into it or packs what it
    // holds, and the manager offers only to choose or to end.
    db_.DataBasePath.clear();
    PassChk = false;
  }
  // Runs on failure too, so the filter and the list no longer show the previous database.
  refillCategoryCombo();
  db_.setDirty(false);
  db_.ExpendDirty = false;
  if (loaded) setTitle();
  else setWindowTitle(titleBase());
  Q_EMIT databaseLoaded();
  // Once the filled list was shown: the list is painted a few milliseconds
  // after it was filled, and the user should not wait for this.
  QTimer::singleShot(kReturnMemoryDelayMs, this, [] { DataStore::returnFreedMemory(); });
  return loaded;
}

bool OrderForm::DataBaseSave() {
  DataStore store(db_, prompt_, loadForm_);
  return store.DataBaseSave();
}

void OrderForm::onSaveDatabase() {
  try {
    // The dirty flag is cleared only after a successful save; an exception leaves it set and is
    // reported.
    if (DataBaseSave()) db_.setDirty(false);
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void OrderForm::onOpenDatabase() {
  try {
    // The current database counts only when its folder exists and the password check passed. Only
    // then is saving offered and the daily archive written.
    const bool usable = AppPaths::folderExists(db_.DataBasePath) && PassChk;
    if (usable) {
      if (db_.dirty()) {
        const Prompt::Answer a = prompt_.message(
            QStringLiteral("[") + db_.DataBaseName + QStringLiteral("：") + db_.DataBasePath +
                QStringLiteral("]\r\n\r\n這個資料庫中的資料已經改變，要儲存資料嗎？"),
            Prompt::Icon::Exclamation, Prompt::Buttons::YesNoCancel);
        // Cancel or a failed save stops the switch, and the current database stays open.
        if (a == Prompt::Answer::Cancel) return;
        if (a == Prompt::Answer::Yes) {
          if (!DataBaseSave()) return;
          db_.setDirty(false);
        }
      }
      if (AutoBackup) AutoBackup();
    }
    OpenForm manager(db_, prompt_, *this, this);
    // With no usable database, leaving the manager ends the program, so its leave button says so.
    if (!usable) manager.leaveButton->setText(QStringLiteral("結束"));
    manager.endProgram = endProgram;
    manager.runPassInput = runPassInput;
    manager.Form_Load();
    if (runOpenForm) runOpenForm(manager);
    // The manager ended the program: nothing more runs here.
    if (manager.ended()) {
      programEnded_ = true;
      return;
    }
    if (!manager.ChosenDataBasePath.isEmpty()) {
      db_.DataBasePath = manager.ChosenDataBasePath;
      if (!AppPaths::folderExists(db_.DataBasePath + QStringLiteral("Backup")))
        QDir().mkdir(db_.DataBasePath + QStringLiteral("Backup"));
      // A database that fails to load opens the manager again, until one loads or the user leaves.
      if (!DataBaseLoad()) onOpenDatabase();
    } else {
      // No new choice: the title shows the current database again.
      setTitle();
    }
  } catch (const std::exception& e) {
    // The exception's text is shown before the general error prompt.
    prompt_.message(QString::fromLocal8Bit(e.what()));
    prompt_.error();
  }
}

// ---- exit ------------------------------------------------------------------

void OrderForm::onExit() { close(); }

bool OrderForm::Form_Unload() {
  if (db_.dirty()) {
    const Prompt::Answer a = prompt_.message(QStringLiteral("結束前要儲存資料嗎？"), Prompt::Icon::Exclamation,
                                             Prompt::Buttons::YesNoCancel);
    // Cancel or a failed save keeps the program open; closeEvent ignores the close.
    if (a == Prompt::Answer::Cancel) return false;
    if (a == Prompt::Answer::Yes) {
      if (!DataBaseSave()) return false;
      db_.setDirty(false);
    }
  }
  // Runs in this order: exit hook, daily archive, then the database and window settings, synced
  // last.
  if (exitStarted) exitStarted();
  if (AutoBackup) AutoBackup();
  SettingsStore::set(kSetting, QStringLiteral("DataBaseName"), db_.DataBaseName);
  SettingsStore::set(kSetting, QStringLiteral("DataBasePath"), db_.DataBasePath);
  WindowTweaks::saveColumnWidths(orderList, kSection, kDisplayColumns);
  SettingsStore::setNumber(kSection, QStringLiteral("SortKey"), qMax(0, orderList->sortColumn()));
  SettingsStore::setNumber(kSection, QStringLiteral("SortOrder"),
                           orderList->sortOrder() == Qt::DescendingOrder ? 1 : 0);
  // Maximised or minimised (also behind the notification icon): the designed size.
  WindowTweaks::saveSize(this, kSection, QSize(kDesignedWidth, kDesignedHeight));
  WindowTweaks::saveState(this, kSection);
  // Pairs with the "1" written at start: "0" is written on a completed close.
  SettingsStore::set(kUpdate, QStringLiteral("State"), QStringLiteral("0"));
  SettingsStore::sync();
  return true;
}

void OrderForm::closeEvent(QCloseEvent* event) {
  // After one completed Form_Unload a later close is accepted without asking or saving again.
  if (closing_) {
    event->accept();
    return;
  }
  if (!Form_Unload()) {
    event->ignore();
    return;
  }
  closing_ = true;
  if (TrayIconId != 0) {
    RemoveTrayIcon(TrayIconId);
    TrayIconId = 0;
  }
  event->accept();
  // The tray icon is removed before the event loop is asked to end.
  if (quitProgram) quitProgram();
}

// ---- order list and filters -------------------------------------------------

OrderList::OrderFilter OrderForm::currentFilter() const {
  // The filter passes the combos' texts and the year box as typed, not their indexes.
  return OrderList::OrderFilter{categoryCombo->currentText(), periodCombo->currentText(), yearEdit->text(),
                                unshippedOption->isChecked(), shippedOption->isChecked()};
}

OrderList::OrderListView OrderForm::currentView() const {
  return OrderList::OrderListView{showNamesAction->isChecked(), countExpensesAction->isChecked()};
}

// Table indexes come from the hidden index column, in display order, for every row or just the
// selected ones.
std::vector<int> OrderForm::listedIndexes(bool selectedOnly) const {
  std::vector<int> out;
  if (selectedOnly) {
    for (int r : orderList->selectedRows()) out.push_back(orderList->tableIndex(r));
  } else {
    out.reserve(static_cast<size_t>(orderList->rowCount()));
    for (int r = 0; r < orderList->rowCount(); ++r) out.push_back(orderList->tableIndex(r));
  }
  return out;
}

void OrderForm::showOrderList(const OrderList::OrderListResult& result) {
  // The sort is read before the rows are replaced and applied again after, so the new rows keep
  // the user's order.
  const int sortColumn = orderList->sortColumn();
  const Qt::SortOrder sortOrder = orderList->sortOrder();
  orderList->setRowSource(result.source());  // texts and colours are read when painted
  // Result panel p goes to status panel p + 1; at most seven are used.
  for (int p = 0; p < 7 && p < result.panels.size(); ++p) panels_[p + 1]->setText(result.panels[p]);
  if (sortColumn >= 0) orderList->sortRows(sortColumn, sortOrder);
}

void OrderForm::showOrderListWithShortage(const OrderList::OrderListResult& result) {
  showOrderList(result);
  shortageList->setRows(result.shortage.rows);
  // The new shortage rows invalidate lineShortage's index, which is rebuilt on its next call.
  shortageIndexed_ = false;
  if (result.shortage.failed) prompt_.message(ShortageFailedText, Prompt::Icon::Exclamation);
}

bool OrderForm::unshippedOptionSelected() const { return unshippedOption->isChecked(); }

void OrderForm::setShippingOptionsQuietly(bool unshipped, bool shipped) {
  // The previous se is restored afterwards, so a quiet call made while se is already raised leaves
  // it raised.
  const bool was = se;
  se = true;
  setShippingOptions(unshipped, shipped);
  se = was;
}

int OrderForm::categoryFilterIndex() const { return categoryCombo->currentIndex(); }

void OrderForm::setCategoryFilterQuietly(int index) {
  const bool was = se;
  se = true;
  categoryCombo->setCurrentIndex(index);
  se = was;
}

void OrderForm::clearShortageList() {
  shortageList->clear();
  shortageIndexed_ = false;
}

void OrderForm::bringToFront() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void OrderForm::OrderShow() { showOrderListWithShortage(OrderList::OrderShow(db_, currentFilter(), currentView())); }

void OrderForm::applyShortage(const ShortageResult& r) {
  shortageList->setRows(r.rows);
  shortageIndexed_ = false;
  // Only the ship-date column is rewritten; the other cells and the sort stay.
  orderList->setColumnTexts(ShortageOrderListCol::ShipDate, r.shipDates);
  if (r.failed) prompt_.message(ShortageFailedText, Prompt::Icon::Exclamation);
}

void OrderForm::CheckStockShortage() {
  // The shortage check reads the shown list through the callback, by list row and column.
  applyShortage(::CheckStockShortage(db_, orderList->rowCount(),
                                     [this](int row, int column) { return orderList->text(row, column); }));
}

void OrderForm::onCustomerSearch() {
  const auto s = OrderList::CustomerSearch(db_, currentFilter(), currentView(), customerSearchEdit->text());
  // A refused search shows a warning and leaves both the list and the search box as they were.
  if (s.refused) {
    prompt_.warn(OrderList::CustomerSearchEmptyText);
    return;
  }
  // The box shows the search text the search returns.
  customerSearchEdit->setText(s.searchText);
  showOrderListWithShortage(s.list);
}

void OrderForm::onRecount() {
  // The panels are recounted over the rows now listed; no result means the count failed.
  const auto panels = OrderList::Recount(db_, currentFilter(), currentView(), listedIndexes(false));
  if (!panels) {
    prompt_.message(OrderList::RecountFailedText, Prompt::Icon::Exclamation);
    return;
  }
  for (int p = 0; p < 7 && p < panels->size(); ++p) panels_[p + 1]->setText((*panels)[p]);
}

void OrderForm::onSelectedTotals() {
  // With an empty list there is nothing to total.
  if (orderList->rowCount() == 0) return;
  const auto panels = OrderList::SelectionTotals(db_, listedIndexes(true));
  if (!panels) {
    prompt_.error();
    return;
  }
  for (int p = 0; p < 7 && p < panels->size(); ++p) panels_[p + 1]->setText((*panels)[p]);
}

namespace {
// For each selected row: its table index and its shown payment date and shipping method.
std::vector<SelectedOrder> selectedOrders(const ListView* list) {
  std::vector<SelectedOrder> out;
  for (int r : list->selectedRows())
    out.push_back({list->tableIndex(r), list->text(r, OrderListCol::PaymentDate), list->text(r, OrderListCol::ShippingMethod)});
  return out;
}
}  // namespace

void OrderForm::onMarkSelectedPaid() {
  // The list is rebuilt only when the tool reports that it changed orders.
  if (SelectionTools::markPaid(db_, prompt_, orderList->rowCount(), selectedOrders(orderList))) OrderShow();
}

void OrderForm::onMarkSelectedShipped() {
  if (SelectionTools::markShipped(db_, prompt_, orderList->rowCount(), selectedOrders(orderList))) OrderShow();
}

void OrderForm::onEmailSelected() {
  const QUrl url = SelectionTools::emailSelected(db_, prompt_, listedIndexes(true));
  // The address is encoded to plain ASCII before it is opened.
  if (!url.isEmpty()) Shell::openUrl(QString::fromLatin1(url.toEncoded()), prompt_);
}

void OrderForm::CheckViewMoney() {
  const auto v = OrderList::CheckViewMoney(showMoneyAction->isChecked(), db_.HideCost);
  recountButton->setVisible(v.recount);
  // Panels 1 to 6 follow the money switch and the HideCost setting; panel 7 is not touched.
  for (int i = 1; i <= 6; ++i) panels_[i]->setVisible(v.panel[static_cast<size_t>(i - 1)]);
}

void OrderForm::onEditCategories() {
  try {
    CateForm::edit(db_, prompt_, CategoryEdit::Kind::Customer, this);
    // Refilled after the editor even when nothing changed, which also rebuilds the list for "全部".
    refillCategoryCombo();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

// ---- order commands ----------------------------------------------------------

void OrderForm::onNewOrder() {
  OrderInput dlg(db_, prompt_, *this, this);
  // A new order is prepared with today's date; when that fails the editor is not opened.
  const auto n = OrderCommands::prepareNewOrder(db_, QDate::currentDate());
  if (!n) {
    prompt_.error();
    return;
  }
  dlg.setupNewOrder(*n);
  runEditor(dlg);
  // The list is rebuilt after the editor whatever was done in it.
  OrderShow();
}

void OrderForm::runEditor(OrderInput& editor) {
  // While set, other windows' refreshes only raise the deferred flags.
  editorOpen_ = true;
  runOrderInput(editor);
  editorOpen_ = false;
  const bool refill = filterRefillDeferred_;
  const bool rebuild = listRebuildDeferred_;
  // Both flags are cleared before acting. A refill wins because it rebuilds the list too, so the
  // list is rebuilt at most once.
  filterRefillDeferred_ = listRebuildDeferred_ = false;
  if (refill)
    refillCategoryCombo();  // selecting "全部" rebuilds the list as well
  else if (rebuild)
    OrderShow();
}

void OrderForm::OrderShowWhenFree() {
  // Called by other windows: during an editor run the rebuild waits for runEditor.
  if (editorOpen_)
    listRebuildDeferred_ = true;
  else
    OrderShow();
}

void OrderForm::onDeleteOrders() {
  if (OrderCommands::deleteSelectedOrders(db_, prompt_, orderList->rowCount(), listedIndexes(true))) OrderShow();
}

int OrderForm::orderListIndex(int listRow) const {
  // A row outside the list gives 0, never a table index.
  return listRow >= 0 && listRow < orderList->rowCount() ? orderList->tableIndex(listRow) : 0;
}

int OrderForm::orderListRowCount() const { return orderList->rowCount(); }

void OrderForm::rewriteOrderListRow(int listRow, const OrderListRow& row) {
  if (listRow < 0 || listRow >= orderList->rowCount()) return;
  // Only the shown columns are rewritten; the hidden index column keeps the row's table index.
  for (int c = 0; c < row.cells.size() && c < OrderListCol::OrderIndex; ++c)
    orderList->setText(listRow, c, row.cells[c]);
  // The row colour is reset, the receivable cell takes its fixed colour, and the payment and ship
  // dates turn dark red while the order is unpaid or unshipped.
  orderList->setRowColor(listRow, QColor());
  orderList->setCellColor(listRow, OrderListCol::Receivable, OrderList::ReceivableColor);
  orderList->setCellColor(listRow, OrderListCol::PaymentDate, row.unpaid ? OrderList::DarkRedColor : QColor());
  orderList->setCellColor(listRow, OrderListCol::ShipDate, row.unshipped ? OrderList::DarkRedColor : QColor());
}

void OrderForm::selectOrderListRow(int listRow) {
  if (listRow >= 0 && listRow < orderList->rowCount()) orderList->setCurrentRow(listRow);
}

void OrderForm::showNewOrder(const QString& category) {
  // Under "全部" the filter stays. Otherwise it switches to the new order's category, or to "未分類"
  // when the list does not hold it, with se raised so the list is rebuilt only once below.
  if (categoryCombo->currentText() != OrderList::AllText) {
    se = true;
    const int i = categoryCombo->findText(category);
    categoryCombo->setCurrentIndex(i >= 0 ? i : categoryCombo->findText(QStringLiteral("未分類")));
    se = false;
  }
  OrderShow();
}

bool OrderForm::listsUnshippedOrders() const { return unshippedOption->isChecked(); }

bool OrderForm::viewUsername() const { return showNamesAction->isChecked(); }

QString OrderForm::lineShortage(const QString& orderNo, int k) const {
  // shortageList holds every line of the unshipped orders, grouped by order number.
  if (!shortageIndexed_) {
    shortageStart_.clear();
    for (int r = shortageList->rowCount() - 1; r >= 0; --r)
      shortageStart_.insert(shortageList->text(r, ShortageCol::OrderNo), r);
    shortageIndexed_ = true;
  }
  const auto it = shortageStart_.constFind(orderNo);
  if (it == shortageStart_.constEnd()) return {};
  const int r = *it + k;
  // Line k is the k-th row from the order's first row. A negative k or a row past the order's
  // lines gives an empty text.
  if (k < 0 || r >= shortageList->rowCount() || shortageList->text(r, ShortageCol::OrderNo) != orderNo) return {};
  return shortageList->text(r, ShortageCol::ShortageQty);
}

void OrderForm::onEditOrder() {
  if (orderList->rowCount() == 0) return;
  // The editor opens on the current row, not on the whole selection.
  const int row = orderList->currentRow();
  if (row < 0) return;
  OrderInput dlg(db_, prompt_, *this, this);
  if (!dlg.setupEditOrder(row)) {
    prompt_.error();
    return;
  }
  // The row is deselected before the editor runs.
  orderList->setSelected(row, false);
  runEditor(dlg);
}

// ---- commands that open other windows ------------------------------------

GuestForm* OrderForm::guestWindow() const { return guestForm_; }
ManufForm* OrderForm::manufWindow() const { return manufForm_; }
ExpendForm* OrderForm::expendWindow() const { return expendForm_; }

void OrderForm::closeRowWindows() {
  // Closing runs their own closing steps (settings), as a user's close would.
  if (guestForm_) guestForm_->close();
  if (manufForm_) manufForm_->close();
  if (expendForm_) expendForm_->close();
  PurchaseWindows::closeSheets();
}

void OrderForm::onCustomers() {
  try {
    // The customer window is created once and kept; its category edits refill the filter at once
    // or after the editor.
    if (!guestForm_) {
      guestForm_ = new GuestForm(db_, prompt_, this);
      guestForm_->setOrderListHost(this);
      guestForm_->onCategoriesEdited = [this] {
        if (editorOpen_)
          filterRefillDeferred_ = true;
        else
          refillCategoryCombo();
      };
    }
    if (guestForm_->openAsManager()) OrderShow();  // a failure was told and ends the command
  } catch (const std::exception&) {
    prompt_.message(QStringLiteral("載入客戶分類發生錯誤!"), Prompt::Icon::Exclamation);
  }
}

void OrderForm::onProducts() {
  if (!manufForm_) {
    // Created on demand and deleted when closed, so the next call creates a fresh window.
    manufForm_ = new ManufForm(db_, prompt_, this);
    manufForm_->setAttribute(Qt::WA_DeleteOnClose);
    manufForm_->setManagementUse();
    manufForm_->setOrderListHost(this);  // "列出訂單" fills this window's list
    manufForm_->setSalesRanking([this] { ManufTop::showBeside(db_, prompt_, manufForm_); });
    // Stock may have changed while it was open: the shortage marks follow.
    // The listed orders stay (they may be the product window's "列出訂單").
    manufForm_->onManagementClosed = [this] {
      // Only an unshipped listing shows shortage marks.
      if (!unshippedOption->isChecked()) return;
      if (editorOpen_)
        listRebuildDeferred_ = true;
      else
        CheckStockShortage();
    };
    // A product category edit refills the product window's own filter.
    manufForm_->setCategoryEditor([this] {
      CateForm::edit(db_, prompt_, CategoryEdit::Kind::Product, manufForm_);
      manufForm_->refillCategoryFilter();
    });
  }
  manufForm_->show();
  manufForm_->raise();
  manufForm_->activateWindow();
}

void OrderForm::onImportFormats() {
  ImportForm dlg(db_, prompt_, this);
  dlg.exec();
}

void OrderForm::onBackupFolder() {
  SetAtuoBackupForm dlg(db_, prompt_, this);
  // Selects this dialog's backup-folder use; onTempFolder sets the temporary-folder use instead.
  dlg.SelState = 1;
  dlg.Form_Load();
  dlg.exec();
}

void OrderForm::onExpenses() {
  try {
    if (!expendForm_) {
      expendForm_ = new ExpendForm(db_, prompt_, this);
      expendForm_->setAttribute(Qt::WA_DeleteOnClose);
      // The expenses counted into cost follow at once.
      expendForm_->onExpensesChanged = [this] {
        // A recount only matters while expenses are counted into cost.
        if (countExpensesAction->isChecked()) onRecount();
      };
    }
    expendForm_->openFromMain(yearEdit->text(), periodCombo->currentIndex());
    if (expendForm_->isMinimized()) expendForm_->showNormal();
    expendForm_->show();
    expendForm_->raise();
    expendForm_->activateWindow();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void OrderForm::onGeneralSettings() {
  SetForm::Hooks hooks;
  hooks.listFontSize = [this] { return orderList->font().pointSizeF(); };
  // Applies a whole point size to the list and the panels and records it in db_.FontSize.
  hooks.applyListFontSize = [this](int size) {
    QFont f = orderList->font();
    f.setPointSize(size);
    orderList->setFont(f);
    for (int i = 1; i <= 7; ++i) panels_[i]->setFont(f);
    db_.FontSize = size;
  };
  hooks.CheckViewMoney = [this] { CheckViewMoney(); };
  SetForm dlg(db_, prompt_, hooks, this);
  dlg.exec();
}

void OrderForm::onTempFolder() {
  SetAtuoBackupForm dlg(db_, prompt_, this);
  dlg.setTempMode();
  dlg.Form_Load();
  dlg.exec();
}

BackupCommands OrderForm::backupCommands() {
  // Built afresh for each backup command, with hooks back into this window.
  BackupCommands::Hooks h;
  h.DataBaseSave = [this] { return DataBaseSave(); };
  h.DataBaseLoad = [this] {
    // A failed reload opens the manager, as at start.
    if (!DataBaseLoad()) onOpenDatabase();
  };
  h.openDatabaseManager = [this] { onOpenDatabase(); };
  h.setPassChk = [this](bool on) { PassChk = on; };
  // A database with a password can only clear it; one without can only set one.
  h.setPasswordMenu = [this](bool hasPassword) { setPassMenu(!hasPassword, hasPassword); };
  return BackupCommands(db_, prompt_, h);
}

void OrderForm::onBackup() { backupCommands().backUp(); }
void OrderForm::onRestore() { backupCommands().restore(); }
void OrderForm::onRestoreDailyBackup() { backupCommands().restoreDailyBackup(); }

void OrderForm::onClearShippedOrders() {
  DelForm dlg(db_, prompt_, this);
  dlg.exec();
  // The list is rebuilt after the dialog whatever it did.
  OrderShow();
}

void OrderForm::onManual() {
  // The manual ships beside the program (installed) or in the source tree.
  const QString page = AboutForm::manualPage();
  // When no manual page is found, nothing opens.
  if (!page.isEmpty()) Shell::showLocalFile(page, prompt_);
}

// The program's own pages are the manual shipped with it; no outside address.
void OrderForm::onWebsite() { onManual(); }
void OrderForm::onFanPage() { onManual(); }

void OrderForm::onAbout() {
  try {
    AboutForm dlg(QString::fromLatin1(kVersion), prompt_, this);
    dlg.exec();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void OrderForm::onAdvancedSearch() {
  try {
    // The search starts from the main window's shipping options.
    OrderSearch::open(db_, prompt_, *this, this, unshippedOption->isChecked(), shippedOption->isChecked());
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void OrderForm::onOrderProducts() {
  try {
    // The product list starts from the main window's filters, the category and period as indexes.
    StockForm::MainFilters main;
    main.category = categoryCombo->currentIndex();
    main.unshipped = unshippedOption->isChecked();
    main.shipped = shippedOption->isChecked();
    main.period = periodCombo->currentIndex();
    main.year = yearEdit->text();
    main.viewMoney = showMoneyAction->isChecked();
    StockForm::open(db_, prompt_, *this, this, main);
  } catch (const std::exception&) {
    prompt_.error();
  }
}

bool OrderForm::showPicture(const QString& path) {
  // The picture is placed over an open modal dialog when there is one, so it is not hidden behind
  // it. The return is always true.
  QWidget* over = QApplication::activeModalWidget();
  ImagesForm::showPicture(prompt_, over ? over : this, path);
  return true;
}

void OrderForm::onCategoryChosen() {
  // The editing entry opens the category editor, whose refill selects "全部" and rebuilds the list.
  if (categoryCombo->currentText() == kEditCategories) {
    onEditCategories();
    return;
  }
  if (!se) OrderShow();
}

void OrderForm::onPeriodChosen() {
  if (!se) OrderShow();
}

void OrderForm::onUnshippedChosen() {
  if (se) return;
  OrderShow();
  // Marking as shipped and the picking list apply to unshipped orders only, so they are enabled
  // here and disabled for shipped.
  for (QAction* a : {markSelectedShippedAction, pickingListAction, popupMarkShippedAction}) a->setEnabled(true);
}

void OrderForm::onShippedChosen() {
  if (se) return;
  OrderShow();
  for (QAction* a : {markSelectedShippedAction, pickingListAction, popupMarkShippedAction}) a->setEnabled(false);
}

void OrderForm::setShippingOptions(bool unshipped, bool shipped) {
  // An exclusive radio button cannot be cleared while it is the checked one.
  for (QRadioButton* b : {unshippedOption, shippedOption}) b->setAutoExclusive(false);
  // Both true checks only shipped; both false leaves neither option checked.
  unshippedOption->setChecked(unshipped && !shipped);
  shippedOption->setChecked(shipped);
  for (QRadioButton* b : {unshippedOption, shippedOption}) b->setAutoExclusive(true);
}

void OrderForm::onShowNames() {
  OrderShow();
  // The switch is stored after the list is rebuilt with or without names.
  SettingsStore::setBool(kSection, QStringLiteral("Username"), showNamesAction->isChecked());
}

void OrderForm::onShowMoney() {
  CheckViewMoney();
  SettingsStore::setBool(kSection, QStringLiteral("Money"), showMoneyAction->isChecked());
}

void OrderForm::onCountExpenses() {
  onRecount();
  SettingsStore::setBool(kSetting, QStringLiteral("Expend"), countExpensesAction->isChecked());
}

void OrderForm::onOrderListHeaderClicked(int column) {
  // Clicking the sorted column reverses the order; another column keeps the current direction.
  Qt::SortOrder order = orderList->sortOrder();
  if (orderList->sortColumn() == column)
    order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  orderList->sortRows(column, order);
}

void OrderForm::onSelectAll() {
  orderList->selectAll();  // every row, first to last, as one selection
}

void OrderForm::onToolButton(int index) {
  // Toolbar indices map to the same handlers as their menu entries.
  switch (index) {
    case 2:
      onOpenDatabase();
      break;
    case 3:
      onSaveDatabase();
      break;
    case 5:
      onNewOrder();
      break;
    case 6:
      onEditOrder();
      break;
    case 7:
      onDeleteOrders();
      break;
    case 9:
      onCustomers();
      break;
    case 10:
      onProducts();
      break;
    case 12:
      onGeneralSettings();
      break;
    case 14:
      onAbout();
      break;
    default:
      // The separators (1, 4, 8, 11, 13) and any other number do nothing.
      break;
  }
}

// ---- database password ------------------------------------------------------

bool OrderForm::passSetEnabled() const { return setPasswordAction->isEnabled(); }
bool OrderForm::passClearEnabled() const { return clearPasswordAction->isEnabled(); }

// Each password entry is enabled on its own; backupCommands sets them as opposites.
void OrderForm::setPassMenu(bool setEnabled, bool clearEnabled) {
  setPasswordAction->setEnabled(setEnabled);
  clearPasswordAction->setEnabled(clearEnabled);
}

// Password commands are handed to DatabasePassword together with this window.
bool OrderForm::PassInit() { return DatabasePassword::PassInit(db_, prompt_, *this); }
void OrderForm::onSetPassword() { DatabasePassword::setPassword(db_, prompt_, *this); }
void OrderForm::onClearPassword() { DatabasePassword::clearPassword(db_, prompt_, *this); }
