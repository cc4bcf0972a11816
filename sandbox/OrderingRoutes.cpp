// Ordering: estimates, coupons and discounts, placing wash orders and reservations, marketing offers.
#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>

#include <boost/json.hpp>
#include <chrono>
#include <cmath>
#include <set>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxMoney.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// Times here are Unix seconds held as doubles, as store.now() gives them.
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
// Added before flooring to whole days and subtracted after, so day boundaries fall at midnight
// UTC+8 rather than at midnight UTC.
constexpr double kChinaOffset = 8 * kHour;   // the service's clock: dates are named in UTC+8
constexpr std::int64_t kLatestTime = 4102444800;   // 2100-01-01: a reserved slot's times lie before it
// Limits order/add's pictures, counting uploads whose names begin with pic.
constexpr std::size_t kLargestPictureCount = 4;

using seedvalue::array;
using seedvalue::number;
using seedvalue::object;
using seedvalue::text;

// Splits on '|' and drops empty parts. "3||5|" gives 3 and 5, and an empty text gives no parts,
// which the routes treat as nothing selected.
std::vector<std::string> split(const std::string& joined) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // After a trailing '|', start equals the size and the loop runs once more, finding an empty
    // part that is dropped.
    while (start <= joined.size()) {
        const std::size_t end = joined.find('|', start);
        std::string part = joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(std::move(part));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Accepts a text only when std::stoll reads all of it. "12" passes, "12a" stops after 2 of 3
// characters, and "" or an out-of-range number throws. Each failure becomes a bad-parameter error
// naming the key.
std::int64_t toInteger(const std::string& text, const char* key) {
    try {
        std::size_t used = 0;
        const std::int64_t value = std::stoll(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw SandboxError(codes::kBadParameter, std::string("参数错误: ") + key + " is not a list of whole numbers");
}

// The service level (a "sub" of a service type) with the given id, and its type.
struct Level {
    // Both point into the object that store.seed() returned.
    const boost::json::object* type = nullptr;
    const boost::json::object* level = nullptr;
};

// Walks the service types in seed order and returns the first level whose id equals the one asked
// for. The ids are compared as doubles because the seed holds JSON numbers.
std::optional<Level> levelById(const boost::json::object& seed, std::int64_t id) {
    for (const auto& typeValue : array(seed, "services")) {
        const auto* type = typeValue.if_object();
        if (!type) continue;
        for (const auto& levelValue : array(*type, "levels"))
            if (const auto* level = levelValue.if_object(); level && number(*level, "id") == static_cast<double>(id))
                return Level{type, level};
    }
    return std::nullopt;
}

// Reads columns by their positions in kCouponColumns, so the two must change together.
boost::json::object couponJSON(SQLite::Statement& row, double now) {
    // exp_days rounds the days left up and never goes below 0. With 1.2 days left it is 2; an
    // expired coupon gets 0 and invalid true.
    const double expiration = row.getColumn(4).getDouble();
    return boost::json::object{{"id", std::to_string(row.getColumn(0).getInt64())},
                               {"type_id", row.getColumn(1).getString()},
                               {"typename", row.getColumn(2).getString()},
                               {"desc", row.getColumn(3).getString()},
                               {"expiration", expiration},
                               {"exp_days", static_cast<std::int64_t>(std::max(0.0, std::ceil((expiration - now) / kDay)))},
                               {"invalid", expiration < now},
                               {"special", false},
                               {"cityname", "全国"}};
}

// Every coupon query appends its WHERE clause to this text.
const char* kCouponColumns = "SELECT id, type_id, typename, descr, expiration FROM coupons";
const char* kDiscountColumns =
    "SELECT id, type_id, type, value_fen, name_desc, va_type_id, va_type_name, expiration FROM discounts";

// Reads by position in kDiscountColumns. value_fen becomes a money number, and the expiration is
// sent truncated to whole seconds.
boost::json::object discountJSON(SQLite::Statement& row, double now) {
    const double expiration = row.getColumn(7).getDouble();
    return boost::json::object{{"id", std::to_string(row.getColumn(0).getInt64())},
                               {"type_id", row.getColumn(1).getInt64()},
                               {"type", row.getColumn(2).getString()},
                               {"value", money::number(row.getColumn(3).getInt64())},
                               {"name_desc", row.getColumn(4).getString()},
                               {"value_added_type_id", row.getColumn(5).getString()},
                               {"value_added_type_name", row.getColumn(6).getString()},
                               {"expiration", static_cast<std::int64_t>(expiration)},
                               {"exp_days", static_cast<std::int64_t>(std::max(0.0, std::ceil((expiration - now) / kDay)))},
                               {"isexpire", expiration < now},
                               {"use_desc", "下单时自动抵扣"},
                               {"cityname", "全国"}};
}

boost::json::array discountsOf(SandboxStore& store, std::int64_t user) {
    // Lists only unused discounts, but expired ones stay in the list, flagged isexpire.
    SQLite::Statement rows(store.db(), std::string(kDiscountColumns) + " WHERE user_id = ? AND used = 0 ORDER BY id");
    rows.bind(1, user);
    boost::json::array out;
    while (rows.executeStep()) out.push_back(discountJSON(rows, store.now()));
    return out;
}

// Each level's price text is converted to fen once, then shown both as a number and as ￥ text.
boost::json::object valueAddedJSON(const boost::json::object& type) {
    boost::json::array levels;
    // sort counts only object levels, starting at 1, so skipped entries leave no gap in the
    // numbering.
    std::int64_t sort = 0;
    for (const auto& levelValue : array(type, "levels")) {
        const auto* level = levelValue.if_object();
        if (!level) continue;
        const std::int64_t fen = money::fenFromText(text(*level, "price"));
        levels.push_back(boost::json::object{{"id", static_cast<std::int64_t>(number(*level, "id"))},
                                             {"price", money::number(fen)},
                                             {"level_desc", text(*level, "level_desc")},
                                             {"price_desc", "￥" + money::text(fen)},
                                             {"alone_price_desc", "单独购买￥" + money::text(fen)},
                                             {"sort", ++sort},
                                             {"badge", 0}});
    }
    return boost::json::object{{"type_id", text(type, "type_id")},
                               {"name", text(type, "name")},
                               {"desc", text(type, "desc")},
                               {"descurl", ""},
                               {"pictag", "va" + text(type, "type_id")},
                               {"badge", 0},
                               {"eta", 0},
                               {"need_time", static_cast<std::int64_t>(number(type, "need_time"))},
                               {"sub", std::move(levels)}};
}

// How long a wash takes: one asked for now ends that long after the call, in the estimate as in
// the order placed.
double washSeconds(const boost::json::object& seed) { return number(object(seed, "wash"), "need_time") * 60; }

// The user's first usable wash coupon, none without a user or a coupon.
std::optional<boost::json::object> usableWashCoupon(SandboxStore& store, std::optional<std::int64_t> user) {
    // With no logged-in user no coupon is looked up, so the estimate shows none.
    if (!user) return std::nullopt;
    SQLite::Statement rows(store.db(), std::string(kCouponColumns) +
                                           " WHERE user_id = ? AND used = 0 AND type_id = ? AND expiration > ? ORDER BY id LIMIT 1");
    rows.bind(1, *user);
    // Only unexpired coupons of the wash's type_id count, and the lowest id is taken.
    rows.bind(2, text(object(store.seed(), "wash"), "type_id"));
    rows.bind(3, store.now());
    if (!rows.executeStep()) return std::nullopt;
    return couponJSON(rows, store.now());
}

// The wash item with its one level; the level carries the coupon that would pay it.
boost::json::object washJSON(const boost::json::object& seed, std::optional<boost::json::object> coupon) {
    // The wash has a single level, always id 1, priced from the seed's wash entry.
    const auto& wash = object(seed, "wash");
    const std::int64_t fen = money::fenFromText(text(wash, "price"));
    boost::json::object level{{"id", 1}, {"price", money::number(fen)}, {"price_desc", "￥" + money::text(fen)},
                              {"level_desc", "标准洗车"}, {"sort", 1}, {"badge", 0}};
    // The coupon is attached only when one was found.
    if (coupon) level["coupon"] = std::move(*coupon);
    return boost::json::object{{"type_id", text(wash, "type_id")},
                               {"name", text(wash, "name")},
                               {"desc", "外观清洗"},
                               {"need_time", static_cast<std::int64_t>(number(wash, "need_time"))},
                               {"sub", boost::json::array{std::move(level)}}};
}

// The reservation's service levels as the reservation pages list them.
boost::json::object vasItemJSON(const Level& found) {
    // The level id goes out as text while level stays a number, and price is the seed's text
    // unchanged.
    return boost::json::object{
        {"id", fmt::format("{}", static_cast<std::int64_t>(number(*found.level, "id")))},
        {"level", static_cast<std::int64_t>(number(*found.level, "level"))},
        {"level_desc", text(*found.level, "level_desc")},
        {"price", text(*found.level, "price")},
        {"valueadded_type", boost::json::object{{"id", text(*found.type, "type_id")},
                                                {"name", text(*found.type, "name")},
                                                {"desc", text(*found.type, "desc")},
                                                {"descurl", ""}}}};
}

// The caller's car: the one named, or the first; ends the call when the user has none.
boost::json::object carFor(SandboxCall& call, std::int64_t user, const std::string& key) {
    // When carid is given it must name one of the user's cars; otherwise the user's first car is
    // taken.
    const auto named = call.optionalInteger(key);
    if (named) {
        if (auto car = call.store.car(user, *named)) return *car;
        throw SandboxError(codes::kNotFound, "车辆不存在");
    }
    boost::json::array cars = call.store.cars(user);
    // Having no car at all is a refusal rather than not found, because the user must add a car
    // first.
    if (cars.empty()) throw SandboxError(codes::kRefused, "请先添加车辆");
    return cars.front().as_object();
}

std::string dayName(int offset) {
    static const char* const kNames[] = {"今天", "明天", "后天"};
    // Offsets 0 to 2 have their own names, and 3 and above are formatted with the number.
    // timePairs passes only day indexes from 0 upward.
    return offset < 3 ? kNames[offset] : fmt::format("{}天后", offset);
}

// "12月14日": the calendar date of the day starting at `date` on the service's clock.
std::string calendarDate(double date) {
    // date -28800 is midnight of 1970-01-01 on the service clock. Adding the offset gives 0, day 0
    // of the epoch, printed as 1月1日.
    const std::chrono::sys_days day{std::chrono::days{static_cast<std::int64_t>(std::floor((date + kChinaOffset) / kDay))}};
    const std::chrono::year_month_day calendar{day};
    return fmt::format("{}月{}日", static_cast<unsigned>(calendar.month()), static_cast<unsigned>(calendar.day()));
}

// The reservation slots of the next days: one an hour in working hours, open while in the future.
boost::json::array timePairs(const boost::json::object& seed, double now, const std::string& price) {
    const auto& reservation = object(seed, "reservation");
    // slot_minutes converted to seconds. It sets both the slot length and the step from one slot
    // to the next.
    const double slot = number(reservation, "slot_minutes") * 60;
    // The start of the current day on the service clock, as a UTC time. now = 100000 gives
    // floor(128800 / 86400) = 1, then 86400 - 28800 = 57600.
    const double today = std::floor((now + kChinaOffset) / kDay) * kDay - kChinaOffset;
    boost::json::array days;
    // Builds one entry per day for the seed's count of days, with day 0 being today.
    for (int day = 0; day < static_cast<int>(number(reservation, "days")); ++day) {
        const double date = today + day * kDay;
        boost::json::array pairs;
        bool any = false;
        // Slots start at first_hour and must end by last_hour. With hours 9 and 18 and 60-minute
        // slots, the last slot is 17:00-18:00. slot > 0 ends the loop at once when the length is
        // 0.
        for (double start = date + number(reservation, "first_hour") * kHour;
             slot > 0 && start + slot <= date + number(reservation, "last_hour") * kHour; start += slot) {
            // A slot is open only when it starts strictly after now, so today's past slots are
            // listed but closed.
            const bool open = start > now;
            any = any || open;
            const auto minutes = [&](double at) {
                // Seconds since the day's start, truncated to minutes: 9.5 hours in gives 570,
                // printed as 09:30.
                const auto inDay = static_cast<std::int64_t>(at - date) / 60;
                return fmt::format("{:02}:{:02}", inDay / 60, inDay % 60);
            };
            // timpid is the start divided by the slot length, truncated. Closed slots get 0
            // workers and the fully-booked text.
            pairs.push_back(boost::json::object{
                {"canorder", open}, {"start_time", static_cast<std::int64_t>(start)},
                {"end_time", static_cast<std::int64_t>(start + slot)}, {"date", static_cast<std::int64_t>(date)},
                {"datemsg", dayName(day)}, {"timemsg", minutes(start) + "-" + minutes(start + slot)},
                {"price", price}, {"taxmsg", ""}, {"fullmsg", open ? "" : "已约满"}, {"recommend", false},
                {"sale", ""}, {"timpid", static_cast<std::int64_t>(start / slot)}, {"workernum", open ? 2 : 0}});
        }
        // A day is open when at least one of its slots is.
        days.push_back(boost::json::object{{"canorder", any}, {"date", static_cast<std::int64_t>(date)},
                                           {"datemsg", calendarDate(date)}, {"desc", ""}, {"name", dayName(day)},
                                           {"pairs", std::move(pairs)}});
    }
    return days;
}

// Finds an open slot among the days; nullopt when there is none.
std::optional<boost::json::object> firstOpenSlot(const boost::json::array& days) {
    // Days and slots are built in time order, so this returns the earliest open slot. Every slot
    // from timePairs has canorder, which at() requires.
    for (const auto& day : days)
        for (const auto& pair : array(day.as_object(), "pairs"))
            if (const auto* slot = pair.if_object(); slot && slot->at("canorder").as_bool()) return *slot;
    return std::nullopt;
}

std::int64_t placeOrder(SandboxCall& call, std::int64_t user, std::int64_t type, double lat, double lon,
                        const std::string& address, const std::string& remark, std::int64_t car, std::int64_t fen,
                        const std::string& items, double eta, double begin, double end) {
    SandboxStore& store = call.store;
    // An order with nothing left to pay is placed as already paid; any positive amount waits for
    // payment.
    const std::int64_t state = fen > 0 ? kAwaitingPayment : kPaid;
    SQLite::Statement insert(store.db(),
                             "INSERT INTO orders (user_id, ordernum, order_type, status, lat, lon, address, remark, car_id, "
                             "price_fen, items, created, eta, reserve_begin, reserve_end) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, user);
    // The order number is KM followed by the store time in milliseconds.
    insert.bind(2, fmt::format("KM{}", static_cast<std::int64_t>(store.now() * 1000)));
    insert.bind(3, type);
    insert.bind(4, state);
    insert.bind(5, lat);
    insert.bind(6, lon);
    insert.bind(7, address);
    insert.bind(8, remark);
    insert.bind(9, car);
    insert.bind(10, fen);
    insert.bind(11, items);
    insert.bind(12, store.now());
    insert.bind(13, eta);
    insert.bind(14, begin);
    insert.bind(15, end);
    insert.exec();
    // getLastInsertRowid gives the most recent insert on this connection, so it is read right
    // after exec.
    const std::int64_t order = store.db().getLastInsertRowid();
    // The first state is recorded through the store as well as in the status column.
    store.recordState(order, state);
    return order;
}

// Uses the user's discounts named in the list and answers their sum in fen. An entry is the
// discount's id, or, as a wash order sends it, its service's type id, ".", and its id.
std::int64_t useDiscounts(SandboxCall& call, std::int64_t user, const std::string& list) {
    std::int64_t fen = 0;
    // "30.7|8" uses discounts 7 and 8. The 30 before the dot must be a whole number but is
    // otherwise ignored.
    for (const auto& entry : split(list)) {
        const std::size_t dot = entry.rfind('.');
        if (dot != std::string::npos) toInteger(entry.substr(0, dot), "discounts");
        const std::string id = dot == std::string::npos ? entry : entry.substr(dot + 1);
        SQLite::Statement find(call.store.db(), "SELECT value_fen FROM discounts WHERE id = ? AND user_id = ? AND used = 0");
        // Each discount must be the user's and unused. A repeated id fails on its second use
        // because the first already marked it used.
        find.bind(1, toInteger(id, "discounts"));
        find.bind(2, user);
        if (!find.executeStep()) throw SandboxError(codes::kRefused, "优惠不可用");
        fen += find.getColumn(0).getInt64();
        find.reset();
        SQLite::Statement use(call.store.db(), "UPDATE discounts SET used = 1 WHERE id = ?");
        use.bind(1, toInteger(id, "discounts"));
        use.exec();
    }
    // The sum may exceed the price; the callers clamp the price at 0.
    return fen;
}

// The placed order, with what is still to be paid only when something is: an order a coupon or
// discounts paid in full goes straight to the order-placed page.
boost::json::object placedAnswer(SandboxCall& call, std::int64_t order) {
    boost::json::object detail = call.store.orderDetail(order);
    // pay_detail is added only when the detail reports the awaiting-payment state.
    const bool due = detail["order_status"] == boost::json::value(kAwaitingPayment);
    boost::json::object answer = ok({{"order", std::move(detail)}});
    if (due) answer["pay_detail"] = call.store.payDetail(order);
    return answer;
}

}  // namespace

std::vector<SandboxRoute> orderingRoutes() {
    return {
        {"GET", "third_party/api/order/preorder",
         [](SandboxCall& call) {
             const auto& seed = call.store.seed();
             const double lat = call.latitude("lat");
             const double lon = call.longitude("lon");
             // f_discount is read, but its value is not used.
             call.integer("f_discount");
             // With no city, the answer gets no region or city, carries the stop notice, and the
             // prompt is empty.
             const auto city = call.store.cityAt(lat, lon);
             const double now = call.store.now();
             // A need_time of 40 gives 2400 seconds, so orderDate and endWorkTime are now + 2400
             // and the prompt says 40 minutes.
             const double needTime = washSeconds(seed);
             boost::json::array added;
             boost::json::array visible;
             for (const auto& type : array(seed, "services")) {
                 if (!type.is_object()) continue;
                 added.push_back(valueAddedJSON(type.as_object()));
                 // The button id is the type_id text read as a number.
                 visible.push_back(boost::json::object{{"id", static_cast<std::int64_t>(std::stoll(text(type.as_object(), "type_id")))},
                                                       {"btn_desc", text(type.as_object(), "name")},
                                                       {"name", text(type.as_object(), "name")},
                                                       {"pictag", "va" + text(type.as_object(), "type_id")}});
             }
             const auto& wash = object(seed, "wash");
             const std::int64_t washFen = money::fenFromText(text(wash, "price"));
             boost::json::object answer = ok({
                 {"eta", boost::json::object{{"orderDate", now + needTime},
                                             {"beginWorkTime", now},
                                             {"endWorkTime", now + needTime},
                                             {"prompt", city ? fmt::format("预计{}分钟后完成", static_cast<int>(needTime / 60)) : ""},
                                             {"needReserve", false},
                                             {"reserveMsg", ""},
                                             {"valueAddeds", std::move(added)},
                                             {"washcarValueadds",
                                              boost::json::object{{text(object(seed, "wash"), "type_id"),
                                                                   washJSON(seed, usableWashCoupon(call.store, call.userId))}}}}},
                 {"price", boost::json::object{{"va_wash_car_price", money::number(washFen)},
                                               {"real_wash_car_price", money::number(washFen)},
                                               {"wheel_need_price", 0.0}, {"wheel_original_price", 0.0},
                                               {"inside_need_price", 0.0}, {"inside_original_price", 0.0},
                                               {"recommend_name", ""}, {"recommend_price_precent", 0.0},
                                               {"recommend_url", ""}}},
                 {"valueadd_list", std::move(visible)},
                 {"select_va", 0},
                 {"clean_inside_on", 1},
                 // The map knows the reservation stop by its service value -100.
                 {"reserve", boost::json::object{{"id", -100}, {"btn_desc", "预约"}, {"name", "预约洗车"}, {"pictag", "reserve"}}},
                 {"user", call.userId ? "CarOwner" : ""},
             });
             // The stop notice is present only when no order is possible: outside the service area.
             if (city) {
                 answer["region_code"] = text(*city, "region_code");
                 answer["mycity"] = SandboxStore::cityJSON(*city);
             } else {
                 answer["stopDescription"] = "当前位置不在服务范围内";
             }
             return answer;
         }},
        {"GET", "third_party/api/coupon/list",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const auto type = call.optionalText("type");
             // The type filter and its bind go together: only with type is there a second
             // parameter to bind.
             SQLite::Statement rows(call.store.db(), std::string(kCouponColumns) + " WHERE user_id = ? AND used = 0" +
                                                         (type ? " AND type_id = ?" : "") + " ORDER BY id");
             rows.bind(1, user);
             if (type) rows.bind(2, *type);
             boost::json::array coupons;
             while (rows.executeStep()) coupons.push_back(couponJSON(rows, call.store.now()));
             const auto& appinfo = object(call.store.seed(), "appinfo");
             return ok({{"coupons", std::move(coupons)},
                        {"discounts", discountsOf(call.store, user)},
                        {"coupons_desc", "洗车券可抵扣一次洗车费用"},
                        {"service_area_url", text(appinfo, "service_area_url")},
                        {"coupon_buy_msg", text(appinfo, "coupon_buy_msg")}});
         }},
        {"POST", "third_party/api/discount/list",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             const std::string type = call.nonEmpty("type");
             // expire is read, but its value is not used.
             call.integer("expire");
             boost::json::array matching;
             // Keeps discounts whose value_added_type_id text equals type exactly.
             for (auto& discount : discountsOf(call.store, user))
                 if (text(discount.as_object(), "value_added_type_id") == type) matching.push_back(std::move(discount));
             return ok({{"discounts", std::move(matching)}, {"discounts_desc", "每单限用一张"}});
         }},
        {"POST", "third_party/api/order/add",
         [](SandboxCall& call) {
             SandboxStore& store = call.store;
             const std::int64_t user = call.user();
             const double lat = call.latitude("order_lat");
             const double lon = call.longitude("order_lon");
             // The location is checked first, before any coupon or discount is touched.
             if (!store.cityAt(lat, lon)) throw SandboxError(codes::kRefused, "当前位置不在服务范围内");
             // Each flag must be an integer; only washcar_use_coupon is used below.
             for (const char* flag : {"clean_inside", "clean_wheel", "washcar_use_coupon", "not_disturb"}) call.integer(flag);
             const std::int64_t car = call.integer("carid");
             if (!store.car(user, car)) throw SandboxError(codes::kNotFound, "车辆不存在");
             const std::string remark = call.text("remark");
             // region_code is read, but the city comes from the coordinates.
             call.optionalText("region_code");
             const std::string address = call.nonEmpty("address");
             const auto& seed = store.seed();
             // The price starts as the wash alone. Each service level then adds its price, and '+'
             // with its type name is appended to items.
             std::int64_t fen = money::fenFromText(text(object(seed, "wash"), "price"));
             std::string items = text(object(seed, "wash"), "name");
             // A coupon pays the wash; the pages' own codes for cash and discounts (0 or below) do not.
             const auto coupon = call.optionalInteger("couponid");
             // A coupon applies only when the flag is 1 and couponid is positive.
             if (call.integer("washcar_use_coupon") == 1 && coupon && *coupon > 0) {
                 SQLite::Statement use(store.db(), "UPDATE coupons SET used = 1 WHERE id = ? AND user_id = ? AND used = 0 AND expiration > ?");
                 use.bind(1, *coupon);
                 use.bind(2, user);
                 use.bind(3, store.now());
                 // exec returns the number of rows changed, which is 1 only when the coupon is the
                 // user's, unused and unexpired. The same statement marks it used.
                 if (use.exec() != 1) throw SandboxError(codes::kRefused, "洗车券不可用");
                 // The coupon clears only the wash price; service levels added after it still
                 // cost.
                 fen = 0;
             }
             for (const auto& id : split(call.optionalText("valueadds").value_or(""))) {
                 // Each entry is a level id, and an unknown id ends the call.
                 const auto level = levelById(seed, toInteger(id, "valueadds"));
                 if (!level) throw SandboxError(codes::kBadParameter, "参数错误: valueadds names no service level");
                 fen += money::fenFromText(text(*level->level, "price"));
                 items += '+';
                 items += text(*level->type, "name");
             }
             // With the wash cleared by a coupon, a 1500-fen level and 2000 fen of discounts gives
             // max(0, 1500 - 2000) = 0, so the order is placed as paid.
             fen = std::max<std::int64_t>(0, fen - useDiscounts(call, user, call.optionalText("discounts").value_or("")));
             std::vector<const Upload*> pictures;
             for (const auto& upload : call.uploads())
                 if (upload.name.rfind("pic", 0) == 0) pictures.push_back(&upload);
             if (pictures.size() > kLargestPictureCount) throw SandboxError(codes::kBadParameter, "参数错误: too many pictures");
             // Type 10 marks a wash. It has no reservation window, so begin and end are 0, and eta
             // is now plus the wash time.
             const std::int64_t order = placeOrder(call, user, 10, lat, lon, address, remark, car, fen, items,
                                                   store.now() + washSeconds(seed), 0, 0);
             for (const Upload* picture : pictures) {
                 SQLite::Statement add(store.db(), "INSERT INTO order_pics (order_id, name, url) VALUES (?, ?, ?)");
                 add.bind(1, order);
                 // Each picture is saved and listed under the parking-location name.
                 add.bind(2, "停车位置");
                 add.bind(3, store.saveUpload(*picture));
                 add.exec();
             }
             return placedAnswer(call, order);
         }},
        {"GET", "third_party/api/reserve/order/preorder",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             // The coordinates and carid must be present. carFor then reads carid again as an
             // optional integer.
             call.latitude("lat");
             call.longitude("lon");
             call.text("carid");
             const auto& seed = call.store.seed();
             const auto& reservation = object(seed, "reservation");
             boost::json::array vas;
             // Lists every level of every service type, each paired with its type.
             for (const auto& type : array(seed, "services")) {
                 if (!type.is_object()) continue;
                 for (const auto& level : array(type.as_object(), "levels"))
                     if (level.is_object()) vas.push_back(vasItemJSON(Level{&type.as_object(), &level.as_object()}));
             }
             return ok({{"car", carFor(call, user, "carid")},
                        {"vas", std::move(vas)},
                        {"ad_sale", "预约洗车，准时上门"},
                        {"agreement_msg", "《预约服务协议》"},
                        {"agreement_url", text(reservation, "agreement_url")},
                        {"price", boost::json::object{{"recommend_name", ""}, {"recommend_price_precent", 0.0}, {"recommend_url", ""}}}});
         }},
        {"GET", "third_party/api/reserve/order/time/price",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             call.latitude("lat");
             call.longitude("lon");
             const auto& seed = call.store.seed();
             // Without vaid, the level is the one named by the seed's reservation va_id, read as a
             // number.
             const auto level = levelById(seed, call.optionalInteger("vaid").value_or(
                                                    static_cast<std::int64_t>(std::stoll(text(object(seed, "reservation"), "va_id")))));
             if (!level) throw SandboxError(codes::kBadParameter, "参数错误: vaid names no service level");
             // Every slot carries the chosen level's price text.
             boost::json::array days = timePairs(seed, call.store.now(), text(*level->level, "price"));
             boost::json::object answer = ok({{"car", carFor(call, user, "carid")}, {"va", vasItemJSON(*level)}, {"ad_sale", ""}});
             // Both defaults are the earliest open slot, and both are absent when no listed day
             // has one.
             if (auto slot = firstOpenSlot(days)) {
                 answer["default_time_pair"] = *slot;
                 answer["startnow_time_pair"] = std::move(*slot);
             }
             if (const auto discount = call.optionalInteger("discountid")) {
                 for (auto& entry : discountsOf(call.store, user))
                     if (text(entry.as_object(), "id") == std::to_string(*discount)) answer["discount"] = std::move(entry);
             }
             answer["time_pairs"] = std::move(days);
             return answer;
         }},
        {"POST", "third_party/api/reserve/order/add",
         [](SandboxCall& call) {
             SandboxStore& store = call.store;
             const std::int64_t user = call.user();
             const double lat = call.latitude("lat");
             const double lon = call.longitude("lon");
             const auto level = levelById(store.seed(), call.integer("vaid"));
             if (!level) throw SandboxError(codes::kBadParameter, "参数错误: vaid names no service level");
             const std::int64_t car = call.integer("carid");
             if (!store.car(user, car)) throw SandboxError(codes::kNotFound, "车辆不存在");
             // Times are whole Unix seconds, bounded by 0 and kLatestTime.
             const std::int64_t start = call.integer("starttime", 0, kLatestTime);
             const std::int64_t end = call.integer("endtime", 0, kLatestTime);
             const std::string remark = call.text("remark");
             const std::string address = call.nonEmpty("address");
             call.text("referral_code");
             if (end <= start) throw SandboxError(codes::kBadParameter, "参数错误: endtime is not after starttime");
             // A start at or before now is answered rather than thrown, so the refusal can carry
             // fresh time pairs. Apart from this, the range and the end-after-start checks, the
             // times are not compared with the listed slots.
             if (static_cast<double>(start) <= store.now()) {
                 boost::json::array days = timePairs(store.seed(), store.now(), text(*level->level, "price"));
                 boost::json::object refused = ok({{"time_ret", boost::json::object{{"time_pairs", std::move(days)}}}});
                 // ok() gives the answer's shape, then the code and message are overwritten to
                 // refuse.
                 refused["code"] = codes::kRefused;
                 refused["message"] = "该时段已过，请重新选择";
                 return refused;
             }
             std::int64_t fen = money::fenFromText(text(*level->level, "price"));
             // discountid goes through useDiscounts, so it may name several discounts separated by
             // '|'.
             fen = std::max<std::int64_t>(0, fen - useDiscounts(call, user, call.optionalText("discountid").value_or("")));
             // Type 20 marks a reservation. Its eta is the slot's end, and its window is the slot
             // itself.
             const std::int64_t order = placeOrder(call, user, 20, lat, lon, address, remark, car, fen,
                                                   "预约" + text(*level->type, "name"), static_cast<double>(end),
                                                   static_cast<double>(start), static_cast<double>(end));
             return placedAnswer(call, order);
         }},
        {"GET", "third_party/api/user/marketing",
         [](SandboxCall& call) {
             // page and the coordinates are read but not used; the offers come straight from the
             // seed.
             call.integer("page");
             call.latitude("lat");
             call.longitude("lon");
             return ok({{"data", object(call.store.seed(), "marketing")}});
         }},
        {"GET", "third_party/api/marketing/use",
         [](SandboxCall& call) {
             const std::int64_t user = call.user();
             call.integer("page");
             call.latitude("lat");
             call.longitude("lon");
             call.text("carid");
             call.nonEmpty("marketingid");
             boost::json::array actions;
             // Offers at most one action, built from the first unused discount whether expired or
             // not. The break ends the loop, and with no discount the list is empty.
             for (auto& discount : discountsOf(call.store, user)) {
                 const auto& entry = discount.as_object();
                 actions.push_back(boost::json::object{{"type_id", text(entry, "value_added_type_id")},
                                                       {"sub_id", 0},
                                                       {"use", 1},
                                                       {"discount", std::move(discount)}});
                 break;
             }
             return ok({{"actions", std::move(actions)}});
         }},
        {"GET", "third_party/api/marketing/discare",
         [](SandboxCall& call) {
             call.integer("page");
             call.latitude("lat");
             call.longitude("lon");
             call.text("carid");
             call.nonEmpty("marketingid");
             // Reads the parameters, records nothing, and answers a plain ok.
             return ok();
         }},
        {"GET", "third_party/api/marketing/show",
         [](SandboxCall& call) {
             call.integer("page");
             call.latitude("lat");
             call.longitude("lon");
             // Reads the parameters, stores nothing, and answers a plain ok.
             return ok();
         }},
    };
}

}  // namespace sandbox
