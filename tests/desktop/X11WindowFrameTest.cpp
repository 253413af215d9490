// Asking the window manager for a window's frame before it is mapped. On an
// X server where no window manager lives (ctest DesktopWithoutWindowManager),
// what a window manager that died left on the root window, or one that never
// answers, costs no window a wait for the frame.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "DesktopWindows.h"
#include "platform/WindowPlacement.h"
#include "platform/X11WindowFrame.h"

namespace {

struct WithoutWindowManager : ::testing::Test {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  std::vector<xcb_window_t> made;
  QObject* watcher = nullptr;

  void SetUp() override {
    if (qgetenv("KESTRIN_TEST_WINDOW_MANAGER") != "none")
      GTEST_SKIP() << "needs an X server without a window manager (ctest DesktopWithoutWindowManager)";
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    c = x11 ? x11->connection() : nullptr;
    ASSERT_NE(c, nullptr);
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    watcher = WindowPlacement::keepWindowsOnScreen(*qApp);
  }
  void TearDown() override {
    delete watcher;
    if (!c) return;
    xcb_delete_property(c, root, atom("_NET_SUPPORTING_WM_CHECK"));
    xcb_delete_property(c, root, atom("_NET_SUPPORTED"));
    for (xcb_window_t w : made) xcb_destroy_window(c, w);
    xcb_flush(c);
  }

  xcb_atom_t atom(const char* name) { return internAtom(c, name); }
  // A window of nobody's, never mapped (as a window manager's check window).
  xcb_window_t newWindow() {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    made.push_back(w);
    return w;
  }
  // _NET_SUPPORTING_WM_CHECK of window `on`: naming `named`, or none.
  void setCheck(xcb_window_t on, xcb_window_t named) {
    if (named == XCB_WINDOW_NONE)
      xcb_delete_property(c, on, atom("_NET_SUPPORTING_WM_CHECK"));
    else
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 32, 1,
                          &named);
  }
  // The root's _NET_SUPPORTED, with or without the frame request.
  void setSupported(bool frameRequest) {
    std::vector<xcb_atom_t> atoms{atom("_NET_SUPPORTED"), atom("_NET_FRAME_EXTENTS"), atom("_NET_CLIENT_LIST")};
    if (frameRequest) atoms.push_back(atom("_NET_REQUEST_FRAME_EXTENTS"));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
  }
  // The requests for a frame sent while a new window was shown, as the
  // program shows its windows (placed inside the screen first).
  static int requestsWhileShowing() {
    const int before = X11WindowFrame::requestsSent();
    QWidget window;
    window.resize(300, 200);
    window.show();
    return X11WindowFrame::requestsSent() - before;
  }
};

// A window manager that died leaves its properties on the root window: the
// check window they name is gone. Nor is one asked that does not name
// itself from its check window, or that does not offer the request. One
// that lives but never answers is asked once, and not again by the program.
TEST_F(WithoutWindowManager, OnlyALiveWindowManagerIsAskedAndNotAgainOnceItLeftARequestUnanswered) {
  const xcb_window_t gone = newWindow();
  xcb_destroy_window(c, gone);
  const xcb_window_t silent = newWindow();
  setCheck(silent, silent);
  const xcb_window_t mute = newWindow();
  const xcb_window_t other = newWindow();
  setCheck(other, silent);
  const struct {
    const char* what;
    xcb_window_t checkWindow;  // what the root's _NET_SUPPORTING_WM_CHECK names
    bool offersRequest;
  } notAsked[] = {
      {"only the list of what was supported left on the root", XCB_WINDOW_NONE, true},
      {"the check window of a manager that died is gone", gone, true},
      {"the check window names nothing", mute, true},
      {"the check window names another window", other, true},
      {"a live manager that does not offer the request", silent, false},
  };
  for (const auto& left : notAsked) {
    SCOPED_TRACE(left.what);
    setCheck(root, left.checkWindow);
    setSupported(left.offersRequest);
    EXPECT_EQ(requestsWhileShowing(), 0);
  }

  setCheck(root, silent);
  setSupported(true);
  EXPECT_EQ(requestsWhileShowing(), 1);  // asked; no answer comes
  EXPECT_EQ(requestsWhileShowing(), 0);
  EXPECT_EQ(requestsWhileShowing(), 0);
}

// A live window manager (openbox, ctest Desktop) is asked, and tells the
// frame before the window is mapped.
TEST(WithTheWindowManager, ALiveWindowManagerIsAskedAndAnswers) {
  if (!qEnvironmentVariableIsSet("KESTRIN_TEST_ON_DESKTOP") || qgetenv("KESTRIN_TEST_WINDOW_MANAGER") == "none")
    GTEST_SKIP() << "needs a desktop with its window manager (tests/support/with-desktop.sh)";
  QWidget window;
  window.resize(300, 200);
  window.winId();  // created, not shown
  const int before = X11WindowFrame::requestsSent();
  const std::optional<QMargins> frame = X11WindowFrame::askWindowManager(window.windowHandle());
  EXPECT_EQ(X11WindowFrame::requestsSent(), before + 1);
  ASSERT_TRUE(frame.has_value());
  EXPECT_GT(frame->top(), 0);  // a title bar
}

}  // namespace
