// Boxes and the order editor on a real desktop, also a small one (run at
// 800x600 too, ctest DesktopSmallScreen): every frame, title bar included,
// lies inside the screen, and what the window shows fits inside it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

#include "DesktopWindows.h"
#include "TestDir.h"
#include "WaitUntil.h"
#include "customers/GuestForm.h"
#include "customers/GuestInput.h"
#include "mainwindow/OrderForm.h"
#include "ordereditor/OrderInput.h"
#include "platform/QtPrompt.h"
#include "platform/Shell.h"
#include "platform/WindowPlacement.h"
#include "platform/X11WindowFrame.h"

namespace {

QString text(const std::optional<QRect>& r) {
  return r ? QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height())
           : QStringLiteral("not known");
}

// The window's frame as the X server has it, once it is mapped and framed.
std::optional<QRect> frameOnScreen(const QWidget& w) {
  QWindow* handle = w.windowHandle();
  if (!handle || !handle->isExposed()) return std::nullopt;
  const std::optional<QRect> client = X11WindowFrame::clientArea(handle);
  const std::optional<QMargins> margins = X11WindowFrame::frameExtents(handle);
  if (!client || !margins || margins->isNull()) return std::nullopt;
  return client->marginsAdded(*margins);
}

QRect onScreen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }


// Notes every message box the program moves or resizes itself once it is on
// the screen: the window manager may not have told Qt where the box is yet,
// and the place Qt asks for with the new size can be a wrong one.
class BoxesChangedAfterAppearing : public QObject {
 public:
  BoxesChangedAfterAppearing() { qApp->installEventFilter(this); }
  int changed = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    constexpr char kAppeared[] = "appearedOnTheScreen";
    if (auto* box = qobject_cast<QMessageBox*>(watched); box && !event->spontaneous() &&
                                                         box->property(kAppeared).toBool() &&
                                                         (event->type() == QEvent::Move || event->type() == QEvent::Resize))
      ++changed;
    if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow*>(watched)->isExposed()) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->windowHandle() == watched) w->setProperty(kAppeared, true);
    }
    return QObject::eventFilter(watched, event);
  }
};

struct FitsTheScreen : ::testing::Test {
  QObject* watcher = nullptr;
  QRect area;

  void SetUp() override {
    if (!qEnvironmentVariableIsSet("KESTRIN_TEST_ON_DESKTOP"))
      GTEST_SKIP() << "needs a desktop of its own (tests/support/with-desktop.sh)";
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kestrin"), QStringLiteral("Kestrin"));
    s.clear();
    s.sync();
    watcher = WindowPlacement::keepWindowsOnScreen(*qApp);  // as the program does
    area = QGuiApplication::primaryScreen()->availableGeometry();
  }
  void TearDown() override {
    delete watcher;
    Shell::openHook = nullptr;
  }
};

// Over the customer dialog, box after box: 寫信 without a mail program for
// one address and for a long list joined by ";", and an address of 170
// characters no browser opens. Each box's whole frame is inside the screen,
// the box is not moved or resized once it shows, its text fits it and its
// button is on the screen.
TEST_F(FitsTheScreen, EveryBoxOverTheCustomerDialogOpensWholeInsideTheScreen) {
  Shell::openHook = [](const QUrl&) { return false; };
  QStringList addresses;
  for (int i = 0; i < 60; ++i) addresses << QStringLiteral("buyer%1@example.com.tw").arg(i, 3, 10, QLatin1Char('0'));
  const struct {
    const char* what;
    QString email;    // typed in the dialog, then 寫信
    QString webPage;  // opened from the dialog otherwise
  } cases[] = {
      {"寫信 to one address", QStringLiteral("buyer@example.com.tw"), {}},
      {"寫信 to a list joined by ';'", addresses.join(u';'), {}},
      {"a long web address", {}, QStringLiteral("https://shop.example.com.tw/item?id=") + QString(134, QLatin1Char('7'))},
  };
  constexpr int kRounds = 10;

  TestDir temp;
  ShownMainWindow shown(temp.path());
  OrderForm& main = shown.main;
  activate(&main);
  main.onCustomers();
  GuestForm* customers = main.guestWindow();
  ASSERT_NE(customers, nullptr);
  activate(customers);
  BoxesChangedAfterAppearing changes;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(round);
      bool checked = false;
      QTimer::singleShot(0, [&] {
        GuestInput* dialog = nullptr;
        if (!waitUntil([&] { return (dialog = qobject_cast<GuestInput*>(QApplication::activeModalWidget())); })) {
          ADD_FAILURE() << "the customer dialog did not open";
          return;
        }
        QTimer::singleShot(0, [&, dialog] {
          QMessageBox* box = nullptr;
          const bool up = waitUntil([&] {
            return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) &&
                   QApplication::activeWindow() == box && frameOnScreen(*box);
          });
          if (box) {
            if (up) {
              QCoreApplication::processEvents();  // what the box does once it is up
              const std::optional<QRect> frame = frameOnScreen(*box);
              EXPECT_TRUE(frame && area.contains(*frame)) << "frame " << text(frame).toStdString() << ", screen "
                                                           << text(area).toStdString();
              const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
              ASSERT_NE(label, nullptr);
              EXPECT_LE(label->minimumSizeHint().width(), label->width());
              EXPECT_LE(label->heightForWidth(label->width()), label->height());
              for (const QAbstractButton* button : box->buttons()) EXPECT_TRUE(area.contains(onScreen(*button)));
            } else {
              ADD_FAILURE() << "the box did not come up";
            }
            box->accept();
          } else {
            ADD_FAILURE() << "no box";
          }
          QTimer::singleShot(0, dialog, [dialog, &checked] {
            dialog->reject();
            checked = true;
          });
        });
        if (!c.email.isEmpty()) {
          dialog->emailEdit->setText(c.email);
          dialog->mailButton->click();
        } else {
          Shell::openUrl(c.webPage, shown.prompt);
        }
      });
      customers->newCustomerButton->click();
      ASSERT_TRUE(waitUntil([&] { return checked; }, 20000));
    }
  }
  EXPECT_EQ(changes.changed, 0) << "boxes moved or resized once on the screen";
}

// The order editor: its frame inside the screen with its designed minimum
// height given up where the screen is lower, its layout whole (no part
// squeezed below what it needs) and its bottom row of commands and status
// bar on the screen.
TEST_F(FitsTheScreen, TheOrderEditorOpensWholeInsideTheScreen) {
  TestDir temp;
  ShownMainWindow shown(temp.path());
  OrderForm& main = shown.main;
  activate(&main);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    OrderInput* editor = nullptr;
    if (!waitUntil([&] {
          return (editor = qobject_cast<OrderInput*>(QApplication::activeModalWidget())) &&
                 QApplication::activeWindow() == editor;
        })) {
      ADD_FAILURE() << "the editor did not come up";
      return;
    }
    const bool inside = waitUntil([&] { return frameOnScreen(*editor) && area.contains(*frameOnScreen(*editor)); });
    EXPECT_TRUE(inside) << "frame " << text(frameOnScreen(*editor)).toStdString() << ", screen "
                        << text(area).toStdString();
    EXPECT_GE(editor->height(), editor->minimumSizeHint().height());
    for (const QWidget* w : std::initializer_list<const QWidget*>{editor->saveButton, editor->cancelButton,
                                                                  editor->shipDateEdit, editor->statusBar})
      EXPECT_TRUE(area.contains(onScreen(*w))) << qPrintable(w->metaObject()->className());
    editor->done(QDialog::Rejected);
    checked = true;
  });
  main.onNewOrder();
  EXPECT_TRUE(waitUntil([&] { return checked; }));
}

}  // namespace
