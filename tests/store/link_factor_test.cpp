// Index linking: the compounded factor, the remembered result and when it
// must be dropped.
#include <gtest/gtest.h>

#include "core/amounts/today.h"
#include "core/store/index_file.h"
#include "core/store/index_linking.h"
#include "core/store/month_tables.h"
#include "core/store/refresh_data.h"
#include "platform/cp862.h"
#include "store/store_fixture.h"

namespace {

class LinkFactorTest : public StoreTest {
 protected:
  // Base month January 2024; January 2 %, February 1 %, March 0; today April.
  void SetUp() override {
    StoreTest::SetUp();
    UseDate(2024, 4, 20);
    MakeBooks(2024, 1, {}, {2.0, 1.0, 0.0});
  }
};

TEST_F(LinkFactorTest, CompoundsTheChangesUpToTodaysMonth) {
  struct Case {
    int year, month;
    double factor;
  };
  const Case cases[] = {
      {2024, 1, 1.02 * 1.01}, {2024, 2, 1.01}, {2024, 3, 1.0}, {2024, 4, 1.0}, {2024, 9, 1.0}, {2030, 1, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LinkFactorValue(c.year, c.month), c.factor, 1e-10) << c.year << "-" << c.month;
    EXPECT_EQ(LinkFactor(c.year, c.month), ToReal48(ToDouble(LinkFactor(c.year, c.month))));
  }
  // Asked again (the remembered result) the factor is the same.
  const Real48 january = LinkFactor(2024, 1);
  EXPECT_EQ(LinkFactor(2024, 1), january);
}

TEST_F(LinkFactorTest, OffGivesExactlyOne) {
  SetIndexLinked(false);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ אל "_cp);
  for (int month = 1; month <= 4; ++month) EXPECT_EQ(LinkFactor(2024, month), ToReal48(1.0)) << month;
  SetIndexLinked(true);
  EXPECT_EQ(IndexLinkedLabel(), "דדמ דומצ "_cp);
  EXPECT_GT(LinkFactorValue(2024, 1), 1.03);
}

TEST_F(LinkFactorTest, FallingPricesAndMonthsBeforeTheBaseMonth) {
  SetIndexByMonth(2, ToReal48(-0.5));
  EXPECT_NEAR(LinkFactorValue(2024, 3), 0.995, 1e-10);
  // A month before the base month: only the base month on counts.
  EXPECT_NEAR(LinkFactorValue(2023, 6), 1.02 * 1.01 * 0.995, 1e-10);
}

// A remembered factor never outlives the values it was made of.
TEST_F(LinkFactorTest, ForgottenWhenAnIndexValueChanges) {
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
  ASSERT_TRUE(StoreIndexChange(2, ToReal48(3.0), false));  // March
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302 * 1.03, 1e-10);
  SetIndexByMonth(0, ToReal48(0.0));
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.01 * 1.03, 1e-10);
}

TEST_F(LinkFactorTest, ForgottenByTheDataRefreshAndANewDate) {
  WriteMoves({});
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
  // The refresh reads the date again (now May) and the index values from
  // the file, as after a restore from diskette.
  WriteIndexFile(2024, 1, 1, {2.0, 1.0, 0.0, 4.0});
  UseDate(2024, 4, 20);
  SetDate(2024, 5, 2);  // the program still has the old date until the refresh
  ASSERT_TRUE(RefreshData());
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302 * 1.04, 1e-10);
  // A new date alone also counts afresh.
  UseDate(2024, 4, 1);
  EXPECT_NEAR(LinkFactorValue(2024, 1), 1.0302, 1e-10);
}

}  // namespace
