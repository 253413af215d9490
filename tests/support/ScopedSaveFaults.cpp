/*
 * Keeps a test's requested failures and answers the save code's fault queries from them. The
 * constructor installs this object in place of the previous one and the destructor puts that one
 * back. Every setter and every query takes the same mutex, so writers on other threads see a
 * consistent state. The budget and rename queries use up counters on each call, so the order of
 * the writers' calls decides which one fails.
 */
#include "ScopedSaveFaults.h"

#include <algorithm>

ScopedSaveFaults::ScopedSaveFaults() : previous_(SaveFaults::install(this)) {}

ScopedSaveFaults::~ScopedSaveFaults() { SaveFaults::install(previous_); }

void ScopedSaveFaults::failAfterBytes(qint64 bytes, int transactions) {
  std::lock_guard lock(mutex_);
  failBytes_ = bytes;
  // A negative byte count clears the transaction count, so transactionByteBudget answers -1 from
  // then on.
  failTransactions_ = bytes < 0 ? 0 : transactions;
}

void ScopedSaveFaults::crashAfterRenames(int renames) {
  std::lock_guard lock(mutex_);
  crashAfter_ = renames;
}

void ScopedSaveFaults::failRenames(int after, int count) {
  std::lock_guard lock(mutex_);
  renamesBeforeFailure_ = after;
  failingRenames_ = after < 0 ? 0 : count;
}

void ScopedSaveFaults::failJournalSwitch(bool fail) {
  std::lock_guard lock(mutex_);
  failSwitch_ = fail;
}

void ScopedSaveFaults::crashAfterCommitPoint(bool crash) {
  std::lock_guard lock(mutex_);
  crashAtCommitPoint_ = crash;
}

// For a count of zero or more, every rename from that point fails (a million is more than any
// commit makes), so the undoing fails along with the journal switch.
void ScopedSaveFaults::cutCommit(int renames) {
  if (renames < 0) {
    crashAfterCommitPoint();
    return;
  }
  failRenames(renames, 1000000);
  failJournalSwitch();
}

void ScopedSaveFaults::failArchiveAfterBytes(qint64 bytes) {
  std::lock_guard lock(mutex_);
  archiveBudget_ = bytes;
}

void ScopedSaveFaults::failArchiveFolderSync(bool fail) {
  std::lock_guard lock(mutex_);
  failArchiveSync_ = fail;
}

void ScopedSaveFaults::failJournalRead(bool fail) {
  std::lock_guard lock(mutex_);
  failJournalRead_ = fail;
}

void ScopedSaveFaults::crashRecoveryAfter(int changes) {
  std::lock_guard lock(mutex_);
  recoveryCrashAfter_ = changes;
}

void ScopedSaveFaults::failRecoveryFolderSync(bool fail) {
  std::lock_guard lock(mutex_);
  failRecoverySync_ = fail;
}

void ScopedSaveFaults::withoutDiskFlush() {
  std::lock_guard lock(mutex_);
  flushes_ = false;
}

void ScopedSaveFaults::withoutHardLinks() {
  std::lock_guard lock(mutex_);
  hardLinks_ = false;
}

// Each call uses up one transaction: after failAfterBytes(300, 2), two calls answer 300 and later
// calls answer -1.
qint64 ScopedSaveFaults::transactionByteBudget() {
  std::lock_guard lock(mutex_);
  if (failBytes_ < 0 || failTransactions_ <= 0) return -1;
  --failTransactions_;
  return failBytes_;
}

// Budget 100: a 60-byte write takes 60 and leaves 40; the next 60-byte write takes 40 and leaves
// 0; every write after that gets 0.
qint64 ScopedSaveFaults::archiveBytesAllowed(qint64 len) {
  std::lock_guard lock(mutex_);
  if (archiveBudget_ < 0) return len;
  const qint64 take = std::min(archiveBudget_, len);
  archiveBudget_ = take < len ? 0 : archiveBudget_ - len;
  return take;
}

bool ScopedSaveFaults::countsArchiveWrites() {
  std::lock_guard lock(mutex_);
  return archiveBudget_ >= 0;
}

bool ScopedSaveFaults::archiveFolderSyncSucceeds() {
  std::lock_guard lock(mutex_);
  return !failArchiveSync_;
}

// With failRenames(2, 1), the first two calls succeed and count down to 0, the third fails, and
// later calls succeed. With -1, neither branch runs, so every rename succeeds.
bool ScopedSaveFaults::renameSucceeds() {
  std::lock_guard lock(mutex_);
  if (renamesBeforeFailure_ == 0 && failingRenames_ > 0) {
    --failingRenames_;
    return false;
  }
  if (renamesBeforeFailure_ > 0) --renamesBeforeFailure_;
  return true;
}

// True for every placed count at or past the limit, not only at the limit itself.
bool ScopedSaveFaults::crashesAfter(int placed) {
  std::lock_guard lock(mutex_);
  return crashAfter_ >= 0 && placed >= crashAfter_;
}

bool ScopedSaveFaults::journalSwitchSucceeds() {
  std::lock_guard lock(mutex_);
  return !failSwitch_;
}

bool ScopedSaveFaults::crashesAfterCommitPoint() {
  std::lock_guard lock(mutex_);
  return crashAtCommitPoint_;
}

bool ScopedSaveFaults::journalReadSucceeds() {
  std::lock_guard lock(mutex_);
  return !failJournalRead_;
}

bool ScopedSaveFaults::recoveryCrashesAfter(int changes) {
  std::lock_guard lock(mutex_);
  return recoveryCrashAfter_ >= 0 && changes >= recoveryCrashAfter_;
}

bool ScopedSaveFaults::recoveryFolderSyncSucceeds() {
  std::lock_guard lock(mutex_);
  return !failRecoverySync_;
}

bool ScopedSaveFaults::flushesToDisk() {
  std::lock_guard lock(mutex_);
  return flushes_;
}

bool ScopedSaveFaults::keepsHardLinks() {
  std::lock_guard lock(mutex_);
  return hardLinks_;
}
