#include "store/SaveJournal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>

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

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;  // reflected

// Eight tables, so that the CRC goes eight bytes a step: table k gives the
// CRC of a byte followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
const CrcTables kCrcTables = [] {
  CrcTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (size_t k = 1; k < t.size(); ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}();

// The CRC register after eight more bytes at p (a little-endian machine's).
inline uint32_t eightBytes(uint32_t crc, const unsigned char* p) {
  const CrcTables& t = kCrcTables;
  uint32_t one = 0, two = 0;
  std::memcpy(&one, p, 4);
  std::memcpy(&two, p + 4, 4);
  one ^= crc;
  return t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^
         t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
}

// From this many bytes on, a CRC is taken in four quarters at once.
constexpr size_t kQuarteredFrom = 4096;

// The product of two polynomials modulo the CRC's (both reflected, as the
// CRC holds them); a is never zero.
uint32_t multiplyModulo(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) {
      product ^= b;
      if ((a & (m - 1)) == 0) break;
    }
    b = (b & 1) ? (b >> 1) ^ kCrcPolynomial : b >> 1;
  }
  return product;
}

// x to the power 2^k modulo the CRC's polynomial, k = 0..63.
const std::array<uint32_t, 64> kPowersOfX = [] {
  std::array<uint32_t, 64> t{};
  uint32_t p = 1u << 30;  // x
  for (uint32_t& v : t) {
    v = p;
    p = multiplyModulo(p, p);
  }
  return t;
}();

// The mode lines of the version before.
const QByteArray kPreviousBack = QByteArrayLiteral("-\r\n");
const QByteArray kPreviousForward = QByteArrayLiteral("+\r\n");

const QByteArray kMadeTag = QByteArrayLiteral("new");
const QByteArray kReplacesTag = QByteArrayLiteral("replaces");

const QString kNewerTag = QStringLiteral("newer");
const QString kOlderTag = QStringLiteral("older");

// A number written in digits of base (10 or 16) and nothing else.
bool number(const QByteArray& text, int base, qint64* value) {
  const auto digit = [base](char c) { return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9'; };
  bool ok = false;
  *value = text.toLongLong(&ok, base);
  return ok && !text.isEmpty() && std::all_of(text.begin(), text.end(), digit);
}

}  // namespace

uint32_t crc32(const char* data, size_t size, uint32_t crc) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  if constexpr (std::endian::native == std::endian::little) {
    // A long run of bytes goes as four quarters side by side, whose chains
    // of table lookups do not wait for one another, put together after.
    if (size >= kQuarteredFrom) {
      const size_t quarter = size / 4 & ~size_t{7};
      uint32_t c[4] = {~crc, ~0u, ~0u, ~0u};
      for (size_t at = 0; at < quarter; at += 8)
        for (size_t q = 0; q < 4; ++q) c[q] = eightBytes(c[q], p + q * quarter + at);
      crc = ~c[0];
      for (size_t q = 1; q < 4; ++q) crc = crc32Combine(crc, ~c[q], static_cast<qint64>(quarter));
      p += 4 * quarter;
      size -= 4 * quarter;
    }
    crc = ~crc;
    for (; size >= 8; size -= 8, p += 8) crc = eightBytes(crc, p);
  } else {
    crc = ~crc;
  }
  for (; size > 0; --size, ++p) crc = kCrcTables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t crc32Combine(uint32_t first, uint32_t second, qint64 secondSize) {
  // first times x^(8 * secondSize), modulo the polynomial, plus second.
  uint32_t shift = 1u << 31;  // 1
  for (size_t k = 3; secondSize > 0 && k < kPowersOfX.size(); secondSize >>= 1, ++k)
    if (secondSize & 1) shift = multiplyModulo(kPowersOfX[k], shift);
  return multiplyModulo(shift, first) ^ second;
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
  // The version before's: its mode line, then whole lines of three fields.
  if ((bytes.startsWith(kPreviousBack) || bytes.startsWith(kPreviousForward)) &&
      wholeLines(bytes.mid(kPreviousBack.size()), &texts) && linesOf(texts, 3, &r.lines)) {
    r.kind = Read::Kind::Previous;
    return r;
  }
  r.lines.clear();
  return r;
}

QByteArray madeMark(qint64 size, uint32_t crc) {
  return kMadeTag + ' ' + QByteArray::number(size) + ' ' + QByteArray::number(crc, 16).rightJustified(8, '0') + kLineEnd;
}

QByteArray replacesMark() { return kReplacesTag + kLineEnd; }

Mark readMark(const QByteArray& bytes) {
  Mark m;
  if (!bytes.endsWith(kLineEnd)) return m;
  const QList<QByteArray> fields = bytes.chopped(kLineEnd.size()).split(' ');
  qint64 size = 0, check = 0, seconds = 0, nanoseconds = 0;
  if (fields.size() == 1 && fields[0] == kReplacesTag) {
    m.kind = Mark::Kind::Replaces;
  } else if (fields.size() == 3 && fields[0] == kMadeTag && number(fields[1], 10, &size) && fields[2].size() == 8 &&
             number(fields[2], 16, &check)) {
    m = {Mark::Kind::Made, size, static_cast<uint32_t>(check)};
  } else if (const QList<QByteArray> time = fields.size() == 2 ? fields[1].split('.') : QList<QByteArray>();
             time.size() == 2 && number(fields[0], 10, &size) && number(time[0], 10, &seconds) &&
             number(time[1], 10, &nanoseconds)) {
    m = {Mark::Kind::Made, size, 0, seconds, nanoseconds};
  }
  return m;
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
