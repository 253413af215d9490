/*
 * Lists the order lines that hold products, filtered by product category, customer category, year,
 * period and shipping state, with StockList building the rows and their totals. open() makes the
 * form, fills both category combos and copies the main window's filters into the boxes, holding se
 * true so those steps skip StockShow. It then builds the list once through the period. Afterwards
 * each filter change rebuilds through StockShow unless se is true, and the last entry of either
 * category combo opens the category editor instead. Widgets are placed by hand on every resize of
 * the client area, and column widths and window size go to settings once when the form closes.
 */
#include "reports/StockForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

#include "admin/CateForm.h"
#include "admin/ImagesForm.h"
#include "models/OrderList.h"
#include "models/OrderListHost.h"
#include "models/ProductLookup.h"
#include "platform/ListView.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WindowTweaks.h"
#include "reports/StockSearch.h"
#include "store/Database.h"

namespace {

const QString kSection = QStringLiteral("StockForm");
const QString kAll = QStringLiteral("全部");
const QString kUncategorised = QStringLiteral("未分類");
const QString kEditProducts = QStringLiteral("編輯商品分類");
const QString kEditCustomers = QStringLiteral("編輯客戶分類");
constexpr int kWidth = 12000;  // outer size in twips, also stored when not in the normal state
constexpr int kHeight = 7920;
constexpr int kMinWidth = 11000;
constexpr int kMinHeight = 5000;
constexpr int kCostWidth = 65;  // pixels
constexpr int kMargin = 8;      // searchButton's distance from the top: the margin everywhere

// Window sizes are kept in twips, as in the settings; this converts them for Qt's pixel sizes.
int px(int twips) { return WindowTweaks::pixelsFromTwips(twips); }

}  // namespace

// Widgets are only created and sized here; Form_Resize places them, so none of them uses a layout
// except the client area and the status bar.
StockForm::StockForm(Database& db, Prompt& prompt, OrderListHost& host, QWidget* parent)
    : QDialog(parent), db_(db), prompt_(prompt), host_(host) {
  setWindowTitle(QStringLiteral("列出訂單中的商品"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  client_ = new QWidget(this);
  // Resize events of the client area, which excludes the status bar, drive Form_Resize.
  client_->installEventFilter(this);
  outer->addWidget(client_, 1);
  statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(true);
  statusLabel = new QLabel(statusBar);
  statusBar->addWidget(statusLabel, 1);
  outer->addWidget(statusBar);

  auto button = [this](const QString& caption, int width) {
    auto* b = new QPushButton(caption, client_);
    b->setAutoDefault(false);
    b->resize(width, 26);
    return b;
  };
  searchButton = button(QStringLiteral("搜尋"), 75);
  exportButton = button(QStringLiteral("匯出到記事本"), 110);
  yearEdit = new QLineEdit(client_);
  yearEdit->resize(52, 25);
  periodCombo = new QComboBox(client_);
  periodCombo->addItems({kAll, QStringLiteral("整年")});
  // Gives period entries 0 "全部", 1 "整年" and 2 to 13 "01月" to "12月", the texts StockList receives
  // as the period.
  for (int m = 1; m <= 12; ++m) periodCombo->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
  periodCombo->resize(80, 25);
  unshippedOption = new QRadioButton(QStringLiteral("未出貨"), client_);
  shippedOption = new QRadioButton(QStringLiteral("已出貨"), client_);
  for (QRadioButton* o : {unshippedOption, shippedOption}) o->resize(o->sizeHint().width() + 4, 25);
  customerCategoryCombo = new QComboBox(client_);
  customerCategoryCombo->resize(140, 25);
  productCategoryLabel = new QLabel(QStringLiteral("商品分類"), client_);
  productCategoryLabel->resize(productCategoryLabel->sizeHint());
  productCategoryCombo = new QComboBox(client_);
  productCategoryCombo->resize(160, 25);
  selectAllButton = button(QStringLiteral("全選"), 75);
  listOrdersButton = button(QStringLiteral("列出選擇的訂單"), 130);
  listOrdersButton->resize(listOrdersButton->width(), 28);
  selectAllButton->resize(selectAllButton->width(), 28);

  lineList = new ListView(client_);
  lineList->setObjectName(QStringLiteral("lineList"));
  lineList->setColumns(StockList::captions());
  const std::vector<int> widths = StockList::widths();
  // StockList gives widths in pixels, while the list view takes twips.
  for (int c = 0; c < StockList::ColumnCount; ++c)
    lineList->setColumnWidthTwips(c, WindowTweaks::twipsFromPixels(widths[static_cast<size_t>(c)]));
  lineList->setMultiSelect(true);

  toolsMenu = new QMenu(QStringLiteral("功能"), this);
  openLinkAction = toolsMenu->addAction(QStringLiteral("開啟連結(&L)"));
  viewPictureAction = toolsMenu->addAction(QStringLiteral("檢視圖片(&V)"));

  // Child dialogs and the export are reached through these members rather than called directly;
  // the defaults run each one modally.
  runCategoryEditor = [this](CategoryEdit::Kind kind) { CateForm::edit(db_, prompt_, kind, this); };
  runSearch = [](StockSearch& s) { s.exec(); };
  runViewer = [](ImagesForm& f) { f.exec(); };
  runExport = [this](int ex, const QString& section, const std::vector<ExportOffer>& offers) {
    ExportForm::run(db_, prompt_, this, ex, section, *lineList, offers);
  };

  connect(productCategoryCombo, &QComboBox::activated, this, [this](int) { onProductCategoryChosen(); });
  connect(periodCombo, &QComboBox::activated, this, [this](int) { onPeriodChosen(); });
  connect(customerCategoryCombo, &QComboBox::activated, this, [this](int) { onCustomerCategoryChosen(); });
  connect(unshippedOption, &QRadioButton::clicked, this, [this] { onUnshippedClicked(); });
  connect(shippedOption, &QRadioButton::clicked, this, [this] { onShippedClicked(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { onExport(); });
  connect(searchButton, &QPushButton::clicked, this, [this] { onSearch(); });
  connect(listOrdersButton, &QPushButton::clicked, this, [this] { onListOrders(); });
  connect(selectAllButton, &QPushButton::clicked, this, [this] { onSelectAll(); });
  connect(openLinkAction, &QAction::triggered, this, [this] { onOpenLink(); });
  connect(viewPictureAction, &QAction::triggered, this, [this] { onViewPicture(); });
  connect(lineList, &ListView::rowActivated, this, [this](int) { onOpenLink(); });
  connect(lineList, &ListView::contextMenuAt, this, [this](const QPoint& at) { toolsMenu->popup(at); });

  // Runs last, because it sizes and restores settings into the widgets made above.
  Form_Load();
}

StockForm::~StockForm() = default;

// ---- opening, layout, closing ----

void StockForm::open(Database& db, Prompt& prompt, OrderListHost& host, QWidget* parent, const MainFilters& main,
                     const std::function<void(StockForm&)>& run) {
  // The form lives on the stack, so it is closed and destroyed when this returns.
  StockForm form(db, prompt, host, parent);
  form.View_Money = main.viewMoney;
  form.fillProductCategories();
  form.se = true;
  form.productCategoryCombo->setCurrentIndex(0);
  form.se = false;
  form.fillCustomerCategories();
  form.se = true;
  // An index from the main window outside the combo falls back to 0 ("全部"); for example, 7 with
  // five entries gives 0.
  form.customerCategoryCombo->setCurrentIndex(
      main.category >= 0 && main.category < form.customerCategoryCombo->count() ? main.category : 0);
  form.se = false;
  form.se = true;
  form.setShippingOptions(main.unshipped, main.shipped);
  form.se = false;
  form.yearEdit->setText(main.year);
  // The period is set last: its selection builds the list once.
  form.periodCombo->setCurrentIndex(main.period >= 0 && main.period < form.periodCombo->count() ? main.period : 0);
  // setCurrentIndex does not emit activated, which only user choices raise, so the list is built
  // by calling the handler directly.
  form.onPeriodChosen();
  // run replaces the modal exec when given, and receives the fully prepared form.
  if (run)
    run(form);
  else
    form.exec();
}

void StockForm::Form_Load() {
  lineList->setFlatHeader(true);
  for (QComboBox* c : {productCategoryCombo, periodCombo, customerCategoryCombo})
    WindowTweaks::setDropDownHeight(c, 300);
  WindowTweaks::applyFontSize(lineList, statusBar,
                              static_cast<int>(SettingsStore::getNumber(QStringLiteral("Setting"), QStringLiteral("FontSize"), 0)));
  // Price and Discount are widened to fit a sample amount before saved widths, if any, override
  // them.
  WindowTweaks::fitColumnsTo(lineList, {{StockList::Price, WindowTweaks::kAmountSample},
                                        {StockList::Discount, WindowTweaks::kAmountSample}});
  for (int c = 0; c < StockList::ColumnCount; ++c) {
    // Saved widths are pixels under LW1, LW2 and so on; a missing or zero value keeps the width
    // set above.
    const int w = static_cast<int>(SettingsStore::getNumber(kSection, QStringLiteral("LW%1").arg(c + 1), 0));
    if (w > 0) lineList->setColumnWidthTwips(c, WindowTweaks::twipsFromPixels(w));
  }
  statusLabel->setFont(statusBar->font());
  setMinimumSize(px(kMinWidth), px(kMinHeight));
  resize(px(kWidth), px(kHeight));
  // The default size is applied first, so it stands when nothing is stored.
  WindowTweaks::restoreSize(this, kSection);
  WindowTweaks::restoreState(this, kSection);
  // Comes after the restored widths so a saved width never shows the Cost column while costs are
  // hidden.
  lineList->setColumnWidthTwips(StockList::Cost, db_.HideCost ? 0 : WindowTweaks::twipsFromPixels(kCostWidth));
}

void StockForm::Form_Resize() {
  // A minimized window has a collapsed client area; placing widgets then would squash them.
  if (isMinimized()) return;
  const int W = client_->width();
  const int H = client_->height();
  const int m = kMargin;
  searchButton->move(m, m);
  exportButton->move(searchButton->x() + searchButton->width() + 6, m);
  // The top row is built from the right edge leftwards with gaps of m or 5 pixels; for example,
  // width 800 puts the 140-pixel customer combo at x 652.
  customerCategoryCombo->move(W - m - customerCategoryCombo->width(), m);
  shippedOption->move(customerCategoryCombo->x() - m - shippedOption->width(), m);
  unshippedOption->move(shippedOption->x() - 5 - unshippedOption->width(), m);
  periodCombo->move(unshippedOption->x() - m - periodCombo->width(), m);
  yearEdit->move(periodCombo->x() - 5 - yearEdit->width(), m);
  // With the 26-pixel search button this is 8 + 26 + 8 = 42.
  const int listTop = m + searchButton->height() + m;
  // The list fills the space between the top row and the bottom row of buttons, never going
  // negative when the window is tiny.
  lineList->setGeometry(m, listTop, std::max(0, W - 2 * m),
                        std::max(0, H - (listTop + listOrdersButton->height() + 2 * m)));
  const int bottom = H - (listOrdersButton->height() + m);
  listOrdersButton->move(W - m - listOrdersButton->width(), bottom);
  selectAllButton->move(listOrdersButton->x() - m - selectAllButton->width(), bottom);
  // Set 4 pixels lower so the label's text lines up with the combo beside it.
  productCategoryLabel->move(m, bottom + 4);
  productCategoryCombo->move(productCategoryLabel->x() + productCategoryLabel->width() + 6, bottom);
}

bool StockForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) Form_Resize();
  // The event is only observed, never consumed.
  return QDialog::eventFilter(watched, event);
}

void StockForm::Form_Unload() {
  // closeEvent and done can both run for one closing, and settings are written only by the first.
  if (unloaded_) return;
  unloaded_ = true;
  for (int c = 0; c < StockList::ColumnCount; ++c)
    SettingsStore::setNumber(kSection, QStringLiteral("LW%1").arg(c + 1), lineList->columnWidthTwips(c) / WindowTweaks::kTwipsPerPixel);
  WindowTweaks::saveSize(this, kSection, QSize(kWidth, kHeight));
  WindowTweaks::saveState(this, kSection);
}

void StockForm::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

void StockForm::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// ---- the list and its filters ----

void StockForm::fillProductCategories() {
  // The caller's se is restored rather than cleared, so a caller that already holds it true keeps
  // it.
  const bool was = se;
  se = true;
  productCategoryCombo->clear();
  productCategoryCombo->addItem(kAll);
  productCategoryCombo->addItems(db_.settings.ProductCategories);
  // The editor entry always stays last, after "未分類".
  productCategoryCombo->addItems({kUncategorised, kEditProducts});
  se = was;
}

void StockForm::fillCustomerCategories() {
  const bool was = se;
  se = true;
  customerCategoryCombo->clear();
  customerCategoryCombo->addItem(kAll);
  customerCategoryCombo->addItems(db_.settings.CustomerCategories);
  customerCategoryCombo->addItems({kUncategorised, kEditCustomers});
  se = was;
}

void StockForm::setShippingOptions(bool unshipped, bool shipped) {
  // An exclusive option cannot be cleared while it is the checked one.
  for (QRadioButton* b : {unshippedOption, shippedOption}) b->setAutoExclusive(false);
  // When both flags are set, only shipped ends up checked.
  unshippedOption->setChecked(unshipped && !shipped);
  shippedOption->setChecked(shipped);
  for (QRadioButton* b : {unshippedOption, shippedOption}) b->setAutoExclusive(true);
}

StockList::Filter StockForm::filter() const {
  StockList::Filter f;
  f.productCategory = productCategoryCombo->currentText();
  // Index 0 is "全部"; -1, an empty combo, also counts as all customers.
  f.allCustomers = customerCategoryCombo->currentIndex() <= 0;
  f.customerCategory = customerCategoryCombo->currentText();
  f.period = periodCombo->currentText();
  f.year = yearEdit->text();
  f.unshipped = unshippedOption->isChecked();
  f.shipped = shippedOption->isChecked();
  return f;
}

void StockForm::StockShow() {
  try {
    const StockList::Listing l = StockList::StockShow(db_, filter());
    const int rows = static_cast<int>(l.rows.size());
    lineList->setRowSource(l.rows.source());
    // Costs appear in the totals only while they are not hidden.
    statusLabel->setText(StockList::StockTotalsText(rows, l.totals, View_Money, !db_.HideCost));
  } catch (const std::exception&) {
    // Any failure leaves the previous rows in place and is reported through the prompt.
    prompt_.error();
  }
}

void StockForm::onProductCategoryChosen() {
  try {
    // The editor entry is an action, not a filter: categories may change, so the combo is refilled
    // and set back to "全部" before rebuilding.
    if (productCategoryCombo->currentText() == kEditProducts) {
      runCategoryEditor(CategoryEdit::Kind::Product);
      fillProductCategories();
      const bool was = se;
      se = true;
      productCategoryCombo->setCurrentIndex(0);
      se = was;
      if (!se) StockShow();
      return;
    }
    if (!se) StockShow();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

// Unlike the other filters this ignores se, which is why open() uses it for the single first
// build.
void StockForm::onPeriodChosen() { StockShow(); }

void StockForm::onCustomerCategoryChosen() {
  try {
    if (customerCategoryCombo->currentText() == kEditCustomers) {
      runCategoryEditor(CategoryEdit::Kind::Customer);
      fillCustomerCategories();
      const bool was = se;
      se = true;
      customerCategoryCombo->setCurrentIndex(0);
      se = was;
      if (!se) StockShow();
      return;
    }
    if (!se) StockShow();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void StockForm::onUnshippedClicked() {
  if (!se) StockShow();
}

void StockForm::onShippedClicked() {
  if (!se) StockShow();
}

// ---- commands ----

void StockForm::onExport() {
  std::vector<int> columns;
  // Every column of the list is offered for export.
  for (int c = 0; c < StockList::ColumnCount; ++c) columns.push_back(c);
  runExport(4, kSection, ExportForm::listOffers(*lineList, columns));
}

void StockForm::onSearch() {
  StockSearch dlg(db_, prompt_, *this);
  // The search dialog gets this combo's entries minus the editor entry, so one index names the
  // same category in both; with three categories the editor entry is index 5, which the search
  // combo lacks, so it becomes 0.
  dlg.categoryCombo->clear();
  dlg.categoryCombo->addItem(kAll);
  dlg.categoryCombo->addItems(db_.settings.ProductCategories);
  dlg.categoryCombo->addItem(kUncategorised);
  const int i = productCategoryCombo->currentIndex();
  dlg.categoryCombo->setCurrentIndex(i >= 0 && i < dlg.categoryCombo->count() ? i : 0);
  dlg.unshippedOption->setChecked(unshippedOption->isChecked());
  dlg.shippedOption->setChecked(shippedOption->isChecked());
  runSearch(dlg);
}

void StockForm::onListOrders() {
  try {
    QStringList orderNos;
    // The same order number can appear once per selected line; StockList::ordersOfLines turns them
    // into orders.
    for (const int r : lineList->selectedRows()) orderNos << lineList->text(r, StockList::OrderNo);
    const bool username = host_.viewUsername();
    host_.showOrderList(OrderList::listOrders(db_, StockList::ordersOfLines(db_, orderNos), username));
    // Closing here also saves the form's settings through done, before the host checks stock.
    accept();
    // The shortage list is only recomputed while the host lists unshipped orders, otherwise it is
    // emptied.
    if (host_.unshippedOptionSelected())
      host_.CheckStockShortage();
    else
      host_.clearShortageList();
  } catch (const std::exception&) {
    prompt_.error();
  }
}

void StockForm::onSelectAll() {
  if (lineList->rowCount() == 0) return;
  lineList->selectAll();
  lineList->setFocus();
}

void StockForm::onOpenLink() {
  const int row = lineList->currentRow();
  // Double-clicking and the menu both land here, and with no current row nothing opens.
  if (lineList->rowCount() == 0 || row < 0) return;
  Shell::openWebAddress(lineList->text(row, StockList::Url), prompt_);
}

void StockForm::onViewPicture() {
  try {
    const int row = lineList->currentRow();
    if (lineList->rowCount() == 0 || row < 0) return;
    // The picture is found by the row's product name and category, as shown in the list.
    const QString path =
        ProductLookup::picturePathOf(db_, lineList->text(row, StockList::Name),
                                     lineList->text(row, StockList::Category));
    // An empty path means the product has no picture, and nothing is shown.
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile()) {
      prompt_.warn(QStringLiteral("找不到圖片檔案!"));
      return;
    }
    ImagesForm::showPicture(prompt_, this, path, runViewer);
  } catch (const std::exception&) {
    prompt_.error();
  }
}
