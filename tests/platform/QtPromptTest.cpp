#include "platform/QtPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

constexpr QChar kBreak(0x200B);

// A ";"-joined list of n addresses, as a customer's Email box may hold.
QString addressList(int n) {
  QStringList addresses;
  for (int i = 0; i < n; ++i) addresses << QStringLiteral("buyer%1@example.com.tw").arg(i, 3, 10, QLatin1Char('0'));
  return addresses.join(u';');
}

// A web address of 170 characters with a long run no line may break.
const QString kLongAddress =
    QStringLiteral("https://shop.example.com.tw/item?id=") + QString(134, QLatin1Char('7'));

// Runs prompt.message(text) and hands the box, while it is up, to look.
void whileShown(const QString& text, const std::function<void(QMessageBox&, QLabel&)>& look) {
  QtPrompt prompt;
  bool looked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no box";
      return;
    }
    QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) {
      ADD_FAILURE() << "no label";
    } else {
      look(*box, *label);
      looked = true;
    }
    box->accept();
  });
  prompt.warn(text);
  EXPECT_TRUE(looked);
}

// Long addresses and lists wrap inside the box: every piece the label may
// not break fits its width, every line fits its height, the box fits the
// screen; what it shows reads as the caller's text, and a text that wraps
// by itself is shown exactly as given.
TEST(QtPromptTest, AMessageWrapsLongWordsAndKeepsItsText) {
  const struct {
    const char* what;
    QString text;
    bool breaksAdded;
  } cases[] = {
      {"short", QStringLiteral("發生錯誤!"), false},
      {"a web address", QStringLiteral("無法用瀏覽器開啟網址（找不到可以開啟網頁的程式）：\n") + kLongAddress, true},
      {"a list joined by ';'", QStringLiteral("無法用郵件程式寫信（找不到可以寫信的郵件程式）：\nmailto:") + addressList(30), true},
      {"long Chinese text", QString(300, QChar(0x5BA2)), false},
      {"blank-separated words", QStringLiteral("a few short words ").repeated(30), false},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    whileShown(c.text, [&](QMessageBox& box, QLabel& label) {
      EXPECT_EQ(QString(label.text()).remove(kBreak).toStdString(), c.text.toStdString());
      EXPECT_EQ(label.text() != c.text, c.breaksAdded);
      EXPECT_EQ(label.textFormat(), Qt::PlainText);
      EXPECT_LE(label.minimumSizeHint().width(), label.width());
      EXPECT_LE(label.heightForWidth(label.width()), label.height());
      EXPECT_LE(box.width(), screen.width());
      EXPECT_LE(box.height(), screen.height());
    });
  }
}

// A list breaks after its separators only, so each address stays whole on
// its line; a run without separators breaks between its characters, never
// inside one; text that already holds the break character is left alone.
TEST(QtPromptTest, BreaksGoAfterSeparatorsBeforeBetweenCharacters) {
  const QFontMetrics metrics{QFont()};
  const int room = metrics.horizontalAdvance(QStringLiteral("buyer000@example.com.tw;")) * 3;

  const QString list = addressList(12);
  EXPECT_EQ(QtPrompt::breakableText(list, metrics, room).replace(kBreak, u'|').toStdString(),
            list.split(u';').join(QStringLiteral(";|")).toStdString());

  // A letter outside the basic plane (two UTF-16 units) and one with a
  // combining mark are each one character.
  const QString boldA = QString::fromUcs4(U"\U0001D400");
  const QString accented = QStringLiteral("e\u0301");
  const QString run = QString(200, QLatin1Char('x')) + boldA + accented + QString(200, QLatin1Char('y'));
  const QString shown = QtPrompt::breakableText(run, metrics, room);
  EXPECT_EQ(QString(shown).remove(kBreak).toStdString(), run.toStdString());
  for (const QString& piece : shown.split(kBreak))
    EXPECT_TRUE(piece.size() == 1 || piece == boldA || piece == accented) << qPrintable(piece);

  const QString own = QStringLiteral("x") + kBreak + QString(400, QLatin1Char('y'));
  EXPECT_EQ(QtPrompt::breakableText(own, metrics, room), own);
  EXPECT_EQ(QtPrompt::breakableText(QStringLiteral("short;list"), metrics, room), QStringLiteral("short;list"));
}

// A folder path too long for a line of the box, as the refused load names it.
const QString kLongFolder = QStringLiteral("/home/seller/拍賣帳務/") + QString(90, QLatin1Char('a')) +
                            QStringLiteral("/2026年度資料庫/");

// The seller selects text in the box and copies it: the clipboard gets the
// text as given, without the breaks the box shows, also from a message of
// several lines ended by CR LF, which the label copies with LF alone.
TEST(QtPromptTest, ACopyFromTheBoxIsTheCallersText) {
  const struct {
    const char* what;
    QString text;
    QString copied;  // what a copy of the whole box gives
  } cases[] = {
      {"an address", kLongAddress, kLongAddress},
      {"a message of CR LF lines",
       QStringLiteral("[預設資料庫：") + kLongFolder + QStringLiteral("]\r\n\r\n這個資料庫沒有開啟。\r\n請重新開啟資料庫!"),
       QStringLiteral("[預設資料庫：") + kLongFolder + QStringLiteral("]\n\n這個資料庫沒有開啟。\n請重新開啟資料庫!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QGuiApplication::clipboard()->clear();
    whileShown(c.text, [&](QMessageBox&, QLabel& label) {
      ASSERT_TRUE(label.text().contains(kBreak));
      // Every character the label shows (a CR LF is one line end there).
      label.setSelection(0, static_cast<int>(QString(label.text()).remove(u'\r').size()));
      label.setFocus();
      QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
      QCoreApplication::sendEvent(&label, &copy);
      EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied.toStdString());
    });
  }
  // Copied in another program while no box is up: left alone.
  const QString other = QStringLiteral("a") + kBreak + QStringLiteral("b");
  QGuiApplication::clipboard()->setText(other);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), other);
}

// A message lined up by tabs (the label placeholders' help) is shown as a
// table, so its second column lines up and no line wraps; other messages
// stay plain text.
TEST(QtPromptTest, TabbedLinesAreShownAsTwoColumns) {
  EXPECT_TRUE(QtPrompt::tabTable(QStringLiteral("發生錯誤!")).isEmpty());

  const QString text = QStringLiteral("$Num: 訂單編號\t\t$User: 客戶帳號\r\n"
                                      "$Bank:  匯款帳號後5碼\t$Sex: 性別\r\n"
                                      "$sDate: 出貨日期\r\n"
                                      "\r\n"
                                      "$ManufPrice: 全部商品名稱&售價");
  QTextDocument doc;
  doc.setHtml(QtPrompt::tabTable(text));
  QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(f))) break;
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows(), 5);
  ASSERT_EQ(table->columns(), 2);
  auto cell = [table](int r, int c) {
    const QTextTableCell x = table->cellAt(r, c);
    QTextCursor cur = x.firstCursorPosition();
    cur.setPosition(x.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
  };
  EXPECT_EQ(cell(0, 0), QStringLiteral("$Num: 訂單編號"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("$User: 客戶帳號"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("$Bank:  匯款帳號後5碼"));  // blanks kept
  EXPECT_EQ(cell(1, 1), QStringLiteral("$Sex: 性別"));
  EXPECT_EQ(table->cellAt(2, 0).columnSpan(), 2);
  EXPECT_EQ(cell(2, 0), QStringLiteral("$sDate: 出貨日期"));
  EXPECT_EQ(cell(4, 0), QStringLiteral("$ManufPrice: 全部商品名稱&售價"));
}

}  // namespace
