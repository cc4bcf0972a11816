// What decoding an answer costs beside a raw Boost.JSON parse of the same text: a city list, a
// pre-order answer and a page of 100 orders, each parsed raw, decoded by the application's JSON
// reader (exact doubles, its limits), and decoded then mapped into the model as the request
// frame does it. Each is timed alone, then beside the raw parse in alternating rounds; prints
// the median ratio of those rounds (CPU time). Decoding stays under 1.3×.
// Run by hand (Release build): build-release/tests/KMKit/kmkit_decode_benchmark
#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <string>

#include "KMKit/KMCityListModel.h"
#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "tests/support/FloorReporter.h"
#include "tests/support/PairedRounds.h"

namespace {

constexpr double kDecodeFloorRatio = 1.3;

const std::string kDiscount = R"({"id": "d-7", "type_id": 2, "value": 8.5, "type": "折扣券",
    "value_added_type_id": "3", "value_added_type_name": "打蜡", "name_desc": "打蜡8.5折", "exp_days": 30,
    "cityname": "上海", "expiration": 1782864000, "isexpire": false, "use_desc": "限打蜡使用"})";

std::string level(int id)
{
    return R"({"id": )" + std::to_string(id) + R"(, "price": 25.5, "alone_price_desc": "单洗25.5元",
        "level_desc": "标准", "price_desc": "25.5元/次", "sort": 2, "badge": 10, "discount": )" + kDiscount + "}";
}

std::string service(const char* typeId)
{
    return R"({"type_id": ")" + std::string(typeId) + R"(", "name": "打蜡", "desc": "镀膜打蜡",
        "descurl": "https://m.example/wax", "pictag": "wax", "badge": 20, "eta": 1780303000, "need_time": 40,
        "sub": [)" + level(1) + "," + level(2) + "," + level(3) + "]}";
}

std::string preOrderAnswer()
{
    return R"({"code": 0, "message": "", "user": "CarOwner", "region_code": "310104", "clean_inside_on": 1,
        "select_va": 3, "eta": {"orderDate": 1780300800, "beginWorkTime": 1780302600.5,
        "endWorkTime": 1780306200, "prompt": "约30分钟后开工", "needReserve": false,
        "valueAddeds": [)" + service("3") + "," + service("4") + "," + service("5") + R"(],
        "washcarValueadds": {"-1": )" + service("-1") + R"(}},
        "mycity": {"id": 21, "name": "上海", "center_lat": 31.23, "center_lon": 121.47},
        "price": {"va_wash_car_price": 20.5, "real_wash_car_price": 25.5, "wheel_need_price": 5,
                  "wheel_original_price": 10, "inside_need_price": 15, "inside_original_price": 20,
                  "recommend_name": "洗车月卡", "recommend_price_precent": 0.75, "recommend_url": "kamuro://x"},
        "valueadd_list": [{"id": 1, "btn_desc": "外观", "name": "洗车", "pictag": "wash"},
                          {"id": 3, "btn_desc": "镀膜", "name": "打蜡", "pictag": "wax"}],
        "reserve": {"id": -100, "btn_desc": "提前预约", "name": "预约", "pictag": "reserve"}})";
}

std::string orderListAnswer()
{
    std::string orders;
    for (int index = 0; index < 100; ++index) {
        if (index > 0)
            orders += ",";
        orders += R"({"id": "o-)" + std::to_string(index) + R"(", "ordernum": "2026060100)"
            + std::to_string(1000 + index) + R"(", "server_items_desc": "洗车+打蜡", "order_status_name": "已完成",
            "location": "徐汇区漕溪北路88号", "car": {"plate": "沪A12345", "brand": "丰田"},
            "eta": 1780302667, "order_status": 70,
            "comment": {"comment": "很干净", "ratingName": "满意", "ratingSwiftName": "很快",
                        "ratingAttitudeName": "热情"},
            "rating": {"comment_label": "准时", "comment_text": "不错", "created": 1780310000, "level": 5}})";
    }
    return R"({"code": 0, "message": "", "orders": [)" + orders + "]}";
}

// 120 served cities, each with its centre to four decimals, as the city choice receives them.
std::string cityListAnswer()
{
    const char* names[] = {"上海", "北京", "广州", "深圳", "杭州", "南京", "苏州", "成都", "武汉", "西安"};
    std::string cities;
    for (int index = 0; index < 120; ++index) {
        if (index > 0)
            cities += ",";
        const double lat = 22.5 + 0.1371 * index;
        const double lon = 113.9 + 0.0829 * index;
        char centre[64];
        std::snprintf(centre, sizeof centre, R"("center_lat": %.4f, "center_lon": %.4f)", lat, lon);
        cities += R"({"id": )" + std::to_string(index + 1) + R"(, "name": ")" + names[index % 10] + R"(", )" + centre
            + "}";
    }
    return R"({"code": 0, "message": "", "city_msg": "更多城市即将开通", "city_list": [)" + cities
        + R"(], "mycity": {"id": 1, "name": "上海", "center_lat": 31.2304, "center_lon": 121.4737}})";
}

void parseRaw(const std::string& text)
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(text, error);
    benchmark::DoNotOptimize(value);
}

void decode(const std::string& text)
{
    auto answer = KMJSONMapper::parseObject(text);
    benchmark::DoNotOptimize(answer);
}

// As the request frame takes an answer: decoded, then mapped by the model's field table.
template <class Model>
void decodeAndMap(const std::string& text)
{
    Model model;
    if (const auto answer = KMJSONMapper::parseObject(text))
        KMJSONMapper::fill(model, *answer);
    benchmark::DoNotOptimize(model);
}

void timed(benchmark::State& state, void (*work)(const std::string&), const std::string& text)
{
    for (auto _ : state)
        work(text);
}

// The work and the raw parse of the same text in alternating rounds: the median of their ratios.
void paired(benchmark::State& state, void (*work)(const std::string&), const std::string& text)
{
    constexpr int kRounds = 400;
    for (auto _ : state) {
        state.counters["ratio"] = testsupport::medianRatioOfRounds([&] { work(text); }, [&] { parseRaw(text); },
                                                                   kRounds);
    }
}

template <class Model>
void registerAnswer(const std::string& name, const std::string& text)
{
    benchmark::RegisterBenchmark((name + "/parse").c_str(), timed, parseRaw, text);
    benchmark::RegisterBenchmark((name + "/decode").c_str(), timed, decode, text);
    benchmark::RegisterBenchmark((name + "/decode+map").c_str(), timed, decodeAndMap<Model>, text);
    benchmark::RegisterBenchmark((name + "/decode:parse").c_str(), paired, decode, text)->Iterations(1);
    benchmark::RegisterBenchmark((name + "/decode+map:parse").c_str(), paired, decodeAndMap<Model>, text)
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv)
{
    registerAnswer<KMCityListModel>("citylist", cityListAnswer());
    registerAnswer<KMPreOrderModel>("preorder", preOrderAnswer());
    registerAnswer<KMOrderInfoGroupModel>("orders100", orderListAnswer());

    benchmark::Initialize(&argc, argv);
    testsupport::FloorReporter reporter;
    for (const std::string answer : {"citylist", "preorder", "orders100"}) {
        reporter.compareWithValue(answer + " decoded", answer + "/decode:parse/iterations:1", "ratio", 1,
                                  kDecodeFloorRatio);
        reporter.compareWithValue(answer + " decoded and mapped", answer + "/decode+map:parse/iterations:1", "ratio", 1,
                                  0);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
