// What the seller selects and copies from a box on a real X server: the
// selection (what a middle click pastes) and the clipboard get the text of
// the message, never the invisible break points the box wraps long words at;
// what another program copies meanwhile stays that program's, as it gave it.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

#include "DesktopWindows.h"
#include "WaitUntil.h"
#include "platform/QtPrompt.h"

namespace {

constexpr QChar kBreak(0x200B);

void mouse(QLabel& label, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, label.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &e);
}

// The window that holds the selection named selection on the X server.
xcb_window_t selectionOwner(const char* selection) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return XCB_WINDOW_NONE;
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, internAtom(c, selection)), nullptr);
  const xcb_window_t owner = r ? r->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(r);
  return owner;
}

// While a box is up: another program (tests/desktop/copying-program) copies
// text and HTML to the clipboard and the selection, and both are left as it
// gave them, held by its windows.
void checkAnotherProgramsCopy() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // A web address whose text holds a break, as a page's text may.
  const QString text = QStringLiteral("https://shop.example.com.tw/item") + kBreak + QStringLiteral("?id=777");
  const QString html = QStringLiteral("<a href=\"https://shop.example.com.tw/item?id=777\">") + text +
                       QStringLiteral("</a>");
  bool clipboardChanged = false, selectionChanged = false;
  QObject watch;
  QObject::connect(clipboard, &QClipboard::changed, &watch, [&](QClipboard::Mode mode) {
    (mode == QClipboard::Selection ? selectionChanged : clipboardChanged) = true;
  });

  QProcess copier;
  copier.start(QStringLiteral(KESTRIN_COPYING_PROGRAM), {text, html});
  ASSERT_TRUE(waitUntil([&] { return copier.canReadLine() || copier.state() == QProcess::NotRunning; }, 10000));
  const QList<QByteArray> owners = copier.readLine().trimmed().split(' ');
  ASSERT_EQ(owners.size(), 2) << copier.readAllStandardError().toStdString();
  // Word of the new owners has reached this program (and the box).
  ASSERT_TRUE(waitUntil([&] { return clipboardChanged && selectionChanged; }));
  QCoreApplication::processEvents();

  const struct {
    QClipboard::Mode mode;
    const char* selection;
    QByteArray owner;
  } modes[] = {{QClipboard::Clipboard, "CLIPBOARD", owners[0]}, {QClipboard::Selection, "PRIMARY", owners[1]}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.selection);
    EXPECT_FALSE(m.mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard());
    EXPECT_EQ(QByteArray::number(selectionOwner(m.selection)), m.owner);
    const QMimeData* data = clipboard->mimeData(m.mode);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), text.toStdString());
    EXPECT_TRUE(data->hasHtml()) << data->formats().join(u' ').toStdString();
    EXPECT_EQ(data->html().toStdString(), html.toStdString());
  }
  copier.kill();
  copier.waitForFinished();
}

// Shows text in a box of a real prompt and, once the box is up (its label
// shown, and the active window where active asks it), has look work on its
// label; then closes the box.
void whileTheBoxIsUp(const QString& text, bool active, const std::function<void(QLabel&)>& look) {
  QtPrompt prompt;
  bool looked = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    QLabel* label = nullptr;
    const bool up = waitUntil([&] {
      box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
      return label && label->isVisible() && (!active || QApplication::activeWindow() == box);
    });
    if (up) {
      looked = true;
      EXPECT_TRUE(label->text().contains(kBreak));
      look(*label);
    } else {
      ADD_FAILURE() << "the box did not come up";
    }
    if (box) box->accept();
  });
  prompt.warn(text);
  EXPECT_TRUE(looked);
}

}  // namespace

// The refused load's message: a folder path too long for a line, in lines
// ended by CR LF. The seller drags the mouse across its lines, then presses
// Ctrl+C: neither the selection nor the clipboard holds a break, and the
// path pasted from either is the folder's.
TEST(BoxCopy, ASelectionAcrossTheLinesOfABoxHoldsNoBreak) {
  if (!qEnvironmentVariableIsSet("KESTRIN_TEST_ON_DESKTOP"))
    GTEST_SKIP() << "needs a desktop of its own (tests/support/with-desktop.sh)";
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard->supportsSelection());
  const QString folder =
      QStringLiteral("/home/seller/拍賣帳務/") + QString(90, QLatin1Char('a')) + QStringLiteral("/2026年度資料庫/");
  const QString text = QStringLiteral("[預設資料庫：") + folder +
                       QStringLiteral("]\r\n\r\n這個資料庫的資料夾目前無法寫入，上次儲存在資料夾中的工作無法完成。\r\n"
                                      "請確認資料夾可以寫入後，再重新開啟資料庫!");
  clipboard->clear(QClipboard::Clipboard);
  clipboard->clear(QClipboard::Selection);

  whileTheBoxIsUp(text, true, [&](QLabel& label) {
    // From the first character to past the last line.
    const QPoint from(1, 1), to(label.width() - 1, label.height() - 1);
    mouse(label, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(label, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(label, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(label, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_TRUE(label.selectedText().contains(QChar::ParagraphSeparator));  // across its lines
    EXPECT_TRUE(waitUntil([&] { return !clipboard->text(QClipboard::Selection).isEmpty(); }));
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&label, &copy);
    EXPECT_TRUE(waitUntil([&] { return !clipboard->text(QClipboard::Clipboard).isEmpty(); }));
    QCoreApplication::processEvents();
    for (const QClipboard::Mode mode : {QClipboard::Selection, QClipboard::Clipboard}) {
      SCOPED_TRACE(mode == QClipboard::Selection ? "selection" : "clipboard");
      const QString got = clipboard->text(mode);
      EXPECT_FALSE(got.contains(kBreak)) << got.count(kBreak) << " breaks";
      EXPECT_TRUE(got.contains(folder)) << qPrintable(got);
    }
  });
}

// A box with breaks is up while the seller copies in a browser: the box
// takes no break out of that copy, drops none of its formats and leaves it
// with the browser (a copy taken over would be gone when this program ends).
TEST(BoxCopy, AnotherProgramsCopyStaysAsItGaveIt) {
  if (!qEnvironmentVariableIsSet("KESTRIN_TEST_ON_DESKTOP"))
    GTEST_SKIP() << "needs a desktop of its own (tests/support/with-desktop.sh)";
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  const QString address = QStringLiteral("https://shop.example.com.tw/item?id=") + QString(134, QLatin1Char('7'));

  whileTheBoxIsUp(QStringLiteral("無法用瀏覽器開啟網址：\n") + address, false,
                  [](QLabel&) { checkAnotherProgramsCopy(); });
}
