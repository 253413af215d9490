// Another program on the desktop that copies, as a browser does: it puts a
// text and its HTML on the clipboard and on the selection, writes the X
// windows that hold them ("CLIPBOARD-owner PRIMARY-owner", in decimal, one
// line), then serves them to whoever pastes until it is ended. Run by the
// desktop tests of what the program leaves of another program's copy.
//   test_desktop_copying_program TEXT HTML
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The window that holds the selection of name on the X server.
xcb_window_t selectionOwner(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (!atom) return XCB_WINDOW_NONE;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
  const xcb_window_t w = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(owner);
  std::free(atom);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (args.size() != 3 || !x11) {
    std::fprintf(stderr, "usage: %s TEXT HTML (on an X server)\n", argv[0]);
    return 2;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    auto* data = new QMimeData;
    data->setText(args[1]);
    data->setHtml(args[2]);
    clipboard->setMimeData(data, mode);
  }
  if (!clipboard->ownsClipboard() || !clipboard->ownsSelection()) {
    std::fprintf(stderr, "could not take the clipboard and the selection\n");
    return 1;
  }
  std::printf("%u %u\n", selectionOwner(x11->connection(), "CLIPBOARD"), selectionOwner(x11->connection(), "PRIMARY"));
  std::fflush(stdout);
  return app.exec();
}
