/*
 * Lists one customer's purchase history in three passes. Order is scanned for the customer's
 * distinct order numbers, then Stock is scanned once and each matching line is filed under its
 * order's slot. Rows are then emitted order by order while the totals accumulate. Result::status
 * turns the totals into the status text, and priceCell adds the share paid to a price cell.
 */
#include "customers/GuestHistory.h"

#include <QHash>

#include "customers/GuestFind.h"
#include "store/Database.h"

namespace GuestHistory {

QStringList captions() {
  return {QStringLiteral("日期"), QStringLiteral("商品名稱"), QStringLiteral("商品分類"), QStringLiteral("售價"),
          QStringLiteral("成本"), QStringLiteral("數量"),     QStringLiteral("備註"),     QStringLiteral("網址")};
}

QString Result::status() const {
  return QStringLiteral(" 共 ") + QString::number(rows.size()) + QStringLiteral(" 筆資料，售價總計 ") +
         priceTotal.toText() + QStringLiteral("元 ，成本總計 ") + costTotal.toText() + QStringLiteral(" 元，結餘 ") +
         (priceTotal - costTotal).toText() + QStringLiteral(" 元，數量總計 ") + qtyTotal.toText();
}

QString priceCell(const QString& linePrice, const QString& discountPercent) {
  if (discountPercent.isEmpty()) return linePrice;
  // The percent text times 0.01 gives the share paid: "95" becomes 0.95, so a price "1200" shows
  // as "1200 x 0.95".
  const Decimal share = Decimal::leading(discountPercent) * Decimal::leading(u"0.01");
  return linePrice + QStringLiteral(" x ") + share.toText();
}

Result build(const Database& db, const QString& account, const QString& category, const QString& search) {
  Result res;
  const Table& order = db.Order;
  const Table& stock = db.Stock;

  // The customer's orders, each order number once, in Order row order.
  std::vector<int> orders;
  QHash<QString, int> slotOf;  // OrderNo -> its place in `orders`
  const int nOrders = order.count();
  for (int r = 1; r <= nOrders; ++r) {
    if (order.cell(r, OrderCell::BuyerAccount) != account || order.cell(r, OrderCell::BuyerCategory) != category)
      continue;
    // A number seen on an earlier matching row keeps that row, so its date and discount are the
    // ones used for every line of the order.
    if (slotOf.contains(order.key(r))) continue;
    slotOf.insert(order.key(r), static_cast<int>(orders.size()));
    orders.push_back(r);
  }
  // With no matching order the result has no rows and its totals stay at their default values.
  if (orders.empty()) return res;

  // Their lines, in one pass over Stock.
  std::vector<std::vector<int>> lines(orders.size());
  const GuestFind::Holds holdsSearch(search);
  const int nLines = stock.count();
  for (int s = 1; s <= nLines; ++s) {
    const auto it = slotOf.constFind(stock.key(s));
    if (it == slotOf.constEnd()) continue;
    // The filter runs only for a non-empty text; an empty search keeps every line of the
    // customer's orders.
    if (!search.isEmpty() && !holdsSearch(stock.cell(s, StockCell::LineName))) continue;
    // Lines are grouped by slot, so the rows follow Order row order even when the lines of several
    // orders are interleaved in Stock.
    lines[static_cast<size_t>(*it)].push_back(s);
  }

  for (size_t i = 0; i < orders.size(); ++i) {
    const int o = orders[i];
    const QString& date = order.cell(o, OrderCell::OrderDate);
    const QString& percent = order.cell(o, OrderCell::DiscountPercent);
    for (int s : lines[i]) {
      const QString& price = stock.cell(s, StockCell::LinePrice);
      const QString& cost = stock.cell(s, StockCell::LineCost);
      const QString& qty = stock.cell(s, StockCell::LineQty);
      res.rows.push_back({date, stock.cell(s, StockCell::LineName), stock.cell(s, StockCell::LineCategory),
                          priceCell(price, percent), cost, qty, stock.cell(s, StockCell::LineNote),
                          stock.cell(s, StockCell::LineUrl)});
      // Totals use the stored price, not the discounted cell: quantity 2 at "150" with discount 95
      // shows "150 x 0.95" but adds 300 to priceTotal.
      const Decimal q = Decimal::leading(qty);
      res.priceTotal += q * Decimal::leading(price);
      res.costTotal += q * Decimal::leading(cost);
      res.qtyTotal += q;
    }
  }
  return res;
}

}  // namespace GuestHistory
