// The desktop's opener fails a moment after the command returned (no mail
// program): its message comes up all the same, as a box of the window that
// asked, whole on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "OpenerOnPath.h"
#include "DesktopWindows.h"
#include "TestDir.h"
#include "WaitUntil.h"
#include "mainwindow/OrderForm.h"
#include "ordereditor/OrderInput.h"
#include "platform/QtPrompt.h"
#include "platform/Shell.h"

namespace {

struct OpenerDesktopTest : ::testing::Test {
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("KESTRIN_TEST_ON_DESKTOP"))
      GTEST_SKIP() << "needs a desktop of its own (tests/support/with-desktop.sh)";
  }
};

TEST_F(OpenerDesktopTest, AFailedOpenerIsToldInABoxOfTheWindowThatAsked) {
  TestDir temp;
  ShownMainWindow shown(temp.path());
  OrderForm& main = shown.main;
  ASSERT_TRUE(waitUntil([&] { return main.isVisible(); }));

  QStringList buyers;
  for (int i = 0; i < 40; ++i) buyers << QStringLiteral("buyer%1@example.com").arg(i, 2, 10, QLatin1Char('0'));
  OpenerOnPath opener("echo \"gio: $1: Operation not supported\" >&2\nexit 4");
  bool checked = false;
  QTimer::singleShot(0, [&] {
    OrderInput* editor = nullptr;
    if (!waitUntil([&] { return (editor = qobject_cast<OrderInput*>(QApplication::activeModalWidget())); })) {
      ADD_FAILURE() << "the order editor did not open";
      return;
    }
    // The box comes up from the opener's end, inside its own event loop:
    // looked at from there.
    bool answered = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      look.stop();
      EXPECT_EQ(box->parentWidget(), editor);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("注意"));
      EXPECT_EQ(box->text(), Shell::addressNotOpenedText(QUrl(Shell::mailtoUrl({buyers.join(u';')}))));
      EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
      box->accept();
      answered = true;
    });
    look.start(10);
    editor->emailEdit->setText(buyers.join(u';'));
    editor->writeMailButton->click();
    EXPECT_TRUE(waitUntil([&] { return answered; }, 10000)) << "no box";
    editor->done(QDialog::Rejected);
    checked = true;
  });
  main.onNewOrder();
  EXPECT_TRUE(waitUntil([&] { return checked; }, 20000));
  EXPECT_EQ(opener.given(), QStringList{Shell::mailtoUrl({buyers.join(u';')})});
}

}  // namespace
