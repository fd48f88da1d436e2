// SPDX-License-Identifier: GPL-3.0-or-later
// Byte layouts of the data files' records.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "core/store/records.h"
#include "platform/cp862.h"

namespace {

using namespace std::string_literals;

// Pins the on-disk form of the store's records by encoding hand-filled ones and comparing the
// result with bytes written out by hand. Decoders are then checked by equality with the source
// record, and a random round trip shows that even invalid field values survive. Comparisons go
// through strings built with an explicit length, so zero bytes count like others. The last test
// covers the year field that packs a creation day with a base year.
std::string Bytes(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST(MoveRecordLayout, FieldsAtTheirOffsets) {
  MoveRecord r;
  r.year = 1994;  // 0x07CA
  r.month = 11;
  r.day = 30;
  SetDescription(r, "םחל"_cp);
  r.category = 7;
  r.amount = ToReal48(-12.5);
  const MoveBytes b = EncodeMoveRecord(r);

  // Numbers are stored low byte first, so 0x07CA becomes CA 07; the last byte here is the
  // description's length, 3.
  std::string expected = "\xCA\x07\x0B\x1E\x03";
  expected += std::string("םחל"_cp);
  expected += std::string(24, ' ');           // rest of the 27 characters
  expected += '\x07';                         // category at 32
  // The exponent byte 0x84 means 2^3, and 12.5 / 8 = 1.5625; the fraction .5625 with the sign bit
  // on top gives C8. The s suffix keeps the zero bytes, where a plain literal would end at the
  // first.
  expected += "\x84\x00\x00\x00\x00\xC8"s;    // -12.5 at 33
  ASSERT_EQ(expected.size(), 39u);
  EXPECT_EQ(Bytes(b.data(), b.size()), expected);
  EXPECT_EQ(DecodeMoveRecord(b.data()), r);
  EXPECT_EQ(DescriptionText(r), std::string("םחל"_cp));
}

TEST(MoveRecordLayout, DescriptionIsCutAndItsLengthByteBounded) {
  MoveRecord r;
  SetDescription(r, std::string(40, 'x'));
  EXPECT_EQ(r.descriptionLength, 27);
  EXPECT_EQ(DescriptionText(r), std::string(27, 'x'));
  r.descriptionLength = 200;  // a corrupt length byte never reads past the field
  EXPECT_EQ(DescriptionText(r).size(), 27u);
}

TEST(IndexRecordLayout, FieldsAtTheirOffsets) {
  IndexRecord r;
  r.year = 16992;  // 0x4260
  r.month = 5;
  r.indexChange = ToReal48(1.0);
  r.expenseTotal = ToReal48(-1.0);
  r.incomeTotal = ToReal48(100.0);
  r.lastRecord = 0x1234;
  std::array<uint8_t, 23> b{};
  EncodeIndexRecord(r, b.data());
  // After year and month come three six-byte amounts, change, expenses and income, then the
  // two-byte record number: 2 + 1 + 18 + 2 = 23.
  const std::string expected =
      "\x60\x42\x05"
      "\x81\x00\x00\x00\x00\x00"
      "\x81\x00\x00\x00\x00\x80"
      "\x87\x00\x00\x00\x00\x48"
      "\x34\x12"s;
  EXPECT_EQ(Bytes(b.data(), b.size()), expected);
  EXPECT_EQ(DecodeIndexRecord(b.data()), r);
}

TEST(ObjectSumRecordLayout, CategoryCAtOffsetTwelveTimesCMinusOne) {
  ObjectSumRecord r;
  r.entries[0].expense = ToReal48(-1.0);
  r.entries[99].income = ToReal48(1000000.0);
  std::array<uint8_t, 1200> b{};
  EncodeObjectSumRecord(r, b.data());
  EXPECT_EQ(Bytes(b.data(), 12), "\x81\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00"s);
  // Category 100 starts at 99 * 12 = 1188, and its income follows the six bytes of its expense.
  EXPECT_EQ(Bytes(b.data() + 99 * 12, 12), "\x00\x00\x00\x00\x00\x00\x94\x00\x00\x00\x24\x74"s);
  EXPECT_EQ(SumOfCategory(r, 100).income, ToReal48(1000000.0));
  // Categories run from 1 to 100; a number outside that range gives an empty sum instead of
  // reaching past the entries.
  EXPECT_EQ(SumOfCategory(r, 0), CategorySum{});
  EXPECT_EQ(SumOfCategory(r, 101), CategorySum{});
}

TEST(RemainderRecordLayout, BalanceThenCount) {
  RemainderRecord r;
  r.balance = ToReal48(0.5);
  r.recordCount = 50;
  std::array<uint8_t, 8> b{};
  EncodeRemainderRecord(r, b.data());
  EXPECT_EQ(Bytes(b.data(), b.size()), "\x80\x00\x00\x00\x00\x00\x32\x00"s);
}

TEST(ObjectNameLayout, LengthThenTenCharacters) {
  const ObjectName blank = BlankCategoryName();
  std::array<uint8_t, 11> b{};
  EncodeObjectName(blank, b.data());
  // A blank name has the full length 10 and ten spaces, not length 0.
  EXPECT_EQ(Bytes(b.data(), b.size()), "\x0A          ");
  EXPECT_TRUE(IsBlankCategoryName(blank));
  EXPECT_FALSE(IsBlankCategoryName(MakeObjectName("ןוזמ"_cp)));
  EXPECT_EQ(NameText(MakeObjectName("this name is too long")), "this name ");
}

// Whatever bytes a file holds, reading a record and writing it back gives
// the same bytes: nothing a record carries is lost.
TEST(RecordLayouts, EveryByteRoundTrips) {
  std::mt19937 random(7);
  std::array<uint8_t, 1200> in{};
  std::array<uint8_t, 1200> out{};
  for (int trial = 0; trial < 200; ++trial) {
    for (uint8_t& b : in) b = static_cast<uint8_t>(random());
    out.fill(0xEE);
    // Most random length bytes exceed 27, so decoding has to keep the raw value; only
    // DescriptionText bounds it.
    EncodeMoveRecord(DecodeMoveRecord(in.data()), out.data());
    EXPECT_EQ(Bytes(out.data(), 39), Bytes(in.data(), 39));
    EncodeObjectName(DecodeObjectName(in.data()), out.data());
    EXPECT_EQ(Bytes(out.data(), 11), Bytes(in.data(), 11));
    EncodeIndexRecord(DecodeIndexRecord(in.data()), out.data());
    EXPECT_EQ(Bytes(out.data(), 23), Bytes(in.data(), 23));
    EncodeRemainderRecord(DecodeRemainderRecord(in.data()), out.data());
    EXPECT_EQ(Bytes(out.data(), 8), Bytes(in.data(), 8));
    EncodeObjectSumRecord(DecodeObjectSumRecord(in.data()), out.data());
    EXPECT_EQ(Bytes(out.data(), 1200), Bytes(in.data(), 1200));
  }
}

TEST(BaseYear, PackedYearOfRecordZero) {
  struct Case {
    uint16_t field;
    int year;
    int day;
  };
  // The field divided by 1000 gives the day, and the remainder gives the year: above 500 it counts
  // from 1000, otherwise from 2000. So 15499 is day 15 of 2499, while a plain 2005 still reads as
  // year 2005, with 2 as its day.
  const Case cases[] = {
      {16992, 1992, 16}, {2005, 2005, 2}, {15499, 2499, 15}, {501, 1501, 0}, {500, 2500, 0}, {31024, 2024, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseYearOf(c.field), c.year) << c.field;
    EXPECT_EQ(CreationDayOf(c.field), c.day) << c.field;
  }
  EXPECT_EQ(PackBaseYear(2024, 15), 15024);
  EXPECT_EQ(PackBaseYear(1992, 16), 16992);
  EXPECT_EQ(PackBaseYear(1999, 31), 31999);
  EXPECT_EQ(BaseYearOf(PackBaseYear(1999, 31)), 1999);
}

}  // namespace
