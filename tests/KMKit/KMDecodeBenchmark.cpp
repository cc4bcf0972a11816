// Measures what mapping adds to parsing: a pre-order answer and a page of 100 orders, parsed
// alone and parsed then mapped into their models. Prints both times and their ratio.
#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <map>
#include <string>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMPreOrderModel.h"

namespace {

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

void parseOnly(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        boost::system::error_code error;
        boost::json::value value = boost::json::parse(text, error);
        benchmark::DoNotOptimize(value);
    }
}

template <class Model>
void parseAndMap(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        boost::system::error_code error;
        boost::json::value value = boost::json::parse(text, error);
        Model model;
        if (const auto* answer = value.if_object())
            KMJSONMapper::fill(model, *answer);
        benchmark::DoNotOptimize(model);
    }
}

// Keeps each benchmark's time per iteration, to print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* answer, const std::string& parse, const std::string& mapped) const
    {
        auto parseTime = nanoseconds.find(parse);
        auto mappedTime = nanoseconds.find(mapped);
        if (parseTime == nanoseconds.end() || mappedTime == nanoseconds.end() || parseTime->second <= 0)
            return;
        std::printf("%s: parse %.0f ns, parse + mapping %.0f ns, ratio %.2f\n", answer, parseTime->second,
                    mappedTime->second, mappedTime->second / parseTime->second);
    }

    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv)
{
    const std::string preOrder = preOrderAnswer();
    const std::string orderList = orderListAnswer();
    benchmark::RegisterBenchmark("preorder/parse", parseOnly, preOrder);
    benchmark::RegisterBenchmark("preorder/parse+map", parseAndMap<KMPreOrderModel>, preOrder);
    benchmark::RegisterBenchmark("orders100/parse", parseOnly, orderList);
    benchmark::RegisterBenchmark("orders100/parse+map", parseAndMap<KMOrderInfoGroupModel>, orderList);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("pre-order answer", "preorder/parse", "preorder/parse+map");
    reporter.printRatio("100-order list", "orders100/parse", "orders100/parse+map");
    benchmark::Shutdown();
    return 0;
}
