/*
 * Checks model persistence: commit stores the KMJSONMapper JSON under "SC_" plus the class name,
 * and load reads it back after a restart. With nothing stored, load returns false and leaves the
 * fields as they were.
 */
#include <gtest/gtest.h>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMOrderInfoModel.h"
#include "KMKit/KMUserCarModel.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMPersistedModelTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMPersistedModelTest, TheStoredCopyIsTheMappersJSONUnderTheClassName)
{
    KMUserCarModel car;
    car.decdeResponseData(fixtures::carDetailAnswer());

    car.commit();

    EXPECT_EQ(fixtures::storedCopy("SC_KMUserCarModel"), KMJSONMapper::toJSON(car));
}

TEST_F(KMPersistedModelTest, LoadingAfterARestartRestoresTheSameValues)
{
    KMOrderInfoModel row;
    // The row is filled from the first element of the list answer's "orders" array, not from a
    // whole answer.
    KMJSONMapper::fill(row, fixtures::at(fixtures::orderListAnswer(), "orders.0"));
    row.commit();

    env.restart();
    KMOrderInfoModel loaded;
    ASSERT_TRUE(loaded.load());

    EXPECT_EQ(loaded.plate, "沪A12345");
    EXPECT_EQ(loaded.eta, 1780302667.0);
    EXPECT_EQ(KMJSONMapper::toJSON(loaded), KMJSONMapper::toJSON(row));
}

TEST_F(KMPersistedModelTest, LoadingWithNothingStoredChangesNothing)
{
    KMUserCarModel car;
    car.plate = "沪A12345";

    EXPECT_FALSE(car.load());

    EXPECT_EQ(car.plate, "沪A12345");
}

}  // namespace
