#pragma once

#include <gtest/gtest.h>

#include <boost/json/fwd.hpp>
#include <memory>

#include "platform/base/NotificationCenter.h"
#include "tests/support/TaskEnvironment.h"

// For tests of answers that may switch the current city: decodes an answer into a `Model` and
// counts the "city_changed_notification" posts.
template <typename Model>
class CityChangeTest : public ::testing::Test {
protected:
    CityChangeTest()
    {
        base::NotificationCenter::defaultCenter().addObserver(this, "city_changed_notification",
                                                              [this](const base::Notification&) { ++cityChanges; });
    }
    ~CityChangeTest() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

    std::shared_ptr<Model> decode(const boost::json::object& answer)
    {
        auto model = std::make_shared<Model>();
        model->decdeResponseData(answer);
        return model;
    }

    testsupport::TaskEnvironment env;
    int cityChanges = 0;
};
