/*
 * Tests the OrderLineTools helpers on small in-memory OrderLines lists: deleting selected lines
 * while giving stock back to a manufacturing table, moving and sorting lines, ticking with date
 * marks in notes, and finding picture paths from a Database's image table. Each test builds its
 * own Table or Database, so the tests share no state. Each selection vector runs parallel to its
 * lines, and the tests check that it is reordered or shrunk along with them.
 */
#include <gtest/gtest.h>

#include "models/OrderLineTools.h"
#include "store/Database.h"
#include "store/Table.h"

namespace {

// Sets only the name on each line, for tests where the other fields do not matter.
OrderLines named(std::initializer_list<const char*> names) {
  OrderLines lines;
  for (const char* n : names) {
    OrderLine l;
    l.name = n;
    lines.push_back(l);
  }
  return lines;
}

// Joins the names so an order can be compared as one string, e.g. lines a, d, b, c give "adbc".
QString namesOf(const OrderLines& lines) {
  QString s;
  for (const auto& l : lines) s += l.name;
  return s;
}

TEST(OrderLineTools, DeleteGivesStockBackToTheFirstProduct) {
  Table manuf(ManufCell::Count);
  // Two products, both named A in category x; the test reads them back as rows 1 and 2.
  for (const char* stock : {"5", "100"}) {
    const int r = manuf.append("A");
    manuf.setCell(r, ManufCell::ProductCategory, "x");
    manuf.setCell(r, ManufCell::ProductStock, stock);
  }
  OrderLines lines = named({"A", "A", "B", "A"});
  for (auto& l : lines) l.category = "x", l.qty = "1.5";
  lines[1].qty = "2";
  lines[3].category = "gone";  // no product: nothing given back
  std::vector<bool> sel{true, true, false, true};
  ASSERT_TRUE(OrderLineTools::deleteSelected(lines, sel, manuf));
  EXPECT_EQ(manuf.cell(1, ManufCell::ProductStock), "8.5");
  EXPECT_EQ(manuf.cell(2, ManufCell::ProductStock), "100");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "B");
  // The line left behind gets ".." as its shortage mark, and the selection shrinks to its one
  // entry.
  EXPECT_EQ(lines[0].shortage, "..");
  EXPECT_EQ(sel, std::vector<bool>{false});

  // Nothing selected: nothing removed, marks still written.
  lines[0].shortage.clear();
  sel = {false};
  EXPECT_TRUE(OrderLineTools::deleteSelected(lines, sel, manuf));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].shortage, "..");
  OrderLines none;
  std::vector<bool> noSel;
  // An empty list gives false, while a non-empty list with nothing selected gives true.
  EXPECT_FALSE(OrderLineTools::deleteSelected(none, noSel, manuf));
}

TEST(OrderLineTools, MoveSelectedRows) {
  struct Case {
    const char* what;
    const char* before;
    std::vector<bool> sel;
    bool up;
    const char* after;
    std::vector<bool> selAfter;
  };
  // Selected lines move one step as a block and stop at the edge; in "scattered up", c passes b,
  // and a stays at the top.
  const std::vector<Case> cases = {
      {"one row does not move", "a", {true}, true, "a", {true}},
      {"block at the top stays", "abcd", {true, true, false, false}, true, "abcd", {true, true, false, false}},
      {"block moves down as a whole", "abcd", {false, true, true, false}, false, "adbc", {false, false, true, true}},
      {"scattered up", "abcd", {true, false, true, false}, true, "acbd", {true, true, false, false}},
      {"block at the bottom stays", "abcd", {false, false, true, true}, false, "abcd", {false, false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OrderLines lines;
    for (QChar ch : QString(c.before)) {
      OrderLine l;
      l.name = ch;
      // The tick travels with its line, which shows that whole lines move and not just their
      // names.
      l.ticked = ch == u'b';  // the tick travels with its line
      lines.push_back(l);
    }
    auto sel = c.sel;
    OrderLineTools::moveSelected(lines, sel, c.up);
    EXPECT_EQ(namesOf(lines), c.after);
    EXPECT_EQ(sel, c.selAfter);
    for (const auto& l : lines) EXPECT_EQ(l.ticked, l.name == "b");
  }
}

TEST(OrderLineTools, SortIsByTextAndStable) {
  OrderLines lines = named({"9a", "10", "9a", "B"});
  lines[0].category = "2", lines[1].category = "1", lines[2].category = "1", lines[3].category = "0";
  lines[0].note = "first";
  lines[2].ticked = true;
  std::vector<bool> sel{false, false, true, false};
  // Text order puts "10" before "9a" because '1' sorts before '9'; the two "9a" lines keep their
  // order, so the noted line stays first.
  OrderLineTools::sortLines(lines, sel, false);
  EXPECT_EQ(namesOf(lines), "109a9aB");
  EXPECT_EQ(lines[1].note, "first");
  EXPECT_TRUE(lines[2].ticked);
  EXPECT_EQ(sel, (std::vector<bool>{false, false, true, false}));
  // The expected "B109a9a" matches a stable sort by category text 0, 1, 1, 2, with the ticked line
  // and its selection kept together.
  OrderLineTools::sortLines(lines, sel, true);
  EXPECT_EQ(namesOf(lines), "B109a9a");
  EXPECT_TRUE(lines[2].ticked);
  EXPECT_TRUE(sel[2]);
}

TEST(OrderLineTools, TicksAndDateMarks) {
  const QDate day(2024, 3, 5);
  OrderLine l;
  OrderLineTools::userTicked(l, true, true, day);
  EXPECT_EQ(l.note, "*2024/03/05 ");
  OrderLineTools::userTicked(l, false, true, day);
  EXPECT_EQ(l.note, "2024/03/05 ");
  OrderLineTools::userTicked(l, false, true, day);  // no leading "*": unchanged
  EXPECT_EQ(l.note, "2024/03/05 ");
  l.note = "gift";
  OrderLineTools::userTicked(l, true, false, day);  // mark off: note unchanged
  EXPECT_TRUE(l.ticked);
  EXPECT_EQ(l.note, "gift");

  OrderLines lines(3);
  lines[0].note = "old";
  lines[1].note = "*kept";
  lines[1].ticked = true;
  OrderLineTools::tickSelected(lines, {true, true, false}, true, day);
  EXPECT_EQ(lines[0].note, "*2024/03/05old ");
  EXPECT_EQ(lines[1].note, "*kept");
  EXPECT_FALSE(lines[2].ticked);
  OrderLineTools::untickSelected(lines, {true, true, true}, true);
  EXPECT_EQ(lines[0].note, "2024/03/05old ");
  EXPECT_EQ(lines[1].note, "kept");
  for (const auto& x : lines) EXPECT_FALSE(x.ticked);
}

TEST(OrderLineTools, PicturePath) {
  Database db;
  db.DataBasePath = "/data/shop/";
  auto add = [&](const char* name, const char* cat, const char* path) {
    const int r = db.Images.append(name);
    db.Images.setCell(r, ImagesCell::ImageCategory, cat);
    db.Images.setCell(r, ImagesCell::ImagePath, path);
  };
  // The expected result shows the "<DataBasePath>" prefix swapped for db.DataBasePath and each
  // backslash turned into a slash.
  add("A", "x", "<DataBasePath>pics\\a.jpg");
  add("B", "x", "");
  EXPECT_EQ(OrderLineTools::picturePath(db, "A", "x"), "/data/shop/pics/a.jpg");
  // A category mismatch, or an empty stored path, gives an empty result.
  EXPECT_EQ(OrderLineTools::picturePath(db, "A", "y"), "");
  EXPECT_EQ(OrderLineTools::picturePath(db, "B", "x"), "");
}

}  // namespace
