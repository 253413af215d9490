#pragma once
// What the desktop tests share: the main window as the program shows it,
// making a window the active one as the seller's click would, and the X
// server's name for an atom.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "WaitUntil.h"
#include "mainwindow/OrderForm.h"
#include "platform/QtPrompt.h"

// Makes w the active window, as a click of the seller's would (asked again
// while the window manager has not done it: one busy with other windows may
// pass over a request).
inline void activate(QWidget* w) {
  for (int attempt = 0; attempt < 5 && QApplication::activeWindow() != w; ++attempt) {
    w->raise();
    w->activateWindow();
    waitUntil([w] { return QApplication::activeWindow() == w; }, 1000);
  }
  ASSERT_EQ(QApplication::activeWindow(), w) << qPrintable(w->windowTitle());
}

// The main window with the real prompt, its boxes owned as in the program,
// printouts going to tempFolder; shown.
struct ShownMainWindow {
  explicit ShownMainWindow(const QString& tempFolder) {
    prompt.setParent(&main);
    main.db().TempPath = tempFolder;
    main.show();
  }
  QtPrompt prompt;
  OrderForm main{prompt};
};

// The atom of name on the X server (XCB_ATOM_NONE when it cannot be had).
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}
