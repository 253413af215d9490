#include "store/SaveJournal.h"

#include <array>

#include "platform/Codec.h"

namespace SaveJournal {

namespace {

constexpr qsizetype kModeSize = 8;
constexpr char kBackByte = 'U';     // 0101 0101
constexpr char kForwardByte = '*';  // 0010 1010
// "<mode> <check>\r\n"
constexpr qsizetype kCheckAt = kModeSize + 1;
constexpr qsizetype kHeadSize = kCheckAt + 8 + 2;

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QByteArray modeBytes(Mode mode) { return QByteArray(kModeSize, mode == Mode::Forward ? kForwardByte : kBackByte); }

Mode modeOf(const QByteArray& bytes) {
  if (bytes.size() < kModeSize) return Mode::Neither;
  const QByteArray m = bytes.left(kModeSize);
  if (m == modeBytes(Mode::Back)) return Mode::Back;
  if (m == modeBytes(Mode::Forward)) return Mode::Forward;
  return Mode::Neither;
}

QByteArray body(const std::vector<Line>& lines) {
  QString text;
  for (const Line& l : lines) text += l.temp + u'\t' + l.name + u'\t' + l.original + QStringLiteral("\r\n");
  return Codec::encode(text);
}

QByteArray headFor(Mode mode, const QByteArray& lines) {
  const QByteArray m = modeBytes(mode);
  const uint32_t check = crc32(lines.constData(), static_cast<size_t>(lines.size()),
                               crc32(m.constData(), static_cast<size_t>(m.size())));
  return m + ' ' + QByteArray::number(check, 16).rightJustified(8, '0') + kLineEnd;
}

// The lines of text split at each CR LF, when text is nothing but whole
// lines of clean code page 950 that each end so; false otherwise.
bool wholeLines(const QByteArray& bytes, QStringList* lines) {
  if (!bytes.isEmpty() && !bytes.endsWith(kLineEnd)) return false;
  bool clean = true;
  const QString text = Codec::decode(bytes, &clean);
  if (!clean) return false;
  *lines = text.split(QStringLiteral("\r\n"));
  lines->removeLast();  // after the last line end
  for (const QString& l : std::as_const(*lines))
    if (l.contains(u'\r') || l.contains(u'\n')) return false;
  return true;
}

// A line as a commit writes it: the temporary file of that very name, and
// the file it replaces of that name in some letter case, or none.
bool lineOf(const QString& text, int fields, Line* line) {
  const QStringList parts = text.split(u'\t');
  if (parts.size() != fields) return false;
  *line = {parts[0], parts[1], fields == 3 ? parts[2] : QString()};
  if (!plainName(line->name) || line->temp != QStringLiteral("~") + line->name + QStringLiteral(".tmp")) return false;
  return line->original.isEmpty() ||
         (plainName(line->original) && line->original.compare(line->name, Qt::CaseInsensitive) == 0);
}

bool linesOf(const QStringList& texts, int fields, std::vector<Line>* lines) {
  for (const QString& t : texts) {
    Line l;
    if (!lineOf(t, fields, &l)) return false;
    lines->push_back(std::move(l));
  }
  return true;
}

const std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

const QString kNewerTag = QStringLiteral("newer");
const QString kOlderTag = QStringLiteral("older");

}  // namespace

uint32_t crc32(const char* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

bool plainName(const QString& n) {
  return !n.isEmpty() && n != QStringLiteral(".") && !n.contains(u'/') && !n.contains(u'\\') &&
         !n.contains(QStringLiteral("..")) && !n.contains(QChar(0));
}

QByteArray head(Mode mode, const std::vector<Line>& lines) { return headFor(mode, body(lines)); }

QByteArray text(Mode mode, const std::vector<Line>& lines) {
  const QByteArray b = body(lines);
  return headFor(mode, b) + b;
}

Read read(const QByteArray& bytes) {
  Read r;
  r.mode = modeOf(bytes);
  QStringList texts;
  // This version's: the head, then whole lines, the check holding.
  if (bytes.size() >= kHeadSize && bytes[kModeSize] == ' ' && bytes.mid(kHeadSize - 2, 2) == kLineEnd &&
      r.mode != Mode::Neither) {
    const QByteArray rest = bytes.mid(kHeadSize);
    if (headFor(r.mode, rest) == bytes.left(kHeadSize) && wholeLines(rest, &texts) && linesOf(texts, 3, &r.lines)) {
      r.kind = Read::Kind::Intact;
      return r;
    }
    r.lines.clear();
    return r;
  }
  // One of the first versions': nothing but whole lines of two fields.
  if (wholeLines(bytes, &texts) && !texts.isEmpty() && linesOf(texts, 2, &r.lines)) {
    r.kind = Read::Kind::Earlier;
    r.mode = Mode::Forward;
    return r;
  }
  r.lines.clear();
  return r;
}

QByteArray keptLine(KeptKind kind, const QString& keptName) {
  return Codec::encode((kind == KeptKind::Newer ? kNewerTag : kOlderTag) + u'\t' + keptName + QStringLiteral("\r\n"));
}

Kept readKept(const QByteArray& bytes) {
  Kept k;
  for (QString line : Codec::decode(bytes).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QString tag = line.section(u'\t', 0, 0);
    const QString name = line.section(u'\t', 1);
    if (!plainName(name) || line.count(u'\t') != 1) continue;
    QStringList* list = tag == kNewerTag ? &k.newer : tag == kOlderTag ? &k.older : nullptr;
    if (list && !list->contains(name)) *list << name;
  }
  return k;
}

}  // namespace SaveJournal
