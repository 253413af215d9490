#include "platform/QtPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QWindow>
#include <iterator>

#include "platform/AppPaths.h"
#include "platform/FileDialogFolders.h"
#include "platform/PendingPaint.h"
#include "platform/X11WindowFrame.h"

namespace {

// Marks the prompt's own dialogs: they never own the next one.
constexpr char kPromptWindow[] = "kestrinPromptWindow";

QString titleOr(const QString& t) { return t.isEmpty() ? QStringLiteral("Kestrin") : t; }

bool isPromptWindow(const QWidget* w) { return w->property(kPromptWindow).toBool(); }

bool showing(const QWidget* w) { return w->isVisible() && !w->isMinimized(); }

// The window that can own a box in w's place: w's own window when it is
// showing, takes the focus and is not one of the prompt's dialogs, else the
// first such window among those that own it.
QWidget* askingWindow(QWidget* w) {
  for (w = w ? w->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (showing(w) && !isPromptWindow(w) && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
      return w;
  return nullptr;
}

// Whether w is window or one of the windows window owns (not blocked by it
// when it is modal).
bool belongsTo(const QWidget* w, const QWidget* window) {
  for (; w; w = w->parentWidget())
    if (w == window) return true;
  return false;
}

// The break opportunity put into pieces a label cannot break.
constexpr QChar kBreak(0x200B);

// The separators a piece too wide is broken after, in sets: those of the
// first set found in it; within each part, those of the next sets.
const QString kSeparators[] = {QStringLiteral(";,"), QStringLiteral("/?&=#"), QStringLiteral(".@-_:")};

// piece (no blank inside) with break opportunities where it is wider than
// room: after the separators of the first set from `level` on that occurs in
// it, each part seen to the same way; else between its characters (never
// inside one: a surrogate pair or a letter with its marks stays together).
QString broken(const QString& piece, const QFontMetrics& metrics, int room, size_t level) {
  if (metrics.horizontalAdvance(piece) <= room) return piece;
  for (; level < std::size(kSeparators); ++level) {
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < piece.size(); ++i) {
      if (kSeparators[level].contains(piece.at(i))) {
        parts << piece.mid(start, i + 1 - start);
        start = i + 1;
      }
    }
    if (parts.isEmpty()) continue;
    parts << piece.mid(start);
    QString out;
    for (const QString& part : parts) {
      if (!out.isEmpty()) out += kBreak;
      out += broken(part, metrics, room, level + 1);
    }
    return out;
  }
  QString out;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
  qsizetype start = 0;
  for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
    if (start > 0) out += kBreak;
    out += piece.mid(start, end - start);
    start = end;
  }
  return out;
}

// Whether what the clipboard holds in mode was put there by this process.
// The X server's clipboard and selection (Wayland's too) are shared by every
// program on the desktop and tell who holds them; the clipboard of a
// platform that shows nothing on a screen (offscreen, minimal: the tests)
// lives in this process alone, never says it is held, and holds only what
// this process put there.
bool copiedHere(const QClipboard* clipboard, QClipboard::Mode mode) {
  const QString platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") return true;
  switch (mode) {
    case QClipboard::Clipboard: return clipboard->ownsClipboard();
    case QClipboard::Selection: return clipboard->ownsSelection();
    case QClipboard::FindBuffer: return clipboard->ownsFindBuffer();
  }
  return false;
}

}  // namespace

QString QtPrompt::breakableText(const QString& text, const QFontMetrics& metrics, int room) {
  if (text.contains(kBreak)) return text;
  QString out;
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
  qsizetype start = 0;
  for (qsizetype end = lines.toNextBoundary(); end != -1; end = lines.toNextBoundary()) {
    // A piece between two places the label may break, with the blanks or the
    // line end that close it.
    const QString piece = text.mid(start, end - start);
    qsizetype word = piece.size();
    while (word > 0 && piece.at(word - 1).isSpace()) --word;
    out += broken(piece.left(word), metrics, room, 0) + piece.mid(word);
    start = end;
  }
  return out;
}

QtPrompt::QtPrompt(QWidget* parent) : parent_(parent), focusWatch_(std::make_unique<QObject>()) {
  auto noteActive = [this] {
    if (QWidget* w = QApplication::activeWindow(); w && !isPromptWindow(w)) lastActive_ = w;
  };
  noteActive();
  if (qGuiApp) QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, focusWatch_.get(), noteActive);
}

QtPrompt::~QtPrompt() = default;

QWidget* QtPrompt::owner() const {
  QWidget* modal = askingWindow(QApplication::activeModalWidget());
  for (QWidget* candidate : {QApplication::activeWindow(), lastActive_.data(), modal, parent_.data()}) {
    QWidget* w = askingWindow(candidate);
    if (w && (!modal || belongsTo(w, modal))) return w;
  }
  return nullptr;
}

int QtPrompt::ask(QDialog* made, const std::function<void()>& read) {
  const QPointer<QWidget> owner = made->parentWidget();
  const QPointer<QDialog> dialog = made;
  dialog->setProperty(kPromptWindow, true);
  int result = dialog->exec();
  unsigned long boxWindow = 0;  // its window on the X server, while it had one
  if (dialog) {
    if (read) read();
    if (const QWindow* handle = dialog->windowHandle()) boxWindow = static_cast<unsigned long>(handle->winId());
    delete dialog;
  } else {
    result = QDialog::Rejected;  // it went with its owner
  }
  // Back at the window that asked, in front and focused, with the box off
  // the screen before the command goes on: once the window manager has taken
  // the box and its frame away (it no longer manages the box's window), the
  // windows are painted anew.
  if (owner && showing(owner)) {
    owner->raise();
    owner->activateWindow();
  }
  PendingPaint::process([&owner, boxWindow] {
    return (!owner || !showing(owner) || QApplication::activeWindow() == owner) && !X11WindowFrame::managed(boxWindow);
  });
  // Painted now rather than when the window system's word of the uncovered
  // parts arrives, which under load can be after the work has begun; every
  // window showing, not only those under the box where Qt last heard it was
  // (just after the window manager placed it, that can be stale).
  for (QWidget* w : QApplication::topLevelWidgets())
    if (showing(w)) w->repaint();
  return result;
}

QString QtPrompt::tabTable(const QString& text) {
  if (!text.contains(u'\t')) return {};
  QString html = QStringLiteral("<table cellspacing=0 cellpadding=0>");
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& line : lines.split(u'\n')) {
    const QStringList parts = line.split(u'\t', Qt::SkipEmptyParts);
    html += QStringLiteral("<tr>");
    if (parts.size() <= 1) {
      const QString cell = parts.value(0).toHtmlEscaped();
      html += QStringLiteral("<td colspan=2 style='white-space:pre'>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : cell) +
              QStringLiteral("</td>");
    } else {
      html += QStringLiteral("<td style='white-space:pre; padding-right:24px'>") + parts[0].toHtmlEscaped() +
              QStringLiteral("</td><td style='white-space:pre'>") + parts.mid(1).join(u' ').toHtmlEscaped() + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table>");
}

Prompt::Answer QtPrompt::message(const QString& text, Icon icon, Buttons buttons, const QString& title) {
  auto* box = new QMessageBox(owner());
  box->setWindowTitle(titleOr(title));
  if (const QString table = tabTable(text); !table.isEmpty()) {
    box->setTextFormat(Qt::RichText);
    box->setText(table);
  } else {
    // Plain text always (a message that happens to start like a tag is not
    // read as HTML), with long pieces made breakable: the box widens to at
    // most half its screen (500 px) before it wraps, and its label has that
    // less the icon and margins; two thirds of it always fit. Without that,
    // a piece wider than the box may grow makes QMessageBox as wide as the
    // screen (its frame beyond both edges), clip the piece, and take another
    // size just after it appears: a size Qt asks for while the window
    // manager is still framing the box can carry a place Qt has wrong for
    // that moment, and the box lands at the screen's corner with its title
    // bar above it.
    box->setTextFormat(Qt::PlainText);
    const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const int widest = qMin(screen ? screen->availableGeometry().width() / 2 : 500, 500);
    const QString shown = breakableText(text, QFontMetrics(box->font()), widest * 2 / 3);
    box->setText(shown);
    // What the seller selects and copies from the box is the caller's text,
    // without the breaks: to the clipboard or the selection. Every break is
    // taken out of what this process copies or selects while the box is up
    // (the box is modal: that is the box's label), as the label gives it
    // (its line ends are not the caller's): no text of the seller's holds
    // one, as code page 950 has no such character. Another program's copy
    // is none of ours: it stays as that program gave it, every format of
    // it, and that program keeps it (taking it over would leave the
    // clipboard empty once this program ends). Its text is not even asked
    // for.
    if (shown != text) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      QObject::connect(clipboard, &QClipboard::changed, box, [clipboard](QClipboard::Mode mode) {
        if (!copiedHere(clipboard, mode)) return;
        const QString copied = clipboard->text(mode);
        if (copied.contains(kBreak)) clipboard->setText(QString(copied).remove(kBreak), mode);
      });
    }
  }
  switch (icon) {
    case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::Critical: box->setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (ask(box)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
  }
}

std::optional<QString> QtPrompt::input(const QString& text, const QString& title, const QString& initial,
                                       bool password) {
  auto* dialog = new QInputDialog(owner());
  dialog->setWindowTitle(titleOr(title));
  dialog->setLabelText(text);
  dialog->setTextValue(initial);
  dialog->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  QString answer;
  if (ask(dialog, [&] { answer = dialog->textValue(); }) != QDialog::Accepted) return std::nullopt;
  return answer;
}

namespace {
// A file dialog for the owner, starting at start (a folder, or a folder and
// a file name).
QFileDialog* fileDialog(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                        QFileDialog::FileMode mode) {
  auto* dialog = new QFileDialog(owner, titleOr(title), start, filter);
  dialog->setFileMode(mode);
  return dialog;
}

// The file or folder chosen, or empty when cancelled.
QString chosenIn(const QFileDialog* dialog) {
  return dialog->result() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}
}  // namespace

QString QtPrompt::openFile(const QString& title, const QString& filter, const QString& folder) {
  QFileDialog* dialog =
      fileDialog(owner(), title, FileDialogFolders::startPath(filter, folder), filter, QFileDialog::ExistingFile);
  QString chosen;
  ask(dialog, [&] { chosen = chosenIn(dialog); });
  FileDialogFolders::remember(filter, chosen);
  return chosen;
}

QString QtPrompt::saveFile(const QString& title, const QString& filter, const QString& folder, const QString& fileName) {
  QString start = folder;
  if (!fileName.isEmpty()) start = folder.isEmpty() ? fileName : AppPaths::withSlash(folder) + fileName;
  QFileDialog* dialog =
      fileDialog(owner(), title, FileDialogFolders::startPath(filter, start), filter, QFileDialog::AnyFile);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  QString chosen;
  ask(dialog, [&] { chosen = chosenIn(dialog); });
  FileDialogFolders::remember(filter, chosen);
  return chosen;
}

QString QtPrompt::pickFolder(const QString& title, const QString& folder) {
  const QString start = (!folder.isEmpty() && QFileInfo(folder).isDir()) ? folder : QDir::homePath();
  QFileDialog* dialog = fileDialog(owner(), title, start, {}, QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  QString p;
  ask(dialog, [&] { p = chosenIn(dialog); });
  return p.isEmpty() ? p : AppPaths::withSlash(p);
}
