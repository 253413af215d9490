/*
 * Reads and stores the three clipboard-import profiles, each a name and nine field keys.
 * loadTemplate takes the first ten lines of a chosen CSV file, line one as the name and the next
 * nine as keys. store checks every text through TextEntry first and copies the profiles into the
 * 1-based settings arrays. When writing them out through SettingsFiles::ImportClose fails, the
 * previous values are put back.
 */
#include "customers/ImportProfiles.h"

#include <vector>

#include "platform/Prompt.h"
#include "store/CsvFile.h"
#include "store/Database.h"
#include "store/SettingsFiles.h"
#include "store/TextEntry.h"

namespace ImportProfiles {

namespace {

const char* const kGroups[] = {"第一組", "第二組", "第三組"};

}  // namespace

QStringList fieldCaptions() {
  return {QStringLiteral("帳號"), QStringLiteral("姓名"), QStringLiteral("性別"),
          QStringLiteral("電話"), QStringLiteral("手機"), QStringLiteral("Email"),
          QStringLiteral("住址"), QStringLiteral("帳號末5碼"), QStringLiteral("備註")};
}

// Splits at CR LF, a lone CR or a lone LF and keeps at most ten lines, padding with empty ones.
// "A\r\nB\nC" gives A, B, C and seven empty lines.
QStringList templateLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  while (start < n && lines.size() < 10) {
    qsizetype i = start;
    while (i < n && text[i] != u'\r' && text[i] != u'\n') ++i;
    lines << text.mid(start, i - start);
    // A CR directly followed by LF is one break, so CR LF files do not produce empty lines in
    // between.
    if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  while (lines.size() < 10) lines << QString();
  return lines;
}

bool store(Database& db, Prompt& prompt, const std::array<Profile, 3>& profiles) {
  const QStringList captions = fieldCaptions();
  std::vector<std::pair<QString, QString>> texts;
  for (size_t p = 0; p < 3; ++p) {
    const QString group = QString::fromUtf8(kGroups[p]);
    // Each text is named by its group and field caption, so a refused text can be pointed out to
    // the user.
    texts.emplace_back(group + QStringLiteral("說明"), profiles[p].name);
    for (size_t k = 0; k < 9; ++k)
      texts.emplace_back(group + captions[static_cast<int>(k)], profiles[p].keys[k]);
  }
  if (!TextEntry::acceptable(prompt, texts)) return false;

  DatabaseSettings& s = db.settings;
  // Copies kept so a failed write can restore the in-memory settings.
  const auto oldMap = s.ImportMap;
  const auto oldName = s.ImportName;
  for (size_t p = 1; p <= 3; ++p) {
    // Profiles are 0-based here while ImportName and ImportMap are used from index 1, hence the
    // shifted index.
    s.ImportName[p] = SettingsFiles::oneLine(profiles[p - 1].name);
    for (size_t k = 1; k <= 9; ++k) s.ImportMap[p][k] = SettingsFiles::oneLine(profiles[p - 1].keys[k - 1]);
  }
  // Before the error is shown, the old names and keys are put back, so the settings in memory stay
  // what they were before this call.
  if (!SettingsFiles::ImportClose(db, prompt)) {
    s.ImportMap = oldMap;
    s.ImportName = oldName;
    prompt.error();
    return false;
  }
  return true;
}

bool loadTemplate(Prompt& prompt, Profile& column) {
  const QString path = prompt.openFile(QStringLiteral("匯入"), QStringLiteral("CSV檔案 (*.csv)"));
  if (path.isEmpty()) return false;
  QString text;
  const Csv::ReadStatus status = Csv::readFile(path, &text);
  if (status != Csv::ReadStatus::Ok) {
    prompt.message(Csv::readFailureText(status), Prompt::Icon::Exclamation);
    return false;
  }
  const QStringList lines = templateLines(text);
  column.name = lines[0];
  for (int k = 0; k < 9; ++k) column.keys[static_cast<size_t>(k)] = lines[k + 1];
  return true;
}

}  // namespace ImportProfiles
