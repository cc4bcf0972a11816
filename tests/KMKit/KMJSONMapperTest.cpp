/*
 * Tests KMJSONMapper's field-table mapping on SampleModel, which has one field of each KMKind,
 * dotted key paths and read/write date steps. Most tests start from presetModel, which fills every
 * field. They then overlay an object with fill and read the result back through toJSON, so a case
 * can tell a kept value, a converted value and a cleared one apart. Other tests cover key paths
 * that stop at a missing segment, merging of shared path prefixes on write, overlays of a shared
 * model, and non-finite numbers in both directions. The rest cover data that is not one JSON
 * object, very deep values, the date steps and KMNumber equality.
 */
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Element type for SampleModel's list and nested fields; its two-column table maps each key to the
// property of the same name.
class SampleItem {
public:
    static const KMFieldTable<SampleItem>& fields();

    std::optional<std::string> name;
    std::int32_t count = 0;
};

// One field of every kind, a dotted key path with "-1" as a key, and date steps.
class SampleModel {
public:
    // Model::fields() is the table KMJSONMapper and the round-trip helper take a type's mapping
    // from.
    static const KMFieldTable<SampleModel>& fields();

    std::optional<std::string> text;
    std::optional<KMNumber> number;
    std::int32_t int32 = 0;
    std::int64_t int64 = 0;
    float float32 = 0;
    double float64 = 0;
    bool flag = false;
    std::optional<double> date;
    std::optional<boost::json::object> dictionary;
    std::vector<std::shared_ptr<SampleItem>> list;
    std::shared_ptr<SampleItem> nested;
    std::optional<std::string> deep;
    std::int32_t deepCount = 0;

    // Passed to the table as its after-mapping step and its before-output step, so both run with
    // the same object fill or toJSON is working on.
    void readDate(const boost::json::object& json) { KMJSONConvert::readDate(date, json, "date"); }
    void writeDate(boost::json::object& json) const { KMJSONConvert::writeDate(date, json, "date"); }
};

const KMFieldTable<SampleItem>& SampleItem::fields()
{
    // Function-local static: built once on the first call and shared by every later call.
    static const KMFieldTable<SampleItem> table{{
        {"name", KMKind::text, &SampleItem::name},
        {"count", KMKind::int32, &SampleItem::count},
    }};
    return table;
}

const KMFieldTable<SampleModel>& SampleModel::fields()
{
    using M = SampleModel;
    // Three-column entries give the property name, then the key path, then kind and member. The
    // path "outer.inner.-1" splits on dots into outer, inner and the key "-1". deepCount shares
    // the outer prefix with it.
    static const KMFieldTable<M> table{
        {
            {"text",       "text",           KMKind::text,                  &M::text},
            {"number",     "number",         KMKind::number,                &M::number},
            {"int32",      "int32",          KMKind::int32,                 &M::int32},
            {"int64",      "int64",          KMKind::int64,                 &M::int64},
            {"float32",    "float32",        KMKind::float32,               &M::float32},
            {"float64",    "float64",        KMKind::float64,               &M::float64},
            {"flag",       "flag",           KMKind::flag,                  &M::flag},
            {"date",       "date",           KMKind::date,                  &M::date},
            {"dictionary", "dictionary",     KMKind::dictionary,            &M::dictionary},
            {"list",       "list",           KMKind::listOf<SampleItem>,    &M::list},
            {"nested",     "nested",         KMKind::modelOf<SampleItem>,   &M::nested},
            {"deep",       "outer.inner.-1", KMKind::text,                  &M::deep},
            {"deepCount",  "outer.count",    KMKind::int32,                 &M::deepCount},
        },
        &M::readDate,
        &M::writeDate,
    };
    return table;
}

// Every field holds a value, so that "unchanged" and "cleared" can be told apart.
SampleModel presetModel()
{
    SampleModel model;
    // The outer object fills deep and deepCount through their key paths; every other key fills the
    // field of its own name, with 7 or "old".
    KMJSONMapper::fill(model, fixtures::parse(R"({"text": "old", "number": 7, "int32": 7, "int64": 7,
        "float32": 7, "float64": 7, "flag": true, "date": 7, "dictionary": {"old": true},
        "list": [{"name": "old"}], "nested": {"name": "old"},
        "outer": {"inner": {"-1": "old"}, "count": 7}})"));
    return model;
}

// Turns each of Boost.JSON's three number kinds into a double, and anything else into nullopt, so
// sameJSON can match an int64 5 against a double 5.
std::optional<double> numberOf(const boost::json::value& value)
{
    if (auto* integer = value.if_int64())
        return static_cast<double>(*integer);
    if (auto* unsignedInteger = value.if_uint64())
        return static_cast<double>(*unsignedInteger);
    if (auto* real = value.if_double())
        return *real;
    return std::nullopt;
}

// Numbers compare by value whatever their JSON kind (within the last digit that the JSON
// parser may round differently); everything else as JSON.
bool sameJSON(const boost::json::value& a, const boost::json::value& b)
{
    auto x = numberOf(a);
    auto y = numberOf(b);
    // Relative tolerance: for 1.8446744073709552e19 the allowance is about 18446, a few steps of
    // the last bit at that size (each 4096). For two zeros, 0 <= 0 passes.
    if (x && y)
        return std::fabs(*x - *y) <= 1e-15 * std::fmax(std::fabs(*x), std::fabs(*y));
    // A number against a non-number, or two non-numbers, fall to plain Boost.JSON equality.
    return a == b;
}

// Wrapping the text as the value of key v lets a bare scalar like 12 or null go through the object
// parser.
boost::json::value parseValue(const char* text)
{
    return fixtures::parse(std::string(R"({"v": )") + text + "}")["v"];
}

class KMJSONMapperTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMJSONMapperTest, EachKindConvertsWhatTheServerSendsByTheRules)
{
    struct Case {
        const char* key;
        const char* input;
        const char* written;   // the field as written back; nullptr: the field has no value
    };
    // Rows are grouped by kind. A written "old" or 7 means the preset survived because the input
    // was not accepted for that kind, while nullptr means the field was cleared and left out.
    // Worked cases: text takes numbers as their digits but keeps "old" for true. The number kind
    // reads the leading number of "12abc" as 12 and of "1e5" as 1, and clears for "Nil" but gives
    // 0 for "nULL". int32 clamps 3e9 to 2147483647, and list drops non-object elements and clears
    // on [].
    const Case cases[] = {
        {"text", R"("abc")", R"("abc")"},
        {"text", "12", R"("12")"},
        {"text", "-3", R"("-3")"},
        {"text", "8.5", R"("8.5")"},
        {"text", "1e22", R"("10000000000000000000000")"},
        {"text", "0.00001", R"("0.00001")"},
        {"text", "null", nullptr},
        {"text", "true", R"("old")"},
        {"text", "{}", R"("old")"},
        {"text", "[1]", R"("old")"},

        {"number", "5", "5"},
        {"number", "2.5", "2.5"},
        {"number", "true", "1"},
        {"number", "false", "0"},
        {"number", R"("true")", "1"},
        {"number", R"("YES")", "1"},
        {"number", R"("No")", "0"},
        {"number", R"("FALSE")", "0"},
        {"number", R"("null")", nullptr},
        {"number", R"("<null>")", nullptr},
        {"number", R"x("(NULL)")x", nullptr},
        {"number", R"("Nil")", nullptr},
        {"number", R"("nULL")", "0"},
        {"number", R"("12abc")", "12"},
        {"number", R"("3.75kg")", "3.75"},
        {"number", R"("1e5")", "1"},
        {"number", R"("abc")", "0"},
        {"number", R"("  42")", "42"},
        {"number", "null", nullptr},
        {"number", "{}", nullptr},
        {"number", "[]", nullptr},
        {"number", "18446744073709551615", "1.8446744073709552e19"},

        {"int32", "7.9", "7"},
        {"int32", "-7.9", "-7"},
        {"int32", R"("42")", "42"},
        {"int32", R"("4.5")", "4"},
        {"int32", "true", "1"},
        {"int32", "null", "0"},
        {"int32", "{}", "0"},
        {"int32", "3e9", "2147483647"},
        {"int32", "-3e9", "-2147483648"},
        {"int32", "4294967297", "2147483647"},
        {"int32", R"("99999999999999999999")", "2147483647"},

        {"int64", "9.99", "9"},
        {"int64", "1e19", "9223372036854775807"},
        {"int64", "-1e19", "-9223372036854775808"},
        {"int64", "18446744073709551615", "9223372036854775807"},
        {"int64", "1e999", "9223372036854775807"},
        {"int64", R"("1e999.")", "9223372036854775807"},

        {"float32", R"("2.5")", "2.5"},
        {"float32", "1e300", "3.4028234663852886e38"},
        {"float32", "-1e300", "-3.4028234663852886e38"},
        {"float32", "null", "0"},

        {"float64", "-0.125", "-0.125"},
        {"float64", R"("yes")", "1"},
        {"float64", "1e999", "1.7976931348623157e308"},
        {"float64", "[]", "0"},

        {"flag", "0", "false"},
        {"flag", "2", "true"},
        {"flag", "0.25", "true"},
        {"flag", R"("no")", "false"},
        {"flag", R"("1")", "true"},
        {"flag", R"("abc")", "false"},
        {"flag", "null", "false"},

        {"date", "90.5", "90.5"},
        {"date", "0", "0"},
        {"date", R"("90")", "7"},
        {"date", "null", "7"},
        {"date", "true", "7"},

        {"dictionary", R"({"a": 1})", R"({"a": 1})"},
        {"dictionary", "null", nullptr},
        {"dictionary", R"("x")", R"({"old": true})"},
        {"dictionary", "[]", R"({"old": true})"},

        {"list", R"([{"name": "a"}, 3, null, "x", [], {"name": "b"}])",
         R"([{"name": "a", "count": 0}, {"name": "b", "count": 0}])"},
        {"list", "[]", nullptr},
        {"list", "null", nullptr},
        {"list", R"("x")", R"([{"name": "old", "count": 0}])"},
        {"list", "{}", R"([{"name": "old", "count": 0}])"},

        {"nested", R"({"count": 3})", R"({"count": 3})"},
        {"nested", "null", nullptr},
        {"nested", R"("x")", R"({"name": "old", "count": 0})"},
        {"nested", "[]", R"({"name": "old", "count": 0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " <- " + c.input);
        // A fresh preset per case, so one row's overlay cannot carry into the next.
        SampleModel model = presetModel();
        // The overlay holds only the key under test; every other preset field stays as it was.
        KMJSONMapper::fill(model, boost::json::object{{c.key, parseValue(c.input)}});

        boost::json::object written = KMJSONMapper::toJSON(model);
        // if_contains gives nullptr when toJSON left the key out, which is how a field without a
        // value is written.
        const boost::json::value* actual = written.if_contains(c.key);
        if (!c.written) {
            // The streamed serialisation is evaluated only on failure, when actual is non-null.
            EXPECT_EQ(actual, nullptr) << boost::json::serialize(*actual);
            continue;
        }
        // ASSERT returns from the whole test function, so a missing key also skips the remaining
        // rows.
        ASSERT_NE(actual, nullptr);
        // Compared by value through sameJSON, so the expected text's number kind need not match
        // the one toJSON writes.
        EXPECT_TRUE(sameJSON(*actual, parseValue(c.written))) << boost::json::serialize(*actual);
    }
}

TEST_F(KMJSONMapperTest, KeyPathsReadNestedKeysAndEndQuietlyWhereASegmentIsMissing)
{
    struct Case {
        const char* name;
        const char* json;
        const char* deep;
    };
    // Each case starts from deep = "old", and only a full object path outer, inner, key "-1"
    // replaces it. An array at inner, a scalar or other key mid-path, a flat key containing dots,
    // or the property's own name all leave it quietly.
    const Case cases[] = {
        {"whole path", R"({"outer": {"inner": {"-1": "new"}}})", "new"},
        {"-1 is a key, not a position", R"({"outer": {"inner": ["a", "b"]}})", "old"},
        {"another key beside -1", R"({"outer": {"inner": {"1": "x"}}})", "old"},
        {"missing middle segment", R"({"outer": {"count": 1}})", "old"},
        {"middle segment no object", R"({"outer": {"inner": 5}})", "old"},
        {"first segment no object", R"({"outer": "text"})", "old"},
        {"dotted key is not a path", R"({"outer.inner.-1": "flat"})", "old"},
        {"own name of a mapped property", R"({"deep": "own"})", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleModel model = presetModel();
        KMJSONMapper::fill(model, fixtures::parse(c.json));
        EXPECT_EQ(model.deep, c.deep);
    }
}

TEST_F(KMJSONMapperTest, PathsThatShareAPrefixAreWrittenIntoOneObject)
{
    SampleModel model;
    model.deep = "v";
    model.deepCount = 3;

    // deep and deepCount both begin with outer, so writing has to merge them into one outer object
    // rather than the second replacing the first.
    boost::json::object written = KMJSONMapper::toJSON(model);

    // The expected value sits under a dummy key o because fixtures::parse yields an object to
    // index into.
    EXPECT_EQ(boost::json::value(written["outer"]),
              fixtures::parse(R"({"o": {"inner": {"-1": "v"}, "count": 3}})")["o"]);
    SampleModel readBack;
    // Reading the written object back shows the merged shape is one fill understands.
    KMJSONMapper::fill(readBack, written);
    EXPECT_EQ(readBack.deep, "v");
    EXPECT_EQ(readBack.deepCount, 3);
}

TEST_F(KMJSONMapperTest, AbsentKeysKeepTheValuesOfASharedModel)
{
    // The same pointer is expected from every sharedModel call (checked below), so fill changes
    // the object all callers hold.
    auto config = KMAppInitModel::sharedModel();
    const auto phone = config->service_phone;

    KMJSONMapper::fill(*config, fixtures::parse(R"({"h5_base_url": "https://m.example/v9/"})"));
    // The second overlay lacks h5_base_url, so the first one's value must survive; unknown_key
    // matches no field.
    KMJSONMapper::fill(*config, fixtures::parse(R"({"clean_inside": false, "unknown_key": 1})"));

    EXPECT_EQ(KMAppInitModel::sharedModel(), config);
    EXPECT_EQ(config->h5_base_url, "https://m.example/v9/");
    EXPECT_FALSE(config->clean_inside);
    // service_phone was in neither overlay, so it must equal the value captured before them.
    EXPECT_EQ(config->service_phone, phone);
    EXPECT_EQ(config->marketing_req_time, 5);
}

TEST_F(KMJSONMapperTest, NotANumberAndInfinitiesGiveDefinedFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    SampleModel model = presetModel();

    // Built in code because JSON text cannot hold NaN or infinity.
    KMJSONMapper::fill(model, boost::json::object{{"int32", nan}, {"int64", -infinity}, {"float32", infinity},
                                                  {"float64", nan}, {"flag", nan}, {"number", nan}});

    // Per kind: NaN gives 0 for int32, float64 and number, and false for flag. -infinity clamps
    // int64 to its minimum, and +infinity clamps float32 to its largest finite value.
    EXPECT_EQ(model.int32, 0);
    EXPECT_EQ(model.int64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(model.float32, std::numeric_limits<float>::max());
    EXPECT_EQ(model.float64, 0.0);
    EXPECT_FALSE(model.flag);
    ASSERT_TRUE(model.number);
    EXPECT_EQ(model.number->doubleValue(), 0.0);
}

TEST_F(KMJSONMapperTest, ValuesSetInCodeAreAlwaysWrittenAsValidJSON)
{
    SampleModel model;
    model.float64 = std::numeric_limits<double>::quiet_NaN();
    model.float32 = -std::numeric_limits<float>::infinity();
    model.date = std::numeric_limits<double>::infinity();

    SampleModel readBack;
    // fillFromData succeeding shows toJSONData produced parseable JSON even though the model held
    // NaN and infinities.
    ASSERT_TRUE(KMJSONMapper::fillFromData(readBack, KMJSONMapper::toJSONData(model)));

    // As read back, NaN ends as 0, float32 -infinity as its lowest finite value, and the infinite
    // date as the largest double.
    EXPECT_EQ(readBack.float64, 0.0);
    EXPECT_EQ(readBack.float32, std::numeric_limits<float>::lowest());
    EXPECT_EQ(readBack.date, std::numeric_limits<double>::max());
}

TEST_F(KMJSONMapperTest, DataThatIsNotOneJSONObjectLeavesTheModelUnchanged)
{
    // 100000 nested brackets at the top, and 5000 inside a field: fillFromData must return false
    // for both and leave the preset.
    const std::string deeplyNested = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = R"({"dictionary": )" + std::string(5000, '[') + std::string(5000, ']') + "}";
    // Besides depth: empty text, non-JSON, an array, a string and a truncated object, none of them
    // one complete JSON object.
    const std::string cases[] = {"", "not json", "[1, 2]", "\"text\"", R"({"text": "x")", deeplyNested, deepObject};
    for (const auto& data : cases) {
        SCOPED_TRACE(data.substr(0, 20));
        SampleModel model = presetModel();
        EXPECT_FALSE(KMJSONMapper::fillFromData(model, data));
        // presetModel builds the same values on every call, so a second one serves as the expected
        // state.
        EXPECT_EQ(KMJSONMapper::toJSON(model), KMJSONMapper::toJSON(presetModel()));
    }
}

TEST_F(KMJSONMapperTest, DataOfOneObjectIsAnOverlayLikeAnObject)
{
    SampleModel model = presetModel();

    // Only text and list are given. The list ends holding just the new element, with its count 2
    // read.
    EXPECT_TRUE(KMJSONMapper::fillFromData(model, R"({"text": "new", "list": [{"name": "a", "count": 2}]})"));

    EXPECT_EQ(model.text, "new");
    ASSERT_EQ(model.list.size(), 1u);
    EXPECT_EQ(model.list[0]->count, 2);
    // int32, absent from the data, keeps its preset 7.
    EXPECT_EQ(model.int32, 7);
}

TEST_F(KMJSONMapperTest, DeepValuesInsideAFieldAreKeptOrIgnoredWithoutDescending)
{
    // 500 levels of {"a": ...} around a string, built in code rather than through the parser.
    boost::json::value deep = "bottom";
    for (int level = 0; level < 500; ++level)
        deep = boost::json::object{{"a", std::move(deep)}};
    SampleModel model = presetModel();

    // The same deep value is offered three ways: as a dictionary, as the name inside nested, and
    // as text.
    KMJSONMapper::fill(model, boost::json::object{{"dictionary", deep}, {"nested", {{"name", deep}}}, {"text", deep}});

    // The dictionary kind keeps the whole value as is.
    EXPECT_EQ(boost::json::value(*model.dictionary), deep);
    // nested is built anew from its object, so its name, offered an object, stays at the new
    // item's nullopt.
    EXPECT_EQ(model.nested->name, std::nullopt);
    // text keeps "old" because an object is not accepted as text.
    EXPECT_EQ(model.text, "old");
}

TEST_F(KMJSONMapperTest, AfterMappingStepSeesTheSameObjectAndBeforeOutputStepWritesBack)
{
    SampleModel model;
    // 1780300800.25 keeps its fraction, so the date is held as a double after the after-mapping
    // step.
    KMJSONMapper::fill(model, fixtures::parse(R"({"date": 1780300800.25})"));
    EXPECT_EQ(model.date, 1780300800.25);

    boost::json::object written = KMJSONMapper::toJSON(model);
    ASSERT_TRUE(written.contains("date"));
    // The before-output step writes the same double back under "date".
    EXPECT_EQ(written["date"], boost::json::value(1780300800.25));
}

TEST_F(KMJSONMapperTest, ModelWithBuildsANewFilledModel)
{
    // count arrives as the string "4" and is converted by the int32 rules, as in the table test.
    auto item = KMJSONMapper::modelWith<SampleItem>(fixtures::parse(R"({"name": "n", "count": "4"})"));

    ASSERT_TRUE(item);
    EXPECT_EQ(item->name, "n");
    EXPECT_EQ(item->count, 4);
}

TEST_F(KMJSONMapperTest, NumbersCompareByValueWhateverTheirJSONKind)
{
    EXPECT_EQ(KMNumber(std::int64_t{1780300800}), KMNumber(1780300800.0));
    EXPECT_FALSE(KMNumber(std::int64_t{1}) == KMNumber(1.5));
    // 9223372036854775807 as a double rounds to 2^63, so this pair must compare unequal: equality
    // does not convert both sides to double.
    EXPECT_FALSE(KMNumber(std::int64_t{9223372036854775807}) == KMNumber(9223372036854775807.0));
    EXPECT_EQ(KMNumber(2.5), KMNumber(2.5));
}

}  // namespace
