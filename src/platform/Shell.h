#pragma once
// Handing web addresses, mail address lists and local files to the desktop.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class Prompt;

namespace Shell {

// Every address and file is handed to the desktop's opener, xdg-open, run
// with the address as its one argument (never through a shell), without
// waiting for it: openUrl, openMail and showLocalFile return at once. No
// opener, or one that fails to start, is reported at once; one that ends
// with a failure (a non-zero exit, a crash) within OpenerGraceMs is reported
// then, through the caller's prompt if that prompt still exists. One still
// running by then counts as opened (some openers wait for the program they
// started) and is left to run.
inline constexpr int OpenerGraceMs = 3000;
// Openers started and not yet ended.
int openersRunning();

// When set, every open goes through this hook instead of the opener, and
// its answer (false: no program takes it) is reported at once. Tests put a
// recorder here so nothing is launched.
extern std::function<bool(const QUrl&)> openHook;

// Opens a web or mail address. Only http, https, ftp and mailto are opened;
// text starting "www." gets "http://" in front. Anything else (blank text,
// file paths, other schemes) is ignored and gives false. Blanks around the
// text are dropped; blanks and other characters inside it are handed on
// percent-encoded. When no program takes the address (no browser, no mail
// program), the user is told so in one message naming it, as the desktop's
// own shell does. False when the text was ignored or the opener could not
// be started; true once the opener runs (a later failure is told then).
bool openUrl(const QString& text, Prompt& prompt);

// The address (text after the scheme check) openUrl would hand on, or an
// invalid QUrl when it would ignore the text.
QUrl urlFor(const QString& text);

// A web address kept with an order line (the order editor's 打開網址, the
// purchase history's and the products-in-orders list's 連結): what urlFor
// gives for http, https and ftp, text starting "www." taken as http; an
// invalid QUrl for anything else, a mailto too. Every window opens a line's
// address by this rule.
QUrl webAddress(const QString& text);
// Opens webAddress(text) as openUrl does; text that is no web address is
// ignored (false).
bool openWebAddress(const QString& text, Prompt& prompt);

// "mailto:" followed by the addresses, each percent-encoded ("@" kept) and
// joined with ","; an entry holding several addresses (separated by ";" or
// ",") gives each of them; empty addresses are skipped.
QString mailtoUrl(const QStringList& addresses);

// Opens a new message in the mail program to the addresses (as mailtoUrl
// lists them); with none, a message without addressee ("mailto:" alone).
// Without a mail program the user is told so, as openUrl does.
bool openMail(const QStringList& addresses, Prompt& prompt);

// The message shown when no program takes url: what could not be opened,
// the address as the user reads it, a long one cut (see addressShown).
QString addressNotOpenedText(const QUrl& url);
// The address as that message shows it: decoded, the addresses of a mailto
// list separated by ", ", at most ShownAddressLength characters; a longer
// one is cut (a list after its last whole address that fits) and ends "…".
QString addressShown(const QUrl& url);
inline constexpr int ShownAddressLength = 200;

// Opens a file written or shipped for the user to read (a printout, the
// manual) in the browser. When no program takes it, the user is told so,
// with the file's full path, so it can be opened or printed another way.
// False for an empty path or an opener that could not be started.
bool showLocalFile(const QString& path, Prompt& prompt);
// That message for the file at path.
QString notOpenedText(const QString& path);

}  // namespace Shell
