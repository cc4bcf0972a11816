/*
 * Tests the process-wide AudioSession. It starts as SoloAmbient and inactive, and setCategory and
 * setActive change it and return true. After setAvailable(false), both setters return false and
 * leave the category and activation as they were.
 */
#include <gtest/gtest.h>

#include "platform/device/AudioSession.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::AudioCategory;
using device::AudioSession;

TEST(AudioSessionTest, KeepsItsCategoryAndActivationUnlessItCannotBeHad)
{
    testsupport::TaskEnvironment env;
    EXPECT_EQ(AudioSession::category(), AudioCategory::SoloAmbient);
    EXPECT_FALSE(AudioSession::isActive());

    EXPECT_TRUE(AudioSession::setCategory(AudioCategory::PlayAndRecord));
    EXPECT_TRUE(AudioSession::setActive(true));
    EXPECT_EQ(AudioSession::category(), AudioCategory::PlayAndRecord);
    EXPECT_TRUE(AudioSession::isActive());

    AudioSession::setAvailable(false);
    EXPECT_FALSE(AudioSession::setCategory(AudioCategory::SoloAmbient));
    EXPECT_FALSE(AudioSession::setActive(false));
    EXPECT_EQ(AudioSession::category(), AudioCategory::PlayAndRecord);
    EXPECT_TRUE(AudioSession::isActive());
}

}  // namespace
