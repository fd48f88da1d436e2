// SPDX-License-Identifier: GPL-3.0-or-later
// The redo journal's bytes: what DecodeJournal takes (a whole journal
// exactly as it was written) and what it drops (anything torn or changed),
// and what a start does with a journal it drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/journal.h"
#include "store/store_fixture.h"

namespace {

std::vector<JournalEntry> EveryKindOfEntry() {
  const std::string record = std::string("\x01\x00\xff", 3) + "39 bytes of a record";
  return {
      WriteEntry("MOVE.DAT", 78, record.data(), record.size(), false),
      WriteEntry("A:INDEX.DAT", 0, "", 0, true),
      ReplaceEntry("OBJECT.$$N", "OBJECT.LST"),
      CopyEntry("MOVE.DAT", "A:MOVE.DAT"),
      RemoveEntry("B:REMAINDER.DAT"),
  };
}

void ExpectSameEntries(const std::vector<JournalEntry>& got, const std::vector<JournalEntry>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].op, want[i].op) << i;
    EXPECT_EQ(got[i].name, want[i].name) << i;
    EXPECT_EQ(got[i].target, want[i].target) << i;
    EXPECT_EQ(got[i].offset, want[i].offset) << i;
    EXPECT_EQ(got[i].cut, want[i].cut) << i;
    EXPECT_EQ(got[i].bytes, want[i].bytes) << i;
  }
}

TEST(JournalBytes, AWholeJournalReadsBackAsItsEntries) {
  for (const auto& entries : {EveryKindOfEntry(), std::vector<JournalEntry>{}}) {
    std::vector<JournalEntry> decoded = {RemoveEntry("LEFT.OVER")};
    ASSERT_TRUE(DecodeJournal(EncodeJournal(entries), decoded));
    ExpectSameEntries(decoded, entries);
  }
}

TEST(JournalBytes, EveryTornJournalIsDropped) {
  const std::string whole = EncodeJournal(EveryKindOfEntry());
  std::vector<JournalEntry> decoded;
  for (size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(DecodeJournal(std::string_view(whole).substr(0, size), decoded)) << size << " bytes";
    EXPECT_TRUE(decoded.empty()) << size << " bytes";
  }
  // Bytes after a whole journal make it no journal either.
  EXPECT_FALSE(DecodeJournal(whole + '\0', decoded));
}

// A journal of its full length whose bytes are not those written (a sector
// of other data, a bit flipped) is dropped, wherever the change lies: in
// the magic, the length, the entries or the checksum itself.
TEST(JournalBytes, AChangedByteOfAFullLengthJournalIsDropped) {
  const std::string whole = EncodeJournal(EveryKindOfEntry());
  std::vector<JournalEntry> decoded;
  for (size_t at = 0; at < whole.size(); ++at) {
    for (unsigned char flip : {0x01, 0x80}) {
      std::string changed = whole;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      EXPECT_FALSE(DecodeJournal(changed, decoded)) << "byte " << at << " ^ " << int{flip};
    }
  }
}

class JournalStart : public StoreTest {};

// The journal of a change to MOVE.DAT, whole in length but with one byte of
// its entries changed: the start removes it and changes no file.
TEST_F(JournalStart, AFullLengthJournalWithAWrongChecksumIsDroppedAndNothingChanges) {
  WriteFileBytes("MOVE.DAT", "old bytes");
  std::string journal = EncodeJournal({WriteEntry("MOVE.DAT", 0, "new", 3, true)});
  const size_t at = journal.find("new");
  ASSERT_NE(at, std::string::npos);
  journal[at] = 'N';
  WriteFileBytes(kJournalFile, journal);

  const JournalRecovery r = RecoverJournal("");
  EXPECT_TRUE(r.found);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), "old bytes");
  EXPECT_FALSE(FileExistsHere(kJournalFile));

  // The same journal as written is carried out.
  WriteFileBytes(kJournalFile, EncodeJournal({WriteEntry("MOVE.DAT", 0, "new", 3, true)}));
  const JournalRecovery whole = RecoverJournal("");
  EXPECT_TRUE(whole.completed);
  EXPECT_EQ(ReadFileBytes("MOVE.DAT"), "new");
  EXPECT_FALSE(FileExistsHere(kJournalFile));
}

}  // namespace
