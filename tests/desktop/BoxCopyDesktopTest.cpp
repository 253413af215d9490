// What the seller selects and copies from a box on a real X server: the
// selection (what a middle click pastes) and the clipboard get the text of
// the message, never the invisible break points the box wraps long words at.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "WaitUntil.h"
#include "platform/QtPrompt.h"

namespace {

constexpr QChar kBreak(0x200B);

void mouse(QLabel& label, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent e(type, at, label.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &e);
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

  QtPrompt prompt;
  bool looked = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    QLabel* label = nullptr;
    const bool up = waitUntil([&] {
      box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
      return label && label->isVisible() && QApplication::activeWindow() == box;
    });
    if (up) {
      looked = true;
      EXPECT_TRUE(label->text().contains(kBreak));
      // From the first character to past the last line.
      const QPoint from(1, 1), to(label->width() - 1, label->height() - 1);
      mouse(*label, QEvent::MouseButtonPress, from, Qt::LeftButton);
      mouse(*label, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
      mouse(*label, QEvent::MouseMove, to, Qt::LeftButton);
      mouse(*label, QEvent::MouseButtonRelease, to, Qt::NoButton);
      EXPECT_TRUE(label->selectedText().contains(QChar::ParagraphSeparator));  // across its lines
      EXPECT_TRUE(waitUntil([&] { return !clipboard->text(QClipboard::Selection).isEmpty(); }));
      QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
      QCoreApplication::sendEvent(label, &copy);
      EXPECT_TRUE(waitUntil([&] { return !clipboard->text(QClipboard::Clipboard).isEmpty(); }));
      QCoreApplication::processEvents();
      for (const QClipboard::Mode mode : {QClipboard::Selection, QClipboard::Clipboard}) {
        SCOPED_TRACE(mode == QClipboard::Selection ? "selection" : "clipboard");
        const QString got = clipboard->text(mode);
        EXPECT_FALSE(got.contains(kBreak)) << got.count(kBreak) << " breaks";
        EXPECT_TRUE(got.contains(folder)) << qPrintable(got);
      }
    } else {
      ADD_FAILURE() << "the box did not come up";
    }
    if (box) box->accept();
  });
  prompt.warn(text);
  EXPECT_TRUE(looked);
}
